// The exporters: each writes its rows through the checked save routine as they come.
#include "RowExport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include "HtmlPage.h"
#include "ColourLines.h"
#include "TextExport.h"

namespace exporting {

namespace {

using lettering::TColourRun;
using lettering::TRGB;

QColor ToQColor(const TRGB& rgb) {
    return QColor(rgb.Red, rgb.Green, rgb.Blue);
}

TRGB ToRGB(const QColor& color) {
    // Drops the alpha, so a caller that cares about transparency has to look at it first.
    return {static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
            static_cast<uint8_t>(color.blue())};
}

TTextLook TextLookOf(const TExportLook& look) {
    TTextLook text;
    text.FontFamily = look.FontFamily.toStdU32String();
    text.FontSize = look.FontSize;
    // TRGB cannot hold an alpha: a fully transparent background becomes none, while a half
    // transparent one becomes solid.
    text.Background =
        look.Background.alpha() > 0 ? std::optional<TRGB>(ToRGB(look.Background)) : std::nullopt;
    text.Foreground = ToRGB(look.Foreground);
    return text;
}

// #RRGGBB, upper case.
std::string HexOf(const QColor& color) {
    // The qualified name reaches the TRGB version, which this function hides within the unnamed
    // namespace.
    return exporting::HexOf(ToRGB(color));
}

QFont ExportFont(const TExportLook& look, bool points) {
    // Pixels serve the PNG and SVG, points the PDF. The hint makes Qt look for a typewriter face
    // when the family is not installed, and sizes below 1 are raised because Qt does not accept
    // them.
    QFont font(look.FontFamily);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    if (points)
        font.setPointSize(std::max(look.FontSize, 1));
    else
        font.setPixelSize(std::max(look.FontSize, 1));
    return font;
}

// The cell every character takes: the font's advance and line spacing, whole pixels.
struct Cell {
    double width = 0;
    double height = 0;
    double ascent = 0;
};
Cell CellOf(const QFontMetricsF& metrics) {
    // Rounded up so that neighbouring cells do not overlap: an advance of 9.63 gives a width of
    // 10. The lower limit of 1 keeps the page sizes and positions usable with a font that reports
    // nothing.
    return {std::max(1.0, std::ceil(metrics.horizontalAdvance(QLatin1Char('M')))),
            std::max(1.0, std::ceil(metrics.height())), metrics.ascent()};
}

// Draws a row's runs, each starting at its own column, so that the columns stay exact.
void DrawRow(QPainter& painter, const Cell& cell, double top, std::u32string_view text,
             const std::vector<TColourRun>& runs, const QColor& foreground) {
    const auto draw = [&](size_t start, size_t length, const QColor& color) {
        // Blanks leave no ink, so they are cut from both ends and only the position moves. A run
        // at column 4 holding two blanks and "ab" is drawn as "ab" at column 6. A run must not
        // start beyond the end of the row, or substr throws.
        std::u32string_view piece = text.substr(start, length);
        while (!piece.empty() && piece.back() == U' ') piece.remove_suffix(1);
        size_t lead = 0;
        while (lead < piece.size() && piece[lead] == U' ') ++lead;
        if (lead == piece.size()) return;
        painter.setPen(color);
        lettering::Text shown(piece.substr(lead));
        for (char32_t& c : shown) c = lettering::ShownCharacter(c);
        // Drawing at a point takes the baseline, hence the ascent added to the top of the row.
        painter.drawText(QPointF(static_cast<double>(start + lead) * cell.width, top + cell.ascent),
                         QString::fromStdU32String(shown));
    };
    // Without runs the whole row takes the foreground colour. Once there is a run, only the text
    // inside runs is drawn, so together they have to cover all that should show.
    if (runs.empty()) draw(0, text.size(), foreground);
    for (const TColourRun& run : runs) draw(run.Start, run.Length, ToQColor(run.Color));
}

// PNG written as it is drawn: the rows are drawn into a band of the picture, and each band, once
// full, is compressed into the file, so that memory holds one band whatever the picture's size.
// An opaque background makes an RGB picture, a transparent one RGBA.
class PngExporter : public TRowExporter {
public:
    static constexpr int kBandRows = 64;  // rows of text a band holds

