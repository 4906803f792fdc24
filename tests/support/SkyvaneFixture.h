#pragma once

// The client program started in the test process: a temporary common-data
// folder with Skyvane.ini and project folders written by the test, the start-up
// class, and a main window whose close reports its exit code instead of ending
// the process.
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "client/core/ClientGlobals.h"
#include "client/core/ProjectFolders.h"
#include "client/core/SkyvaneSettings.h"
#include "client/forms/SkyvaneProgram.h"
#include "client/forms/TMainForm.h"

namespace client {

// The project "Demo" of the demo campus as a test writes it for the server it
// runs: the server on loopback at port, the Skyvane.ini lines after those that
// open the project at the start, the project.dat [GENERAL] lines after its name,
// and the database the client and the project name, when there is one.
struct DemoProject
{
    quint16 port = 0;
    QStringList settings;
    QByteArray general = "ViewTextRoot=Views\r\n";
    QString database;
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

    // Skyvane.ini and the project folder of project on campusXml; the folder.
    QString writeDemoProject(const QByteArray& campusXml, const DemoProject& project) const
    {
        QStringList settings =
            QStringList{QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Demo")} + project.settings;
        QByteArray projectDat = "[GENERAL]\r\nProjectName=Demo Campus\r\n" + project.general +
                                "\r\n[SERVER]\r\nHOST=127.0.0.1\r\nPORT=" + QByteArray::number(project.port) + "\r\n";
        if (!project.database.isEmpty()) {
            settings << QStringLiteral("DB=") + project.database;
            projectDat += "DB-CONNECTION=" + project.database.toLocal8Bit() + "\r\n";
        }
        writeSettings(settings);
        return writeProject(QStringLiteral("Demo"), projectDat, campusXml);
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
