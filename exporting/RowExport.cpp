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
    return {static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
            static_cast<uint8_t>(color.blue())};
}

TTextLook TextLookOf(const TExportLook& look) {
    TTextLook text;
    text.FontFamily = look.FontFamily.toStdU32String();
    text.FontSize = look.FontSize;
    text.Background =
        look.Background.alpha() > 0 ? std::optional<TRGB>(ToRGB(look.Background)) : std::nullopt;
    text.Foreground = ToRGB(look.Foreground);
    return text;
}

// #RRGGBB, upper case.
std::string HexOf(const QColor& color) {
    return exporting::HexOf(ToRGB(color));
}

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
        TExportFile out(fileName_);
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
class SvgExporter : public TTextExporter {
public:
    SvgExporter(const std::string& fileName, const TExportLook& look)
        : TTextExporter(fileName), look_(look) {}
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
        TTextExporter::Finish();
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
    explicit SafeFileDevice(TExportFile& out) : out_(out) { open(QIODevice::WriteOnly); }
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
    TExportFile& out_;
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
        case TExportFormat::Html:
        case TExportFormat::Ansi:
        case TExportFormat::Txt:
        case TExportFormat::Rtf:
            break;
    }
    return MakeTextExporter(format, fileName, TextLookOf(look));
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