    PngExporter(const std::string& fileName, const TExportLook& look)
        : out_(fileName), look_(look), font_(ExportFont(look, false)) {}
    ~PngExporter() override {
        // Reached after a finished export as well as an abandoned one. Finish does not free the
        // zlib state, so it happens here; without the Commit in Finish, the file is not completed.
        if (painter_.isActive()) painter_.end();
        if (deflating_) deflateEnd(&stream_);
    }
    void Begin(const TExportShape& shape) override {
        cell_ = CellOf(QFontMetricsF(font_));
        const double width = std::max<double>(1, static_cast<double>(shape.Columns) * cell_.width);
        const double height = std::max<double>(1, static_cast<double>(shape.Rows) * cell_.height);
        // Checked as floating point, before the sizes are narrowed to int, so that a huge shape is
        // refused and does not overflow.
        if (width > kMaxPictureSide || height > kMaxPictureSide ||
            width * height > static_cast<double>(kMaxPicturePixels)) {
            throw TExportError(
                TPictureTooLarge{static_cast<long long>(width), static_cast<long long>(height)});
        }
        width_ = static_cast<int>(width);
        height_ = static_cast<int>(height);
        // Only full opacity drops the alpha channel; a half transparent background needs RGBA as
        // well.
        opaque_ = look_.Background.alpha() == 255;
        // A short picture gets a band of just its own height. With cells 19 high a full band has
        // 1216 lines, while ten rows need 190.
        band_ = QImage(width_, std::min(height_, kBandRows * static_cast<int>(cell_.height)),
                       opaque_ ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        if (band_.isNull()) throw TExportError("Not enough memory for the picture.");
        // One byte for the filter type, then three or four bytes a pixel.
        scanline_.resize(1 + static_cast<size_t>(width_) * (opaque_ ? 3 : 4));
        // Level 3: lettering is so repetitive that the higher levels gain little and cost much.
        if (deflateInit(&stream_, 3) != Z_OK)
            throw TExportError("Cannot start compressing the PNG picture.");
        // Set only after deflateInit has succeeded, so that the destructor does not end a stream
        // that never began.
        deflating_ = true;
        out_.Write(std::string_view("\x89PNG\r\n\x1a\n", 8));
        std::string header;
        PutNumber(header, static_cast<uint32_t>(width_));
        PutNumber(header, static_cast<uint32_t>(height_));
        header += '\x08';                    // eight bits a channel
        header += opaque_ ? '\x02' : '\x06';  // RGB or RGBA
        header.append(3, '\0');              // deflate, adaptive filters, not interlaced
        Chunk("IHDR", header);
        StartBand();
    }
    void Row(std::u32string_view text, const std::vector<TColourRun>& runs) override {
        // A full band is written when the next row arrives, not when its last row is drawn, so
        // Finish always has the last band to write.
        if (bandRow_ == kBandRows) {
            PutBand();
            StartBand();
        }
        DrawRow(painter_, cell_, static_cast<double>(bandRow_++) * cell_.height, text, runs,
                look_.Foreground);
    }
    void Finish() override {
        PutBand();
        // Rows the shape promised and never came stay background.
        while (linesWritten_ < height_) {
            StartBand();
            PutBand(true);
        }
        // Order matters: the compressor still holds data that must go out as IDAT before IEND, and
        // the file is committed only after its last chunk.
        Deflate(Z_FINISH);
        Chunk("IEND", {});
        out_.Commit();
    }

private:
    static void PutNumber(std::string& out, uint32_t n) {
        // PNG numbers have the highest byte first: 311 is written as 00 00 01 37 in hexadecimal.
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((n >> shift) & 0xFF);
    }
    void Chunk(const char* type, std::string_view data) {
        std::string head;
        // The length counts the data alone, while the checksum covers the type and the data.
        PutNumber(head, static_cast<uint32_t>(data.size()));
        head += type;
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
        // Not for no data: zlib answers a null buffer with the starting value.
        if (!data.empty())
            crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()),
                        static_cast<uInt>(data.size()));
        std::string tail;
        PutNumber(tail, static_cast<uint32_t>(crc));
        out_.Write(head);
        out_.Write(data);
        out_.Write(tail);
    }
    void StartBand() {
        // The band still holds the previous rows, so it is filled anew before painting.
        // QPainter::begin resets the painter's state, which is why the font is set for each band.
        band_.fill(look_.Background.alpha() > 0 ? look_.Background : QColor(Qt::transparent));
        painter_.begin(&band_);
        painter_.setFont(font_);
        bandRow_ = 0;
    }
    // The band's lines so far (all of it when whole) into the compressed stream, each line
    // unfiltered: the deflate stream finds the repeats of lettering well enough by itself.
    void PutBand(bool whole = false) {
        // Painting has to end before the pixels are read, and before StartBand begins on the same
        // picture again.
        painter_.end();
        const int drawn = whole ? band_.height() : bandRow_ * static_cast<int>(cell_.height);
        // Three limits: what was drawn, what the band holds, and what is left of the promised
        // height. The last one drops rows beyond the shape, so that the data cannot outgrow the
        // header.
        const int lines = std::min({drawn, band_.height(), height_ - linesWritten_});
        // Qt's own conversion, so that the colours come out as its PNG writer gives them.
        const QImage plain =
            band_.convertToFormat(opaque_ ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
        for (int y = 0; y < lines; ++y) {
            scanline_[0] = 0;
            // Copied line by line at its exact length, because QImage pads its lines to four
            // bytes: ten RGB pixels are 30 bytes in a line of 32.
            std::memcpy(scanline_.data() + 1, plain.constScanLine(y), scanline_.size() - 1);
            stream_.next_in = scanline_.data();
            stream_.avail_in = static_cast<uInt>(scanline_.size());
            // Returns only when the whole line has been taken in, so scanline_ is free for the
            // next one.
            Deflate(Z_NO_FLUSH);
        }
        linesWritten_ += lines;
    }
    // Compresses what is given, writing an IDAT chunk whenever the output buffer is full.
    void Deflate(int flush) {
        for (;;) {
            // Output is added behind what earlier calls left, so every IDAT chunk but the last is
            // a full buffer.
            stream_.next_out = compressed_ + pending_;
            stream_.avail_out = static_cast<uInt>(sizeof compressed_ - pending_);
            const int result = deflate(&stream_, flush);
            // Z_BUF_ERROR is let through on purpose: it only says that there was nothing to do, as
            // when the output buffer filled just as the input ran out and the loop came round once
            // more.
            if (result == Z_STREAM_ERROR) throw TExportError("Cannot compress the PNG picture.");
            pending_ = sizeof compressed_ - stream_.avail_out;
            const bool full = stream_.avail_out == 0;
            if (full || (flush == Z_FINISH && pending_ > 0)) {
                Chunk("IDAT", std::string_view(reinterpret_cast<const char*>(compressed_), pending_));
                pending_ = 0;
            }
            // Finishing goes on until zlib reports the end of the stream. Otherwise the input must
            // be used up and room left in the buffer, since a full buffer may mean more output is
            // waiting.
            if (flush == Z_FINISH ? result == Z_STREAM_END : !full && stream_.avail_in == 0) return;
        }
    }

    TExportFile out_;
    TExportLook look_;
    QFont font_;
    Cell cell_;
    int width_ = 0;
    int height_ = 0;
    bool opaque_ = true;
    QImage band_;
    QPainter painter_;
    int bandRow_ = 0;
    int linesWritten_ = 0;
    std::vector<unsigned char> scanline_;
    // The zeroed fields tell zlib to use its own memory functions.
    z_stream stream_{};
    bool deflating_ = false;
    unsigned char compressed_[1 << 16];
    size_t pending_ = 0;
};

// SVG written directly: one text element a row, one tspan a run placed at its column, so that
// the text stays selectable and its columns exact in any viewer.
class SvgExporter : public TTextExporter {
public:
    SvgExporter(const std::string& fileName, const TExportLook& look)
        : TTextExporter(fileName), look_(look) {}
    void Begin(const TExportShape& shape) override {
        // Measured with the font in pixels, to match the px size written into the group below.
        cell_ = CellOf(QFontMetricsF(ExportFont(look_, false)));
        const auto number = [](double v) { return QString::number(v, 'f', 2).toStdString(); };
        const std::string width = number(static_cast<double>(shape.Columns) * cell_.width);
        const std::string height = number(static_cast<double>(shape.Rows) * cell_.height);
        bytes_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" +
                 height + "\" viewBox=\"0 0 " + width + " " + height + "\">\n";
        if (look_.Background.alpha() > 0)
            bytes_ += "<rect width=\"100%\" height=\"100%\" fill=\"" + HexOf(look_.Background) +
                      "\"/>\n";
        bytes_ += "<g font-family=\"" +
                  Utf8(lettering::EscapeHtml(
                      lettering::CssFontFamily(look_.FontFamily.toStdU32String()), true)) +
                  "\" font-size=\"" + std::to_string(look_.FontSize) + "px\" fill=\"" +
                  HexOf(look_.Foreground) + "\">\n";
    }
    void Row(std::u32string_view text, const std::vector<TColourRun>& runs) override {
        bytes_ += "<text y=\"";
        // The y of SVG text is its baseline. With cells 19 high and an ascent of 15, the third row
        // stands at 2 * 19 + 15 = 53.00.
        AppendNumber(static_cast<double>(row_++) * cell_.height + cell_.ascent);
        // Without this attribute a viewer would fold runs of blanks into one and shift the text
        // behind them.
        bytes_ += "\" xml:space=\"preserve\">";
        const auto span = [&](size_t start, size_t length, const TRGB* fill) {
            bytes_ += "<tspan x=\"";
            AppendNumber(static_cast<double>(start) * cell_.width);
            bytes_ += '"';
            if (fill != nullptr) {
                bytes_ += " fill=\"";
                bytes_ += exporting::HexOf(*fill);
                bytes_ += '"';
            }
            bytes_ += '>';
            AppendText(text.substr(start, length));
            bytes_ += "</tspan>";
        };
        // An empty row still writes its text element, and row_ has moved on, so the rows below
        // keep their place.
        if (runs.empty() && !text.empty()) span(0, text.size(), nullptr);
        for (const TColourRun& run : runs) span(run.Start, run.Length, &run.Color);
        bytes_ += "</text>\n";
        Flush();
    }
    void Finish() override {
        // The closing tags must be in the buffer before the base class ends the file.
        bytes_ += "</g>\n</svg>\n";
        TTextExporter::Finish();
    }

private:
    // Two decimals, as QString::number(value, 'f', 2) writes them.
    void AppendNumber(double value) {
        char digits[64];
        // Unlike printf, to_chars does not follow the locale, so the decimal sign stays a point,
        // as SVG needs.
        const auto written = std::to_chars(digits, digits + sizeof digits, value,
                                           std::chars_format::fixed, 2);
        bytes_.append(digits, written.ptr);
    }
    // The characters escaped for XML; a tab as a blank and the control characters as
    // ShownCharacter shows them, since XML 1.0 cannot hold most of them even as references.
    void AppendText(std::u32string_view text) {
        char utf8[4];
        for (char32_t c : text) {
            // Replaced before the switch, so the escapes apply to the character that will be
            // shown.
            c = lettering::ShownCharacter(c);
            switch (c) {
                case U'&':
                    bytes_ += "&amp;";
                    break;
                case U'<':
                    bytes_ += "&lt;";
                    break;
                case U'>':
                    bytes_ += "&gt;";
                    break;
                case U'\t':
                    bytes_ += ' ';
                    break;
                default:
                    bytes_.append(utf8, lettering::PutUtf8(c, utf8));
            }
        }
    }

