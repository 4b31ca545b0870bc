// Where the build put the program: its folder holds the program's data (languages, help,
// wallpapers, the font index), so the window tests use it as the program's folder.
#pragma once

#include <QString>

inline QString BuildProgramFolder() {
    return QStringLiteral(GLYFOR_TEST_PROGRAM_DIR "/");
}
