// What every export of a lettering shares, without Qt: the formats, the shape known before the
// first row and the exporter that takes the rows, so that the command line can name and feed an
// export without loading Qt itself.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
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

// The largest picture a PNG export makes: an image holds it whole in memory, at four bytes a
// pixel (1 GiB at most).
inline constexpr int kMaxPictureSide = 1 << 20;
inline constexpr long long kMaxPicturePixels = 1LL << 28;

// A picture larger than that: its size, for a window to name the limit in its own words.
struct TPictureTooLarge {
    long long Width = 0;
    long long Height = 0;
};

// The refusal of such a picture in English, each %s the next of its width, its height,
// kMaxPictureSide and kMaxPicturePixels.
inline constexpr const char* PictureTooLargeWording =
    "The picture would be %s x %s pixels; a PNG picture holds at most %s pixels a side and %s "
    "pixels in all. Choose a smaller font size or export as SVG or PDF.";

// PictureTooLargeWording with its values.
inline std::string PictureTooLargeText(const TPictureTooLarge& picture) {
    std::string text = PictureTooLargeWording;
    for (const long long value : {picture.Width, picture.Height,
                                  static_cast<long long>(kMaxPictureSide), kMaxPicturePixels}) {
        const size_t at = text.find("%s");
        text.replace(at, 2, std::to_string(value));
    }
    return text;
}

// A file that cannot be exported: what() says why, in a sentence.
class TExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // The file that cannot be written: the save routine's error is kept, so that a window can say
    // why in its own words.
    TExportError(const std::string& fileName, const lettering::TSaveError& error)
        : std::runtime_error("Cannot write " + fileName + ": " + error.what() + "."),
          FSaveError(error) {}
    // The picture too large to make, kept for the same reason.
    explicit TExportError(const TPictureTooLarge& picture)
        : std::runtime_error(PictureTooLargeText(picture)), FPictureTooLarge(picture) {}

    const std::optional<lettering::TSaveError>& SaveError() const { return FSaveError; }
    const std::optional<TPictureTooLarge>& PictureTooLarge() const { return FPictureTooLarge; }

private:
    std::optional<lettering::TSaveError> FSaveError;
    std::optional<TPictureTooLarge> FPictureTooLarge;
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
