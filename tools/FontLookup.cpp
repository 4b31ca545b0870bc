/*
 * Turns a font or control file name into a path by trying suffixes in the font folder and then the
 * name as a path, and lists a folder's fonts. When a name leads nowhere, ClosestFontNames ranks
 * that list by edit distance for a suggestion. Nothing is cached: each call looks at the file
 * system again.
 */
#include "FontLookup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fontlookup {

namespace {

// Follows symbolic links and accepts a directory too, unlike IsFile.
bool Exists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Changes ASCII letters alone, whatever the locale; other bytes are compared as they are.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
    // Without this check the start of the comparison would lie before the beginning of text.
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<long>(suffix.size()),
                      [](char a, char b) { return Lower(a) == Lower(b); });
}

// Edits (insertions, deletions, changes) from a to b, letter case ignored.
size_t EditDistance(const std::string& a, const std::string& b) {
    // Two rows of the distance table are enough: previous belongs to the first i - 1 characters of
    // a, current to the first i. "standrd" to "standard" comes to 1, the missing a.
    std::vector<size_t> previous(b.size() + 1), current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = previous[j - 1] + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, change});
        }
        // The row just filled becomes previous, which is why the result is read from there; for an
        // empty a it is still the first row, giving b's length.
        std::swap(previous, current);
    }
    return previous[b.size()];
}

}  // namespace

std::string FontFolder() {
    // A variable that is set but empty counts as set and gives an empty folder name.
    const char* folder = std::getenv("FIGLET_FONTDIR");
    return folder != nullptr ? folder : kDefaultFontFolder;
}

// Takes off at most one suffix, the first of the list that matches: "a.flf.tlf" becomes "a.flf".
std::string WithoutSuffix(const std::string& name, const std::vector<std::string>& suffixes) {
    for (const std::string& suffix : suffixes)
        if (EndsWithNoCase(name, suffix)) return name.substr(0, name.size() - suffix.size());
    return name;
}

std::optional<std::string> FindWithSuffix(const std::string& folder, const std::string& name,
                                          const std::string& suffix) {
    if (name.find('/') == std::string::npos) {
        const std::string inFolder = folder + "/" + name + suffix;
        if (Exists(inFolder)) return inFolder;
    }
    if (Exists(name + suffix)) return name + suffix;
    return std::nullopt;
}

std::optional<std::string> FindFont(const std::string& folder, const std::string& name) {
    // The suffix typed does not decide which file is found: "big.tlf" tries big.flf in the folder
    // and as a path before big.tlf.
    const std::string stem = WithoutSuffix(name, {".flf", ".tlf"});
    for (const char* suffix : {".flf", ".tlf"})
        if (auto found = FindWithSuffix(folder, stem, suffix)) return found;
    // Here the name is used as typed, with its suffix. IsFile keeps a directory of that name from
    // being taken for a font.
    for (const char* suffix : {"", ".xml"}) {
        if (name.find('/') == std::string::npos && IsFile(folder + "/" + name + suffix))
            return folder + "/" + name + suffix;
        if (IsFile(name + suffix)) return name + suffix;
    }
    return std::nullopt;
}

std::vector<std::string> FontNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened, or an error on the way, ends the listing without an
    // exception; the names found so far are returned.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string file = it->path().filename().string();
        for (const char* suffix : {".flf", ".tlf", ".xml"}) {
            // Each suffix has four characters, so a file named just ".flf" would leave an empty
            // name and is passed over.
            if (file.size() > 4 && EndsWithNoCase(file, suffix)) {
                names.push_back(file.substr(0, file.size() - 4));
                break;
            }
        }
    }
    // Sorting puts equal names side by side, as unique needs: big.flf and big.tlf give one "big".
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> ClosestFontNames(const std::string& folder, const std::string& name,
                                          size_t count) {
    const std::string wanted =
        WithoutSuffix(std::filesystem::path(name).filename().string(), {".flf", ".tlf", ".xml"});
    std::vector<std::pair<size_t, std::string>> ranked;
    for (std::string& font : FontNames(folder)) {
        // A name that starts with what was typed counts as close as one edit.
        const bool prefix = font.size() > wanted.size() && !wanted.empty() &&
                            EndsWithNoCase(font.substr(0, wanted.size()), wanted);
        // The distance is worked out before emplace_back moves the name away, so both arguments
        // may use font.
        ranked.emplace_back(prefix ? 1 : EditDistance(wanted, font), std::move(font));
    }
    // A stable sort keeps names of equal distance in the alphabetical order FontNames gave them.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> closest;
    for (size_t i = 0; i < ranked.size() && i < count; ++i) closest.push_back(ranked[i].second);
    return closest;
}

}  // namespace fontlookup
