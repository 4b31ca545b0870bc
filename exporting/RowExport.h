// Exports of a lettering with its colours: pictures (PNG, SVG, PDF) and texts (HTML, terminal
// colours, plain text, RTF), each written row by row as the rows are made, so that the command
// line and the window feed the same exporters from whatever holds their rows.
#pragma once

#include <QColor>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Gradient.h"

class QGuiApplication;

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
std::optional<TExportFormat> ExportFormatNamed(std::string_view name);

// How the pictures and pages look.
struct TExportLook {
    QString FontFamily = QStringLiteral("monospace");  // a fixed-pitch family
    int FontSize = 16;  // pixels for PNG and SVG, points for PDF, RTF and HTML
    QColor Background = Qt::white;  // transparent (alpha 0): no background
    QColor Foreground = Qt::black;  // for rows without colour runs
};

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
};

// The largest picture a PNG export makes: an image holds it whole in memory, at four bytes a
// pixel (1 GiB at most).
inline constexpr int kMaxPictureSide = 1 << 20;
inline constexpr long long kMaxPicturePixels = 1LL << 28;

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

// PNG, SVG and PDF need a QGuiApplication (for the fonts).
std::unique_ptr<TRowExporter> MakeExporter(TExportFormat format, const std::string& fileName,
                                           const TExportLook& look);

// A QGuiApplication for a program without one (the command line), on the offscreen platform
// unless another is asked for; nothing when one exists.
std::unique_ptr<QGuiApplication> EnsureGuiApplication();

}  // namespace exporting
