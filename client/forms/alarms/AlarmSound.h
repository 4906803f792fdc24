#pragma once

#include <QObject>
#include <QString>

class QSoundEffect;

namespace client {

// The alarm's sound: a WAV file played without waiting, once or until stopped.
// A machine without a sound device, or a file the player refuses, leaves the
// alarm silent; that is no error.
class AlarmSound : public QObject
{
    Q_OBJECT

public:
    explicit AlarmSound(QObject* parent = nullptr);
    ~AlarmSound() override;

    // Starts FileName from its beginning; Loop repeats it until Stop.
    void Play(const QString& FileName, bool Loop);
    // Plays the file of Folder that bears Name regardless of case (the settings
    // dialog lists the names lower-cased); false when there is none, which is
    // logged once for that name.
    bool PlayFromFolder(const QString& Folder, const QString& Name, bool Loop);

    // The path of Folder's WAV file that bears Name regardless of case, the
    // file's own spelling kept; '' when there is none. Only a name of the
    // folder: a path in Name never leads elsewhere.
    static QString FindWavFile(const QString& Folder, const QString& Name);
    void Stop();

    // What was asked last: a file is playing (or trying to) between Play and Stop.
    bool Active() const { return m_active; }
    QString FileName() const { return m_fileName; }
    bool Looping() const { return m_loop; }
    // The player, made by the first Play; null before.
    QSoundEffect* Effect() const { return m_effect; }

private:
    QSoundEffect* m_effect = nullptr;
    QString m_fileName;
    QString m_missingLogged;
    bool m_loop = false;
    bool m_active = false;
};

} // namespace client
