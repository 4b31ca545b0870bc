// First content of an empty fonts folder: the FIGfonts installed on the system, the program's font
// index file and an XML copy of the standard font.
#pragma once

#include <QString>

// Where Debian's figlet package installs its fonts.
inline const QString SystemFigletFolder = QStringLiteral("/usr/share/figlet/");

// When the fonts folder holds nothing at all: copies into it every FIGfont (*.flf) of
// figletFolder, the index file indexFileName, and writes "flx_standard.xml" made from
// figletFolder's standard.flf. Never replaces a file; a source that is missing or a file that
// cannot be written is left out. Returns the number of files written.
int SeedFontsFolder(const QString& fontsFolder, const QString& figletFolder,
                    const QString& indexFileName);
// The same from the system's figlet fonts and the program folder's
// fonts/_Glyfor_Index_Font_Files.txt.
int SeedFontsFolder(const QString& fontsFolder, const QString& programFolder);
