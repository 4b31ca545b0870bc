// The exporters: each writes its rows through the checked save routine as they come.
#include "RowExport.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <map>

#include "HtmlPage.h"
#include "SafeSave.h"
#include "ColourLines.h"
#include "TerminalColours.h"

namespace exporting {

namespace {

using lettering::TColourRun;
using lettering::TRGB;

std::string Utf8(std::u32string_view text) {
    std::string out;
    char bytes[4];
    for (char32_t c : text) out.append(bytes, lettering::PutUtf8(c, bytes));
    return out;
}

QColor ToQColor(const TRGB& rgb) {
    return QColor(rgb.Red, rgb.Green, rgb.Blue);
}

std::string HexOf(const QColor& color) {
    return color.name(QColor::HexRgb).toUpper().toStdString();
}

// The file being written, its failures as export errors.
class Output {
public:
    explicit Output(const std::string& fileName) try : file_(fileName), name_(fileName) {
    } catch (const lettering::TSaveError& error) {
        throw TExportError("Cannot write " + fileName + ": " + error.what() + ".");
    }
    void Write(std::string_view bytes) {
        try {
            file_.Write(bytes);
        } catch (const lettering::TSaveError& error) {
            throw TExportError("Cannot write " + name_ + ": " + error.what() + ".");
        }
    }
    void Commit() {
        try {
            file_.Commit();
        } catch (const lettering::TSaveError& error) {
            throw TExportError("Cannot write " + name_ + ": " + error.what() + ".");
        }
    }

private:
    lettering::TSafeFile file_;
    std::string name_;
};

// Text written in blocks of 64 KiB.
class TextExporter : public TRowExporter {
public:
    explicit TextExporter(const std::string& fileName) : out_(fileName) {}
    void Finish() override {
        Flush(true);
        out_.Commit();
    }

protected:
    void Flush(bool always = false) {
        if (!always && bytes_.size() < (1u << 16)) return;
        out_.Write(bytes_);
        bytes_.clear();
    }
    std::string bytes_;

private:
    Output out_;
};

class TxtExporter : public TextExporter {
public:
    using TextExporter::TextExporter;
    void Begin(const TExportShape&) override {}
    void Row(std::u32string_view text, const std::vector<TColourRun>&) override {
        bytes_ += Utf8(text);
        bytes_ += '\n';
        Flush();
    }
};

class AnsiExporter : public TextExporter {
public:
    using TextExporter::TextExporter;
    void Begin(const TExportShape&) override {}
    void Row(std::u32string_view text, const std::vector<TColourRun>& runs) override {
        lettering::AppendAnsiLine(bytes_, text, runs, 24);
        Flush();
    }
};

class HtmlExporter : public TextExporter {
public:
    HtmlExporter(const std::string& fileName, const TExportLook& look)
        : TextExporter(fileName), look_(look) {}
    void Begin(const TExportShape&) override {
        std::string style = "font-family: " +
                            Utf8(lettering::EscapeHtml(lettering::CssFontFamily(
                                                           look_.FontFamily.toStdU32String()),
                                                       true)) +
                            "; font-size: " + std::to_string(look_.FontSize) +
                            "pt; color: " + HexOf(look_.Foreground) + ";";
        if (look_.Background.alpha() > 0)
            style += " background-color: " + HexOf(look_.Background) + ";";
        bytes_ = Utf8(lettering::HtmlDocumentHead(U"Glyfor Classic"));
        bytes_ += "<pre style=\"" + style + "\">";
    }
    void Row(std::u32string_view text, const std::vector<TColourRun>& runs) override {
        line_.clear();
        if (!first_) line_ += U'\n';
        first_ = false;
        if (runs.empty())
            line_ += lettering::EscapeHtml(lettering::Text(text));
        else
            lettering::AppendHtmlRuns(line_, text, runs);
        bytes_ += Utf8(line_);
        Flush();
    }
    void Finish() override {
        bytes_ += "</pre>\n" + Utf8(lettering::HtmlDocumentTail());
        std::erase(bytes_, '\r');
        TextExporter::Finish();
    }

private:
    TExportLook look_;
    lettering::Text line_;
    bool first_ = true;
};

// RTF: the colours in the table the header lists, the text in RTF's escapes.
class RtfExporter : public TextExporter {
public:
    RtfExporter(const std::string& fileName, const TExportLook& look)
        : TextExporter(fileName), look_(look) {}
    void Begin(const TExportShape& shape) override {
        bytes_ = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern ";
        AppendEscaped(look_.FontFamily.toStdU32String());
        bytes_ += ";}}{\\colortbl;";
        const auto add = [this](const TRGB& rgb) {
            if (index_.count(Packed(rgb))) return;
            index_[Packed(rgb)] = static_cast<int>(index_.size()) + 1;
            bytes_ += "\\red" + std::to_string(rgb.Red) + "\\green" + std::to_string(rgb.Green) +
                      "\\blue" + std::to_string(rgb.Blue) + ";";
        };
        add({static_cast<uint8_t>(look_.Foreground.red()),
             static_cast<uint8_t>(look_.Foreground.green()),
             static_cast<uint8_t>(look_.Foreground.blue())});
        for (const TRGB& rgb : shape.Colours) add(rgb);
        bytes_ += "}\n\\f0\\fs" + std::to_string(look_.FontSize * 2) + "\\cf1 ";
    }
    void Row(std::u32string_view text, const std::vector<TColourRun>& runs) override {
        if (runs.empty()) {
            bytes_ += "\\cf1 ";
            AppendEscaped(text);
        }
        for (const TColourRun& run : runs) {
            const auto found = index_.find(Packed(run.Color));
            bytes_ += "\\cf" + std::to_string(found == index_.end() ? 1 : found->second) + ' ';
            AppendEscaped(text.substr(run.Start, run.Length));
        }
        bytes_ += "\\par\n";
        Flush();
    }
    void Finish() override {
        bytes_ += "}\n";
        TextExporter::Finish();
    }

private:
    static uint32_t Packed(const TRGB& rgb) {
        return static_cast<uint32_t>(rgb.Red) << 16 | static_cast<uint32_t>(rgb.Green) << 8 |
               rgb.Blue;
    }
    void AppendEscaped(std::u32string_view text) {
        for (char32_t c : text) {
            c = lettering::ShownCharacter(c);
            if (c == U'\\' || c == U'{' || c == U'}') {
                bytes_ += '\\';
                bytes_ += static_cast<char>(c);
            } else if (c == U'\t') {
                bytes_ += "\\tab ";
            } else if (c < 0x80) {
                bytes_ += static_cast<char>(c);
            } else {
                // \uN takes a signed 16-bit number; characters past the first plane go as
                // their two surrogates.
                const auto unit = [this](uint32_t u) {
                    bytes_ += "\\u" + std::to_string(static_cast<int16_t>(u)) + '?';
                };
                if (c > 0xFFFF) {
                    unit(0xD800 + ((c - 0x10000) >> 10));
                    unit(0xDC00 + ((c - 0x10000) & 0x3FF));
                } else {
                    unit(c);
                }
            }
        }
    }
    TExportLook look_;
    std::map<uint32_t, int> index_;
};

QFont ExportFont(const TExportLook& look, bool points) {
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
    return {std::max(1.0, std::ceil(metrics.horizontalAdvance(QLatin1Char('M')))),
            std::max(1.0, std::ceil(metrics.height())), metrics.ascent()};
}

// Draws a row's runs, each starting at its own column, so that the columns stay exact.
void DrawRow(QPainter& painter, const Cell& cell, double top, std::u32string_view text,
             const std::vector<TColourRun>& runs, const QColor& foreground) {
    const auto draw = [&](size_t start, size_t length, const QColor& color) {
        std::u32string_view piece = text.substr(start, length);
        while (!piece.empty() && piece.back() == U' ') piece.remove_suffix(1);
        size_t lead = 0;
        while (lead < piece.size() && piece[lead] == U' ') ++lead;
        if (lead == piece.size()) return;
        painter.setPen(color);
        lettering::Text shown(piece.substr(lead));
        for (char32_t& c : shown) c = lettering::ShownCharacter(c);
        painter.drawText(QPointF(static_cast<double>(start + lead) * cell.width, top + cell.ascent),
                         QString::fromStdU32String(shown));
    };
    if (runs.empty()) draw(0, text.size(), foreground);
    for (const TColourRun& run : runs) draw(run.Start, run.Length, ToQColor(run.Color));
}

class PngExporter : public TRowExporter {
public:
    PngExporter(const std::string& fileName, const TExportLook& look)
        : fileName_(fileName), look_(look), font_(ExportFont(look, false)) {}
    void Begin(const TExportShape& shape) override {
        cell_ = CellOf(QFontMetricsF(font_));
        const double width = std::max<double>(1, static_cast<double>(shape.Columns) * cell_.width);
        const double height = std::max<double>(1, static_cast<double>(shape.Rows) * cell_.height);
        if (width > kMaxPictureSide || height > kMaxPictureSide ||
            width * height > static_cast<double>(kMaxPicturePixels)) {
            throw TExportError(
                "The picture would be " + std::to_string(static_cast<long long>(width)) + " x " +
                std::to_string(static_cast<long long>(height)) +
                " pixels; a PNG picture holds at most " + std::to_string(kMaxPictureSide) +
                " pixels a side and " + std::to_string(kMaxPicturePixels) +
                " pixels in all. Choose a smaller font size or export as SVG or PDF.");
        }
        image_ = QImage(static_cast<int>(width), static_cast<int>(height),
                        QImage::Format_ARGB32_Premultiplied);
        if (image_.isNull()) throw TExportError("Not enough memory for the picture.");
        image_.fill(look_.Background.alpha() > 0 ? look_.Background : QColor(Qt::transparent));
        painter_.begin(&image_);
        painter_.setFont(font_);
    }
    void Row(std::u32string_view text, const std::vector<TColourRun>& runs) override {
        DrawRow(painter_, cell_, static_cast<double>(row_++) * cell_.height, text, runs,
                look_.Foreground);
    }
    void Finish() override {
        painter_.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(image_))
            throw TExportError("Cannot make the PNG picture: " +
                               writer.errorString().toStdString() + ".");
        image_ = QImage();
        Output out(fileName_);
        out.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        out.Commit();
    }

private:
    std::string fileName_;
    TExportLook look_;
    QFont font_;
    Cell cell_;
    QImage image_;
    QPainter painter_;
    size_t row_ = 0;
};

// SVG written directly: one text element a row, one tspan a run placed at its column, so that
// the text stays selectable and its columns exact in any viewer.
class SvgExporter : public TextExporter {
public:
    SvgExporter(const std::string& fileName, const TExportLook& look)
        : TextExporter(fileName), look_(look) {}
    void Begin(const TExportShape& shape) override {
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
        const auto number = [](double v) { return QString::number(v, 'f', 2).toStdString(); };
        bytes_ += "<text y=\"" + number(static_cast<double>(row_++) * cell_.height + cell_.ascent) +
                  "\" xml:space=\"preserve\">";
        const auto span = [&](size_t start, size_t length, const std::string* fill) {
            bytes_ += "<tspan x=\"" + number(static_cast<double>(start) * cell_.width) + "\"";
            if (fill != nullptr) bytes_ += " fill=\"" + *fill + "\"";
            bytes_ += ">";
            piece_.clear();
            for (char32_t c : text.substr(start, length)) {
                // XML 1.0 cannot hold most control characters even as references.
                c = lettering::ShownCharacter(c);
                if (c == U'\t') c = U' ';
                piece_ += c;
            }
            bytes_ += Utf8(lettering::EscapeHtml(piece_));
            bytes_ += "</tspan>";
        };
        if (runs.empty() && !text.empty()) span(0, text.size(), nullptr);
        for (const TColourRun& run : runs) {
            const std::string fill = Utf8(lettering::RGBToHtml(run.Color));
            span(run.Start, run.Length, &fill);
        }
        bytes_ += "</text>\n";
        Flush();
    }
    void Finish() override {
        bytes_ += "</g>\n</svg>\n";
        TextExporter::Finish();
    }

private:
    TExportLook look_;
    Cell cell_;
    size_t row_ = 0;
    lettering::Text piece_;
};

// The checked save file as a device, for QPdfWriter, which writes its pages as they end.
class SafeFileDevice : public QIODevice {
public:
    explicit SafeFileDevice(Output& out) : out_(out) { open(QIODevice::WriteOnly); }
    std::string failure;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        try {
            out_.Write(std::string_view(data, static_cast<size_t>(size)));
            return size;
        } catch (const TExportError& error) {
            failure = error.what();
            return -1;
        }
    }

private:
    Output& out_;
};

