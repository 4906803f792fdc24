#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

// The campus the server benchmarks run on: per coupler one busy group of lifts
// on the stand-in bus, with the campus.xml that lets the server load it
// instead of scanning the bus.
struct BenchCampus
{
    int couplers = 32;
    int liftsPerGroup = 8;
    int floors = 20;
    int trafficPerHour = 3000;

    // The stand-in's scenario file.
    QByteArray scenario() const;
    QByteArray campusXml() const;
    // Every lift, coupler by coupler.
    QList<int> liftIds() const;

    // Lays out a server installation under the common data folder appData:
    // the scenario, campus.xml, buscore.ini at that simulation speed and a
    // ZarnServer.ini for the port.
    void writeServerFiles(const QString& appData, quint16 port, double speed) const;
};

// The environment a benchmark's ZarnServer runs in: its own data and runtime
// folders under appData, offscreen.
QProcessEnvironment benchServerEnvironment(const QString& appData);

QString benchNeuronId(int kob, int controller);
// Ends the benchmark when the file cannot be written.
void benchWriteFile(const QString& path, const QByteArray& text);
quint16 benchFreePort();
