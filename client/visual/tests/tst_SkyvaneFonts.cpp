// The faces the strips and the keypad display ask for by name.
#include <QFont>
#include <QFontInfo>
#include <QtTest>

#include "client/visual/SkyvaneFonts.h"

using namespace client;

class tst_SkyvaneFonts : public QObject
{
    Q_OBJECT

private slots:
    void namesResolveToTheCarriedFaces_data();
    void namesResolveToTheCarriedFaces();
    void installingTwiceChangesNothing();
};

void tst_SkyvaneFonts::namesResolveToTheCarriedFaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("fixedPitch");
    QTest::newRow("strips") << "SkyvaneArial" << false << "Liberation Sans" << false;
    QTest::newRow("name strip, bold") << "SkyvaneArial" << true << "Liberation Sans" << false;
    QTest::newRow("view files' Arial") << "Arial" << false << "Liberation Sans" << false;
    QTest::newRow("keypad") << "SkyvaneCOURIER" << true << "Liberation Mono" << true;
}

void tst_SkyvaneFonts::namesResolveToTheCarriedFaces()
{
    QFETCH(QString, name);
    QFETCH(bool, bold);
    QFETCH(QString, family);
    QFETCH(bool, fixedPitch);
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
    QFont font(name, 10);
    font.setBold(bold);
    const QFontInfo info(font);
    QCOMPARE(info.family(), family);
    QCOMPARE(info.bold(), bold);
    QCOMPARE(info.fixedPitch(), fixedPitch);
}

void tst_SkyvaneFonts::installingTwiceChangesNothing()
{
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
    QCOMPARE(QFontInfo(QFont(QString::fromLatin1(SkyvaneFonts::StripFamily))).family(),
             QStringLiteral("Liberation Sans"));
}

QTEST_MAIN(tst_SkyvaneFonts)
#include "tst_SkyvaneFonts.moc"
