// The INI reader on any file, then every value read and the file written
// back after a change.
#include "fuzz/FuzzSupport.h"
#include "shared/IniFile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One scratch path for the whole run, rewritten by each input; a failed write skips the input
    // instead of reading the previous input's file.
    static const QString path = FuzzSupport::scratchFile("ini");
    if (!FuzzSupport::writeFile(path, FuzzSupport::view(data, size)))
        return 0;
    IniFile ini(path);
    const QStringList sections = ini.sections();
    for (const QString& section : sections) {
        for (const QString& key : ini.keys(section)) {
            ini.readString(section, key);
            ini.readInteger(section, key, -1);
            ini.readBool(section, key, false);
        }
    }
    // Changes need a section: overwrite the first key, delete the last one (the same key when
    // there is one), add a key to the last section, then erase the first section, which may be
    // that same last section.
    if (!sections.isEmpty()) {
        const QStringList keys = ini.keys(sections.first());
        if (!keys.isEmpty()) {
            ini.writeInteger(sections.first(), keys.first(), 42);
            ini.deleteKey(sections.first(), keys.last());
        }
        ini.writeString(sections.last(), QStringLiteral("FUZZ"), QStringLiteral("value"));
        ini.eraseSection(sections.first());
    }
    ini.toBytes();
    return 0;
}
