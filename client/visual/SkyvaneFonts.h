#pragma once

#include <QStringList>

namespace client {

// The TrueType faces the pictures draw their strips and the keypad display
// with: Liberation Sans (under the names view files use, "SkyvaneArial" and
// "Arial") and Liberation Mono Bold ("SkyvaneCOURIER"); and the lift details
// window's debug terminal, Liberation Mono ("Courier New"). The program carries
// them as resources and registers them for this process only; nothing is
// written to the system's font folder.
class SkyvaneFonts
{
public:
    // Registers the faces once per process. Returns the messages of what went
    // wrong ("EXCEPTION : ..." for the strips' face, "Font-Problem, missing:"
    // for a face that could not be had), empty when all is well; later calls
    // return the first call's messages. The program goes on with the fonts it
    // has either way.
    static QStringList Install();

    static constexpr const char* StripFamily = "SkyvaneArial";
    static constexpr const char* KeypadFamily = "SkyvaneCOURIER";
    static constexpr const char* TerminalFamily = "Courier New";

    // The text as the face of Family shows it. The strips' and the keypad's
    // faces kept their symbols at character codes: for the strips $E1 up and
    // $E0 down arrow, $EE and $E5 a closed and an open contact; for the keypad
    // $9B and $8B (as Windows-1252 decodes them) right and left arrow. Those
    // become the symbols' own characters; any other face gets the text as it is.
    static QString DisplayText(const QString& Text, const QString& Family);
};

} // namespace client
