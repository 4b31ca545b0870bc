// What every export of a lettering shares, without Qt: the formats, the shape known before the
// first row and the exporter that takes the rows, so that the command line can name and feed an
// export without loading Qt itself.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "Gradient.h"
#include "SafeSave.h"

namespace exporting {

enum class TExportFormat { Png, Svg, Pdf, Html, Ansi, Txt, Rtf };

struct TExportFormatName {
    const char* Name;  // as the command line and the file suffix give it
    TExportFormat Format;
};
inline constexpr TExportFormatName ExportFormats[] = {
    {"png", TExportFormat::Png},   {"svg", TExportFormat::Svg},   {"pdf", TExportFormat::Pdf},
    {"html", TExportFormat::Html}, {"ansi", TExportFormat::Ansi}, {"txt", TExportFormat::Txt},
    {"rtf", TExportFormat::Rtf}};

inline std::optional<TExportFormat> ExportFormatNamed(std::string_view name) {
    for (const TExportFormatName& format : ExportFormats)
        if (name == format.Name) return format.Format;
    return std::nullopt;
}

// What an export knows before its first row.
struct TExportShape {
    size_t Rows = 0;
    size_t Columns = 0;  // of the widest row
    // Every colour a run may take (RTF lists its colours before its text).
    std::vector<lettering::TRGB> Colours;
};

// A file that cannot be exported: what() says why, in a sentence.
class TExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // The file that cannot be written: the save routine's error is kept, so that a window can say
    // why in its own words.
    TExportError(const std::string& fileName, const lettering::TSaveError& error)
        : std::runtime_error("Cannot write " + fileName + ": " + error.what() + "."),
          FSaveError(error) {}

    const std::optional<lettering::TSaveError>& SaveError() const { return FSaveError; }

private:
    std::optional<lettering::TSaveError> FSaveError;
};

// Takes the rows of one export, top to bottom: Begin once, Row for every row (its runs cover it
// in order, or are empty for a row without colours), Finish to put the file in place. Every
// call may raise TExportError; a file not finished leaves the target as it was.
class TRowExporter {
public:
    virtual ~TRowExporter() = default;
    virtual void Begin(const TExportShape& shape) = 0;
    virtual void Row(std::u32string_view text, const std::vector<lettering::TColourRun>& runs) = 0;
    virtual void Finish() = 0;
};

}  // namespace exporting
