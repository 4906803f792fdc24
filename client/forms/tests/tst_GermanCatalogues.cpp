// The client's German catalogues against their sources: lupdate, run as the
// libraries' update targets run it but on a copy of each catalogue, must find
// every text of the sources translated. A text added to the sources without a
// German entry, or an entry left unfinished, fails here with its context and
// source text; the catalogues themselves are never written.
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

struct Entry
{
    QString context;
    QString source;
    QString comment;
    bool translated = false;

    QString key() const { return context + QChar(0) + source + QChar(0) + comment; }
};

// What an element holds as text, its children's included: lupdate writes a
// carriage return as <byte value="xd"/>.
QString elementText(QXmlStreamReader& xml)
{
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
            text += xml.text();
            break;
        case QXmlStreamReader::StartElement:
            ++depth;
            if (xml.name() == QLatin1String("byte"))
                text += QChar(xml.attributes().value(QLatin1String("value")).mid(1).toUShort(nullptr, 16));
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return text;
}

// A translation counts when it is neither marked unfinished nor empty.
bool isTranslated(QXmlStreamReader& xml)
{
    const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
    return !elementText(xml).trimmed().isEmpty() && !unfinished;
}

// The messages of a catalogue, without those it keeps only as vanished or obsolete.
QList<Entry> readCatalogue(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QList<Entry> entries;
    QXmlStreamReader xml(&file);
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("name")) {
            context = elementText(xml);
        } else if (name == QLatin1String("message")) {
            entry = Entry{context, {}, {}, false};
        } else if (name == QLatin1String("source")) {
            entry.source = elementText(xml);
        } else if (name == QLatin1String("comment")) {
            entry.comment = elementText(xml);
        } else if (name == QLatin1String("translation")) {
            const QStringView type = xml.attributes().value(QLatin1String("type"));
            const bool stale = type == QLatin1String("vanished") || type == QLatin1String("obsolete");
            entry.translated = isTranslated(xml);
            if (!stale)
                entries.append(entry);
        }
    }
    if (xml.hasError())
        *error = QStringLiteral("%1 at line %2").arg(xml.errorString()).arg(xml.lineNumber());
    return entries;
}

QString shown(const Entry& entry)
{
    QString text = entry.source;
    text.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    QString line = QStringLiteral("    [%1] \"%2\"").arg(entry.context, text);
    if (!entry.comment.isEmpty())
        line += QStringLiteral(" (comment \"%1\")").arg(entry.comment);
    return line;
}

// Runs a program to its end; its output, or why it failed.
bool run(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ended = process.waitForFinished(60000);
    *output = QString::fromLocal8Bit(process.readAll());
    if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *output = QStringLiteral("%1 %2 failed (%3):\n%4")
                      .arg(program, arguments.join(QLatin1Char(' ')), process.errorString(), *output);
        return false;
    }
    return true;
}

} // namespace

class tst_GermanCatalogues : public QObject
{
    Q_OBJECT

private slots:
    void everyTextTranslated_data();
    void everyTextTranslated();
};

void tst_GermanCatalogues::everyTextTranslated_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("project");

    QTest::newRow("client/core") << QStringLiteral(CORE_CATALOGUE) << QStringLiteral(CORE_LUPDATE_PROJECT);
    QTest::newRow("client/views") << QStringLiteral(VIEWS_CATALOGUE) << QStringLiteral(VIEWS_LUPDATE_PROJECT);
    QTest::newRow("client/forms") << QStringLiteral(FORMS_CATALOGUE) << QStringLiteral(FORMS_LUPDATE_PROJECT);
}

void tst_GermanCatalogues::everyTextTranslated()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, project);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(QFileInfo(catalogue).fileName());
    QVERIFY(QFile::copy(catalogue, copy));
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));

    // The sources and include paths of the library, as its update target hands them to lupdate.
    QVERIFY2(QFileInfo::exists(project), qPrintable(project + QStringLiteral(" is missing: configure the build")));
    const QString json = dir.filePath(QStringLiteral("project.json"));
    QString output;
    QVERIFY2(run(QStringLiteral(CMAKE_PROGRAM),
                 {QStringLiteral("-DIN_FILE=") + project, QStringLiteral("-DOUT_FILE=") + json, QStringLiteral("-P"),
                  QStringLiteral(LUPDATE_PROJECT_SCRIPT)},
                 &output),
             qPrintable(output));
    QVERIFY2(run(QStringLiteral(LUPDATE_PROGRAM),
                 {QStringLiteral("-project"), json, QStringLiteral("-no-obsolete"), QStringLiteral("-ts"), copy},
                 &output),
             qPrintable(output));

    QString error;
    const QList<Entry> before = readCatalogue(catalogue, &error);
    QVERIFY2(error.isEmpty(), qPrintable(catalogue + QStringLiteral(": ") + error));
    const QList<Entry> after = readCatalogue(copy, &error);
    QVERIFY2(error.isEmpty(), qPrintable(copy + QStringLiteral(": ") + error));

    QStringList untranslated;
    QSet<QString> current;
    for (const Entry& entry : after) {
        current.insert(entry.key());
        if (!entry.translated)
            untranslated << shown(entry);
    }
    // Entries whose text left the sources do no harm; lupdate drops them on its next run.
    QStringList dropped;
    for (const Entry& entry : before) {
        if (!current.contains(entry.key()))
            dropped << shown(entry);
    }
    if (!dropped.isEmpty())
        qInfo().noquote() << QStringLiteral("Entries of %1 whose text the sources no longer hold:\n%2")
                                 .arg(catalogue, dropped.join(QLatin1Char('\n')));
    // The list goes out whole: a failure message would be cut short.
    if (!untranslated.isEmpty())
        qWarning().noquote() << QStringLiteral("%1 text(s) of the sources have no German translation in %2:\n%3\n"
                                               "Add a <message> with the <source> and its German <translation> to "
                                               "the <context> named in brackets, or finish the entry marked "
                                               "unfinished.")
                                    .arg(untranslated.size())
                                    .arg(catalogue, untranslated.join(QLatin1Char('\n')));
    QVERIFY2(untranslated.isEmpty(),
             qPrintable(QStringLiteral("%1 untranslated text(s), listed above").arg(untranslated.size())));
}

QTEST_GUILESS_MAIN(tst_GermanCatalogues)
#include "tst_GermanCatalogues.moc"
