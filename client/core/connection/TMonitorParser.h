#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include "client/core/MonitorPictures.h"
#include "client/core/connection/TMonitorModul.h"

namespace client {

// The client's reader of the server's line protocol. Installed on a connection,
// it takes every line the connection hands on (from the server, or from recording
// playback), finds the registered pictures, keypad pictures and windows the line
// is for and calls their setters at once; it keeps no lift state of its own.
//
// A line whose strict number words are not numbers ends where the conversion
// failed (what was called before stays done); it is logged and dropped, and the
// lines behind it are worked as usual.
class TMonitorParser : public QObject
{
    Q_OBJECT
public:
    // Becomes the line handler of Modul and goes with it.
    explicit TMonitorParser(TMonitorModul* Modul);

    // Malformed lines logged one by one per interval; the rest are counted.
    static constexpr int DroppedLinesLogged = 5;
    static constexpr int DropLogIntervalMs = 10000;
    void SetDropLogInterval(int Ms) { m_dropLog.setInterval(Ms); }
    // Lifts reported NOTALIVE and not ALIVE since.
    int NotAliveCount() const { return int(m_notAlive.size()); }

    // Works the words of one line (Modul->Tokens()).
    void ProcessLine(const QByteArray& Line);

    // What a received line is to the link's queue while the parser is behind:
    // debug text; a state the server sends again when subscribed anew; or
    // vital: an event, a failure state (a lift mode other than normal, a
    // failed escalator, a lift that stopped talking, a signal variable set) or
    // an answer, which the queue gives up last.
    static ReceivedLineKind LineKind(QByteArrayView Line);

    // Mark the pictures a line is for and answer how many were marked.
    int MatchKeypads();
    int MatchImages();
    int MatchMiniLifts();
    int MatchMiniEscalators();

    // The HTML of an escalator failure tooltip. Title and Name are escaped.
    static QString BuildTooltipHtml(const QString& Title, const QString& Name, bool IsEscalator, TColor32 TextColor,
                                    TColor32 BaseColor);

private:
    using ImageEntry = TMonitorModul::ImageEntry;

    void dispatch();
    // Marks the overview pictures of the kind whose lift's or escalator's id
    // agrees with the number in word idWord in the bits of 0xFF0F.
    int matchOverview(int idWord, AbstractMonitorImage::Kind kind);
    void processModem();
    void processFile();
    void processCampus();
    void processKeypad();
    void processPictures();
    void processPicture(AbstractMonitorImage* image);

    // A marked picture and the parts of it a "MON" line sets: lift is null for a
    // picture without a lift, large for any picture but a large lift's.
    struct Picture
    {
        AbstractMonitorImage* image;
        AbstractElevatorControl* lift;
        AbstractElevatorImage* large;
        TMonitorObject* told;
    };
    // One handler per word of a "MON" line; processPicture routes to them.
    void monNotAlive(const Picture& picture);
    void monAlive(const Picture& picture);
    void monPosMm(const Picture& picture);
    void monShk(const Picture& picture);
    // The rest are called only for a large lift picture.
    void monDirPhys(const Picture& picture);
    void monDirEaz(const Picture& picture);
    void monFloor(const Picture& picture);
    void monDoor(const Picture& picture);
    void monDoorLockOrLanding(const Picture& picture);
    void monSysStat(const Picture& picture);
    void monSpeed(const Picture& picture);
    void monCallIBits(const Picture& picture);
    void monCallI(const Picture& picture);
    void monCallABits(const Picture& picture);
    void monCallA(const Picture& picture);
    void monFlock(const Picture& picture);
    void monParkFloors(const Picture& picture);
    // The direction word 3 names, if it names one.
    std::optional<TDirection> namedDirection() const;
    // A floor (else a state) reached the picture, which shows it from now on;
    // once it has both, an alive lift's picture drops its veil.
    static void valueTold(const Picture& picture, bool position);
    void processEscalator(AbstractMonitorImage* image, bool& lineDone);
    void campusBrief(AbstractMonitorImage* image);
    void campusCusBrief(AbstractMonitorImage* image);
    void miniEscalator(AbstractMonitorImage* image, bool failed);
    void refreshTooltip(AbstractMonitorImage* image);
    // What the picture offers beyond MonitorPictures.h, asked once per picture.
    static TMonitorObject::Offers offers(AbstractMonitorImage* image);

    // Walks the marked pictures from the last to the first, clearing each mark
    // before the picture is handled; stops after Count pictures or when Handle
    // sets its flag. Marks left over (by an error) are cleared on the way out.
    void forEachMarked(int Count, const std::function<void(AbstractMonitorImage*, bool&)>& Handle);

    // A view, not a copy: a line is asked for its words many times over. Valid
    // while the line is worked; empty past its last word.
    QByteArrayView token(int index) const
    {
        const QList<QByteArray>& tokens = m_modul->Tokens();
        return index >= 0 && index < tokens.size() ? QByteArrayView(tokens.at(index)) : QByteArrayView();
    }
    QString text(int index) const;
    // Words are given as literals, so their length is known when this is compiled.
    bool is(int index, QByteArrayView word) const { return token(index) == word; }
    bool contains(int index, QByteArrayView part) const { return token(index).contains(part); }
    // Strict: raises EConvertError for a word that is not a number.
    int toInt(int index) const;
    int toInt(int index, int def) const;
    quint64 toInt64(int index) const;

    TMonitorModul* m_modul;
    // The pictures the last Match call looked at, in registration order: those
    // under the key of the line's id. Held for the line only.
    QList<ImageEntry> m_images;
    // Lifts with a registered picture reported NOTALIVE, whose next ALIVE asks
    // the server for all values again.
    QSet<int> m_notAlive;
    LogThrottle m_dropLog;
};

} // namespace client