    TExportLook look_;
    Cell cell_;
    size_t row_ = 0;
};

// The checked save file as a device, for QPdfWriter, which writes its pages as they end.
class SafeFileDevice : public QIODevice {
public:
    // Opens itself, because QPdfWriter needs a device that is ready for writing.
    explicit SafeFileDevice(TExportFile& out) : out_(out) { open(QIODevice::WriteOnly); }
    std::string failure;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // An exception must not travel through Qt's painting code. The message is kept and -1
        // reported to Qt; PdfExporter::Check throws it again once control is back here.
        try {
            out_.Write(std::string_view(data, static_cast<size_t>(size)));
            return size;
        } catch (const TExportError& error) {
            failure = error.what();
            return -1;
        }
    }

private:
    TExportFile& out_;
};

class PdfExporter : public TRowExporter {
public:
    static constexpr int kRowsPerPage = 60;

    PdfExporter(const std::string& fileName, const TExportLook& look)
        : out_(fileName), device_(out_), writer_(&device_), look_(look) {}
    void Begin(const TExportShape& shape) override {
        // At 72 dots an inch one unit is one point, so the cell, the margins and the page size
        // share a unit. It has to be set before the font is measured against the writer.
        writer_.setResolution(72);
        writer_.setCreator(QStringLiteral("Glyfor Classic"));
        const QFont font = ExportFont(look_, true);
        cell_ = CellOf(QFontMetricsF(font, &writer_));
        const double margin = 36;
        const double width = static_cast<double>(std::max<size_t>(shape.Columns, 1)) * cell_.width;
        const double height =
            static_cast<double>(std::clamp<size_t>(shape.Rows, 1, kRowsPerPage)) * cell_.height;
        // The page is made to fit the text and set before painting begins, so that the first page
        // has it too. 80 columns of 8 points give 640 + 72 = 712 points. 130 rows take pages of 60
        // rows' height, filled with 60, 60 and 10.
        writer_.setPageLayout(QPageLayout(
            QPageSize(QSizeF(width + 2 * margin, height + 2 * margin), QPageSize::Point),
            QPageLayout::Portrait, QMarginsF(margin, margin, margin, margin), QPageLayout::Point));
        if (!painter_.begin(&writer_)) throw TExportError("Cannot start the PDF file.");
        painter_.setFont(font);
        PaintBackground();
    }
    void Row(std::u32string_view text, const std::vector<TColourRun>& runs) override {
        // A page is started by the row that needs it, so exactly 60 rows leave no empty page
        // behind them.
        if (row_ > 0 && row_ % kRowsPerPage == 0) {
            writer_.newPage();
            PaintBackground();
        }
        DrawRow(painter_, cell_, static_cast<double>(row_ % kRowsPerPage) * cell_.height, text,
                runs, look_.Foreground);
        ++row_;
        // Qt reports no write failure by itself here, so the device is asked after each row and a
        // full disk stops the export early.
        Check();
    }
    void Finish() override {
        // Ending the painter writes the rest of the PDF, so the check has to follow it, and the
        // commit has to follow the check.
        painter_.end();
        Check();
        out_.Commit();
    }

private:
    void PaintBackground() {
        if (look_.Background.alpha() == 0) return;
        const QRectF page = writer_.pageLayout().paintRectPoints();
        // The painter's origin lies inside the margins, so the fill starts 36 points before it and
        // is 72 larger each way, to reach the edges of the paper. The numbers must match the
        // margin in Begin.
        painter_.fillRect(QRectF(-36, -36, page.width() + 72, page.height() + 72),
                          look_.Background);
    }
    void Check() {
        if (!device_.failure.empty()) throw TExportError(device_.failure);
    }
    // The order of these members matters: the device writes to the file, the writer to the device
    // and the painter to the writer. They are built in this order and destroyed in reverse, so
    // none outlives what it writes to.
    TExportFile out_;
    SafeFileDevice device_;
    QPdfWriter writer_;
    QPainter painter_;
    TExportLook look_;
    Cell cell_;
    size_t row_ = 0;
};

}  // namespace

