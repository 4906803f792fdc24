#pragma once

#include <vector>

#include <QApplication>

#include "fuzz/FuzzSupport.h"

// The start of the fuzz targets that draw pictures: widgets need an
// application with a screen, which the offscreen platform gives without a display.
namespace FuzzSupport {

// Call from LLVMFuzzerInitialize.
inline void initWidgets(int* argc, char*** argv)
{
    // Qt keeps the glyphs of every font size it has drawn for good; the first
    // input that draws a new size would be taken for a leak. Leaks are still
    // looked for at the end of the run. Put first, so a flag given overrides it.
    static std::vector<char*> args(*argv, *argv + *argc);
    static char noLeakChecks[] = "-detect_leaks=0";
    args.insert(args.begin() + 1, noLeakChecks);
    args.push_back(nullptr);
    *argv = args.data();
    ++*argc;

    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    // Never destroyed: at the process's end, Qt's font caches would be taken
    // apart under the pictures' fonts and reported as leaks.
    new QApplication(*argc, *argv);
}

} // namespace FuzzSupport
