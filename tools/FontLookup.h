// Finding fonts and control files as figlet finds them: a name with or without its suffix, first
// in the font folder, then as a path.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fontlookup {

// Where fonts are looked for by default.
constexpr const char* kDefaultFontFolder = "/usr/share/figlet";
constexpr const char* kDefaultFont = "standard";

// The font folder: FIGLET_FONTDIR when it is set, the default folder otherwise.
std::string FontFolder();

// The name as figlet keeps it: without a ".flf" or ".tlf" suffix (any letter case).
std::string WithoutSuffix(const std::string& name, const std::vector<std::string>& suffixes);

// figlet's lookup of name + suffix: in the folder unless the name holds a '/', then as a path.
std::optional<std::string> FindWithSuffix(const std::string& folder, const std::string& name,
                                          const std::string& suffix);

// A font: NAME.flf, NAME.tlf as figlet looks for them; then, beyond figlet, NAME as it stands and
// NAME.xml, in the folder and as a path (XML fonts, fonts of other names).
std::optional<std::string> FindFont(const std::string& folder, const std::string& name);

// The names of the folder's fonts (.flf, .tlf, .xml files without their suffix), sorted.
std::vector<std::string> FontNames(const std::string& folder);

// Up to count font names of the folder closest to name (fewest edits, letter case ignored).
std::vector<std::string> ClosestFontNames(const std::string& folder, const std::string& name,
                                          size_t count);

}  // namespace fontlookup
