// The text exports, written through the checked save routine as their rows come.
#include "TextExport.h"

#include <map>

#include "Gradient.h"
#include "HtmlPage.h"
#include "TerminalColours.h"

namespace exporting {

std::string Utf8(std::u32string_view text) {
    std::string out;
    char bytes[4];
    for (char32_t c : text) out.append(bytes, lettering::PutUtf8(c, bytes));
    return out;
}

std::string HexOf(const lettering::TRGB& rgb) {
    return Utf8(lettering::RGBToHtml(rgb));
}

TExportFile::TExportFile(const std::string& fileName) try : file_(fileName), name_(fileName) {
} catch (const lettering::TSaveError& error) {
    throw TExportError("Cannot write " + fileName + ": " + error.what() + ".");
}

void TExportFile::Write(std::string_view bytes) {
    try {
        file_.Write(bytes);
    } catch (const lettering::TSaveError& error) {
        throw TExportError("Cannot write " + name_ + ": " + error.what() + ".");
    }
}

void TExportFile::Commit() {
    try {
        file_.Commit();
    } catch (const lettering::TSaveError& error) {
        throw TExportError("Cannot write " + name_ + ": " + error.what() + ".");
    }
}

namespace {

using lettering::TColourRun;
using lettering::TRGB;

class TxtExporter : public TTextExporter {
public:
    using TTextExporter::TTextExporter;
    void Begin(const TExportShape&) override {}
    void Row(std::u32string_view text, const std::vector<TColourRun>&) override {
        bytes_ += Utf8(text);
        bytes_ += '\n';
        Flush();
    }
};

class AnsiExporter : public TTextExporter {
public:
    using TTextExporter::TTextExporter;
    void Begin(const TExportShape&) override {}
    void Row(std::u32string_view text, const std::vector<TColourRun>& runs) override {
        lettering::AppendAnsiLine(bytes_, text, runs, 24);
        Flush();
    }
};

class HtmlExporter : public TTextExporter {
public:
    HtmlExporter(const std::string& fileName, const TTextLook& look)
        : TTextExporter(fileName), look_(look) {}
    void Begin(const TExportShape&) override {
        std::string style = "font-family: " +
                            Utf8(lettering::EscapeHtml(lettering::CssFontFamily(
                                                           look_.FontFamily),
                                                       true)) +
                            "; font-size: " + std::to_string(look_.FontSize) +
                            "pt; color: " + HexOf(look_.Foreground) + ";";
        if (look_.Background)
            style += " background-color: " + HexOf(*look_.Background) + ";";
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
        TTextExporter::Finish();
    }

private:
    TTextLook look_;
    lettering::Text line_;
    bool first_ = true;
};

// RTF: the colours in the table the header lists, the text in RTF's escapes.
class RtfExporter : public TTextExporter {
public:
    RtfExporter(const std::string& fileName, const TTextLook& look)
        : TTextExporter(fileName), look_(look) {}
    void Begin(const TExportShape& shape) override {
        bytes_ = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern ";
        AppendEscaped(look_.FontFamily);
        bytes_ += ";}}{\\colortbl;";
        const auto add = [this](const TRGB& rgb) {
            if (index_.count(Packed(rgb))) return;
            index_[Packed(rgb)] = static_cast<int>(index_.size()) + 1;
            bytes_ += "\\red" + std::to_string(rgb.Red) + "\\green" + std::to_string(rgb.Green) +
                      "\\blue" + std::to_string(rgb.Blue) + ";";
        };
        add(look_.Foreground);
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
        TTextExporter::Finish();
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
    TTextLook look_;
    std::map<uint32_t, int> index_;
};

}  // namespace

std::unique_ptr<TRowExporter> MakeTextExporter(TExportFormat format, const std::string& fileName,
                                               const TTextLook& look) {
    switch (format) {
        case TExportFormat::Html:
            return std::make_unique<HtmlExporter>(fileName, look);
        case TExportFormat::Ansi:
            return std::make_unique<AnsiExporter>(fileName);
        case TExportFormat::Txt:
            return std::make_unique<TxtExporter>(fileName);
        case TExportFormat::Rtf:
            return std::make_unique<RtfExporter>(fileName, look);
        case TExportFormat::Png:
        case TExportFormat::Svg:
        case TExportFormat::Pdf:
            break;
    }
    return nullptr;
}

}  // namespace exporting