std::unique_ptr<TRowExporter> MakeExporter(TExportFormat format, const std::string& fileName,
                                           const TExportLook& look) {
    switch (format) {
        case TExportFormat::Png:
            return std::make_unique<PngExporter>(fileName, look);
        case TExportFormat::Svg:
            return std::make_unique<SvgExporter>(fileName, look);
        case TExportFormat::Pdf:
            return std::make_unique<PdfExporter>(fileName, look);
        // Text formats need no Qt drawing and go to MakeTextExporter below. They are listed
        // instead of covered by a default, so that a compiler can warn when a new format is not
        // handled here.
        case TExportFormat::Html:
        case TExportFormat::Ansi:
        case TExportFormat::Txt:
        case TExportFormat::Rtf:
            break;
    }
    return MakeTextExporter(format, fileName, TextLookOf(look));
}

std::unique_ptr<QGuiApplication> EnsureGuiApplication() {
    // Null means that an application exists already. Otherwise the caller owns the new one and has
    // to keep it for as long as fonts and painters are in use.
    if (QGuiApplication::instance() != nullptr) return nullptr;
    // A platform chosen by the user is respected; without one, offscreen lets the export run where
    // there is no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    // Static, because QGuiApplication keeps referring to argc and argv for its whole life, long
    // after this function has returned.
    static int argc = 1;
    static char name[] = "glyfor-letter";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace exporting
