#pragma once
// The fonts the program ships itself: its plot-symbol font "VexaSymbol", a TrueType file in the
// data folder's Fonts folder. No system package has it, so it is added to the process's font
// configuration before the family list and the face lists are first read: the screen draws it
// through Qt, and the PDF and PostScript writers find its file by name through fontconfig.
#include <QString>

namespace pwfonts {

// The family name of the program's symbol font.
inline constexpr char16_t kProgramSymbolFamily[] = u"VexaSymbol";

// The file of the program's symbol font in the data folder (it may be missing).
QString ProgramSymbolFontFile();

// Makes the program's fonts known to fontconfig and, with a GUI application, to Qt's database;
// once a process (safe from the font worker thread). A family of the same name that is already
// installed is kept. True when the symbol family is known afterwards.
bool AddProgramFonts();

}  // namespace pwfonts