class PdfExporter : public TRowExporter {
public:
    static constexpr int kRowsPerPage = 60;

    PdfExporter(const std::string& fileName, const TExportLook& look)
        : out_(fileName), device_(out_), writer_(&device_), look_(look) {}
    void Begin(const TExportShape& shape) override {
        writer_.setResolution(72);
        writer_.setCreator(QStringLiteral("Glyfor Classic"));
        const QFont font = ExportFont(look_, true);
        cell_ = CellOf(QFontMetricsF(font, &writer_));
        const double margin = 36;
        const double width = static_cast<double>(std::max<size_t>(shape.Columns, 1)) * cell_.width;
        const double height =
            static_cast<double>(std::clamp<size_t>(shape.Rows, 1, kRowsPerPage)) * cell_.height;
        writer_.setPageLayout(QPageLayout(
            QPageSize(QSizeF(width + 2 * margin, height + 2 * margin), QPageSize::Point),
            QPageLayout::Portrait, QMarginsF(margin, margin, margin, margin), QPageLayout::Point));
        if (!painter_.begin(&writer_)) throw TExportError("Cannot start the PDF file.");
        painter_.setFont(font);
        PaintBackground();
    }
    void Row(std::u32string_view text, const std::vector<TColourRun>& runs) override {
        if (row_ > 0 && row_ % kRowsPerPage == 0) {
            writer_.newPage();
            PaintBackground();
        }
        DrawRow(painter_, cell_, static_cast<double>(row_ % kRowsPerPage) * cell_.height, text,
                runs, look_.Foreground);
        ++row_;
        Check();
    }
    void Finish() override {
        painter_.end();
        Check();
        out_.Commit();
    }

private:
    void PaintBackground() {
        if (look_.Background.alpha() == 0) return;
        const QRectF page = writer_.pageLayout().paintRectPoints();
        painter_.fillRect(QRectF(-36, -36, page.width() + 72, page.height() + 72),
                          look_.Background);
    }
    void Check() {
        if (!device_.failure.empty()) throw TExportError(device_.failure);
    }
    Output out_;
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
        case TExportFormat::Html:
            return std::make_unique<HtmlExporter>(fileName, look);
        case TExportFormat::Ansi:
            return std::make_unique<AnsiExporter>(fileName);
        case TExportFormat::Txt:
            return std::make_unique<TxtExporter>(fileName);
        case TExportFormat::Rtf:
            return std::make_unique<RtfExporter>(fileName, look);
    }
    return nullptr;
}

std::unique_ptr<QGuiApplication> EnsureGuiApplication() {
    if (QGuiApplication::instance() != nullptr) return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    static int argc = 1;
    static char name[] = "glyfor-letter";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace exporting
