// Where the build put the program: its folder holds the program's data (languages, help,
// wallpapers, the font index), so the window tests use it as the program's folder. The install
// check points them at an installed program's folder instead, with GLYFOR_TEST_PROGRAM_DIR.
#pragma once

#include <QString>

inline QString BuildProgramFolder() {
    const QString chosen = qEnvironmentVariable("GLYFOR_TEST_PROGRAM_DIR");
    return (chosen.isEmpty() ? QStringLiteral(GLYFOR_TEST_PROGRAM_DIR) : chosen) + u'/';
}
