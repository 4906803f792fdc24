#pragma once

// The client program started in the test process: a temporary common-data
// folder with Skyvane.ini and project folders written by the test, the start-up
// class, and a main window whose close reports its exit code instead of ending
// the process.
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "client/core/ClientGlobals.h"
#include "client/core/ProjectFolders.h"
#include "client/core/SkyvaneSettings.h"
#include "client/forms/SkyvaneProgram.h"
#include "client/forms/TMainForm.h"

namespace client {

// Answers every message box that opens while it lives, as a user reading it
// would, and keeps what each one said.
class MessageBoxes
{
public:
    MessageBoxes()
    {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            titles << box->windowTitle();
            texts << box->text();
            box->accept();
        });
        m_poll.start(10);
    }

    QStringList titles;
    QStringList texts;

private:
    QTimer m_poll;
};

class SkyvaneFixture
{
public:
    SkyvaneFixture()
    {
        qputenv("COMMON_APPDATA", m_appData.path().toLocal8Bit());
        AppDataDir.clear();
        QDir().mkpath(SkyvaneSettings::folder());
        TMainForm::SetStartPause([](int) {});
    }
    ~SkyvaneFixture()
    {
        m_program.reset();
        TMainForm::SetStartPause({});
    }

    QString appData() const { return m_appData.path(); }

    // Skyvane.ini: [GENERAL] with the splash off unless the lines say otherwise.
    void writeSettings(const QStringList& general, const QStringList& more = {}) const
    {
        QStringList lines{QStringLiteral("[GENERAL]")};
        if (!general.join(QLatin1Char(' ')).contains(QLatin1String("SHOWSPLASH")))
            lines << QStringLiteral("SHOWSPLASH=0");
        lines += general;
        lines += more;
        write(SkyvaneSettings::folder() + QStringLiteral("/Skyvane.ini"),
              lines.join(QStringLiteral("\r\n")).toLatin1());
    }

    // A project folder in the data folder with its project.dat and, when given, campus.xml.
    QString writeProject(const QString& name, const QByteArray& projectDat, const QByteArray& campusXml = {}) const
    {
        const QString folder = ProjectFolders::dataFolder() + name + QLatin1Char('/');
        QDir().mkpath(folder);
        write(folder + QStringLiteral("project.dat"), projectDat);
        if (!campusXml.isEmpty())
            write(folder + QStringLiteral("campus.xml"), campusXml);
        return folder;
    }

    // Starts the program and waits for the end of the main window's first show.
    TMainForm* start(const QStringList& arguments = {})
    {
        m_program = std::make_unique<SkyvaneProgram>(arguments);
        m_program->start();
        TMainForm* form = m_program->MainForm();
        form->SetTerminate([this](int code) { exitCode = code; });
        if (!QTest::qWaitFor([form] { return form->Started(); }, 20000))
            return nullptr;
        return form;
    }

    SkyvaneProgram* program() const { return m_program.get(); }

    // The code the main window's close ended with; -1 while it has not closed.
    int exitCode = -1;

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_appData;
    std::unique_ptr<SkyvaneProgram> m_program;
};

} // namespace client
