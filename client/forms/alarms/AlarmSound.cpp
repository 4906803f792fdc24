#include "client/forms/alarms/AlarmSound.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSoundEffect>
#include <QUrl>

namespace client {

namespace {
Q_LOGGING_CATEGORY(lcAlarmSound, "client.alarm")
} // namespace

AlarmSound::AlarmSound(QObject* parent) : QObject(parent) {}

AlarmSound::~AlarmSound() = default;

void AlarmSound::Play(const QString& FileName, bool Loop)
{
    // Made on first need: most runs never raise an alarm, and the audio
    // backend is not worth waking for them.
    if (!m_effect) {
        m_effect = new QSoundEffect(this);
        connect(m_effect, &QSoundEffect::statusChanged, this, [this] {
            if (m_effect->status() == QSoundEffect::Error)
                qCInfo(lcAlarmSound).noquote() << "the alarm sound" << m_fileName << "cannot be played";
        });
    }
    m_fileName = FileName;
    m_loop = Loop;
    m_active = true;
    m_effect->stop();
    m_effect->setLoopCount(Loop ? int(QSoundEffect::Infinite) : 1);
    const QUrl source = QUrl::fromLocalFile(FileName);
    if (m_effect->source() != source)
        m_effect->setSource(source);
    // Asked before the file is loaded, the effect starts once it is.
    m_effect->play();
}

bool AlarmSound::PlayFromFolder(const QString& Folder, const QString& Name, bool Loop)
{
    const QString file = FindWavFile(Folder, Name);
    if (file.isEmpty()) {
        // Every alarm asks again: the log tells once, and again only for another name.
        if (m_missingLogged != Name) {
            m_missingLogged = Name;
            qCWarning(lcAlarmSound).noquote() << "the alarm sound" << Name << "is not found in" << Folder;
        }
        return false;
    }
    m_missingLogged.clear();
    Play(file, Loop);
    return true;
}

QString AlarmSound::FindWavFile(const QString& Folder, const QString& Name)
{
    const QString name = QFileInfo(Name).fileName();
    if (name.isEmpty())
        return QString();
    const QDir folder(Folder);
    for (const QString& file : folder.entryList({QStringLiteral("*.wav")}, QDir::Files | QDir::Readable)) {
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(file);
    }
    return QString();
}

void AlarmSound::Stop()
{
    m_active = false;
    if (m_effect)
        m_effect->stop();
}

} // namespace client
