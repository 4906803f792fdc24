// The playback's recording text file reader on any file: every field of every
// row as the grids show it and the filters test it, and a filtered copy that
// shares the rows' texts.
#include "client/core/database/TRecordTable.h"
#include "fuzz/FuzzSupport.h"

using namespace client;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString file = FuzzSupport::scratchFile("recording.txt");
    if (!FuzzSupport::writeFile(file, FuzzSupport::view(data, size)))
        return 0;
    // Rows converted from a controller recording carry REC_EXT and REC_EXT2
    // as data; the recorder's rows have them worked out from REC_TXT.
    for (const bool calculated : {true, false}) {
        TRecordTable table(false, calculated);
        if (!table.LoadFromFile(file))
            continue;
        for (int row = 0; row < table.RecordCount(); ++row) {
            for (int field = TRecordTable::REC_TS; field <= TRecordTable::REC_EXT3; ++field)
                table.FieldText(row, field);
            table.Lli(row);
        }
        if (table.RecordCount() > 0) {
            table.Row(table.RecordCount() - 1);
            table.FindRow(table.FieldText(0, TRecordTable::REC_TS), table.FieldText(0, TRecordTable::REC_TXT));
        }
        table.SetOnFilterRecord([](const TRecordTable& source, int row) { return source.Lli(row) % 2 == 0; });
        table.SetFiltered(true);
        TRecordTable copy(false, calculated);
        copy.LoadAcceptedRows(table);
        for (int row = 0; row < copy.RecordCount(); ++row)
            copy.FieldText(row, TRecordTable::REC_EXT2);
    }
    return 0;
}
