// The controller recording reader on any file: the recording block, the ring
// and every record, through the conversion to the recording text file and the
// chart with its text. A first byte above 0xF0 feeds the rest as a database
// row's hex record instead.
#include <QDateTime>
#include <QTime>

#include "client/core/recording/IRecordingChart.h"
#include "client/core/recording/TVktRecSnapshot.h"
#include "client/core/recording/VktRecordingTools.h"
#include "fuzz/FuzzSupport.h"

using namespace client;

namespace {

class NullChart : public IRecordingChart
{
public:
    void clearSeries(int) override {}
    void addPoint(int, QTime, double) override {}
    void setAutoRepaint(bool) override {}
    void repaint() override {}
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes = FuzzSupport::view(data, size);
    if (size > 0 && data[0] > 0xF0) {
        const QString hex = QString::fromLatin1(bytes.sliced(1));
        QString text;
        RecordHexToText(hex, text);
        QByteArray record;
        HexToRecord(hex, record);
        TVktRecSnapshot snapshot(257);
        QString line;
        RecordToCsvLine(record, 257, line, snapshot, QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
        return 0;
    }

    static const QString recFile = FuzzSupport::scratchFile("rec.dat");
    static const QString csvFile = FuzzSupport::scratchFile("rec.csv");
    if (!FuzzSupport::writeFile(recFile, bytes))
        return 0;
    FindRecordingBlock(recFile);
    IsVktRecordingFile(recFile);
    GetRecordingStart(recFile);
    ReadRecordingData(recFile);
    ConvertRecordingToCsv(recFile, csvFile, 257, {}, {}, {}, {});
    NullChart chart;
    QString text;
    FillRecordingChart(recFile, &chart, true, {}, true, text);
    return 0;
}
