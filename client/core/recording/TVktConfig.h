#pragma once

#include <array>

#include <QString>
#include <QtGlobal>

class QIODevice;

namespace client {

// A controller's configuration file: two blocks of the controller file format,
// the first of kind $1000, the second of kind $1001. Reads the per-floor values a
// monitoring project needs and writes them as the campus description of a
// project for this one lift. Every accessor gives 0 or '' while nothing is loaded.
class TVktConfig
{
public:
    static constexpr int HeaderSize = 24;
    static constexpr int Block1Size = 3072;
    static constexpr int Block2Size = 1772;
    // The tables of the file hold this many floors.
    static constexpr int MaxFloors = 64;
    // The largest file read, as for the controller's other files: a controller's
    // whole file arrives in one protocol line. The configuration's two blocks
    // lead it; whatever follows them is not looked at.
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    TVktConfig();

    void Clear();
    // Only a regular file up to MaxFileSize is read.
    bool LoadFromFile(const QString& FileName);
    // Reads both blocks from the stream's current position; bytes the stream
    // does not have stay zero.
    bool LoadFromStream(QIODevice* Stream);

    bool Loaded() const { return m_loaded; }

    // The KO floor byte: the index of the top floor, at most MaxFloors - 1.
    int KOFloor() const;
    int GetFloorCount() const;
    int DoorCount() const;
    int ControllerNr() const;
    QString GetAuftragText() const;
    QString GetAnlageText() const;
    QString GetFloorText(int Floor) const;
    int GetCallProgram(int Floor) const;
    // Bit 0: door A serves the floor, bit 1: door B.
    int GetDoorProgram(int Floor) const;
    // Height above floor 0, in the project's position units (half the controller's).
    int GetFloorPos(int Floor) const;
    void GetZoneRange(int Floor, int& Start, int& Stop) const;
    void GetLevelRange(int Floor, int& Start, int& Stop) const;

    // campus.xml of a project for this lift alone, as a lift of bus coupler Kob.
    // True only when the file was written.
    bool WriteProjectXml(const QString& FileName, int Kob, QString* Error = nullptr) const;

private:
    static bool validFloor(int floor) { return floor >= 0 && floor < MaxFloors; }
    quint8 byte1(int offset) const;
    qint32 int2(int offset) const;
    quint16 word2(int offset) const;
    QString text1(int offset, int length) const;

    bool m_loaded = false;
    std::array<char, HeaderSize> m_header1{};
    std::array<char, HeaderSize> m_header2{};
    std::array<char, Block1Size> m_block1{};
    std::array<char, Block2Size> m_block2{};
};

} // namespace client
