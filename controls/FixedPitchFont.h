// The fixed-pitch font the lettered text is shown in: "Courier New", or the system's typewriter
// font where that family is missing. The output, the characters table and the font editor share it,
// so that a big character looks the same in each.
#pragma once

#include <QFont>

QFont FixedPitchFont(int points = 0);
