#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// An INI file read and written by the Windows profile rules, which the settings
// files of all programs follow: section and key names ignore case, a value is the
// raw rest of its line (no quotes, escapes or list splitting), blanks around the
// key, the '=' and the value are dropped, and a boolean is an integer other than 0.
// Lines the program does not touch (comments, unknown keys, blank lines) keep their
// text and order. On disk the file is Windows-1252 with CR LF line ends.
class IniFile
{
public:
    // A longer file is refused as unreadable. The largest real ones (a project with
    // all its views, a campus.ini naming every lift of a full bus) stay below 200 KB.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

    // Reads the file when it is a regular file; anything else in its place
    // (a folder, a FIFO, a device) is a load error, and nothing waits for it.
    explicit IniFile(const QString& path);

    QString path() const { return m_path; }

    // Why a file that exists could not be read ('' when it was read or is missing).
    // Such a file looks empty, so a caller that must not run on defaults checks this.
    QString loadError() const { return m_loadError; }

    // Files that hold a password are written readable and writable by their owner only.
    void setPrivate(bool ownerOnly) { m_private = ownerOnly; }
    bool isPrivate() const { return m_private; }

    // Writes the whole file, creating its folder when missing. A file that
    // exists but could not be read is left as it is: false.
    bool save(QString* error = nullptr) const;

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

    // The text save() writes.
    QByteArray toBytes() const;

private:
    struct Line
    {
        QString raw; // the line as read; written back unchanged while untouched
        QString key; // empty for comments and blank lines
        QString value;
        bool isKey = false;
        bool changed = false;
    };
    struct Section
    {
        QString header; // raw header line
        QString name;
        QList<Line> lines;
    };

    void parse(const QString& text);
    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    static const Line* findKey(const Section& section, const QString& key);

    QString m_path;
    QString m_loadError;
    bool m_private = false;
    QList<Line> m_preamble; // lines before the first section
    QList<Section> m_sections;
};
