// The text exports, written through the checked save routine as their rows come.
#include "TextExport.h"

#include <map>

#include "ColourLines.h"
#include "Gradient.h"
#include "HtmlPage.h"
#include "TerminalColours.h"

namespace exporting {

// Four bytes is the longest UTF-8 sequence, so one small buffer serves each character; PutUtf8
// returns how many of them it filled, and only those are appended.
std::string Utf8(std::u32string_view text) {
    std::string out;
    char bytes[4];
    for (char32_t c : text) out.append(bytes, lettering::PutUtf8(c, bytes));
    return out;
}

std::string HexOf(const lettering::TRGB& rgb) {
    return Utf8(lettering::RGBToHtml(rgb));
}

// The handler wraps the whole constructor, so that a failure while file_ is being initialised is
// also turned into a TExportError. It has to use the parameter fileName, because the members are
// already destroyed when a constructor's handler runs and name_ can't be read there.
TExportFile::TExportFile(const std::string& fileName) try : file_(fileName), name_(fileName) {
} catch (const lettering::TSaveError& error) {
    throw TExportError(fileName, error);
}

// Rethrows a failed save as TExportError with the file's name, so that callers of the exporters
// have one error type to catch while the original error stays available through SaveError().
void TExportFile::Write(std::string_view bytes) {
    try {
        file_.Write(bytes);
    } catch (const lettering::TSaveError& error) {
        throw TExportError(name_, error);
    }
}

void TExportFile::Commit() {
    try {
        file_.Commit();
    } catch (const lettering::TSaveError& error) {
        throw TExportError(name_, error);
    }
}

// Gives both kinds of target the same sink_. For a file name the lambda holds a plain pointer to
// the TExportFile that file_ owns, so sink_ must not be called once file_ has been reset; for a
// caller's sink file_ stays empty.
TTextExporter::TTextExporter(TExportTarget target) {
    if (std::string* fileName = std::get_if<std::string>(&target)) {
        file_ = std::make_unique<TExportFile>(*fileName);
        sink_ = [file = file_.get()](std::string_view bytes) { file->Write(bytes); };
    } else {
        sink_ = std::move(std::get<TExportSink>(target));
    }
}

namespace {

using lettering::TColourRun;
using lettering::TRGB;

class TxtExporter : public TTextExporter {
public:
    TxtExporter(const TPlainTextForm& form, TExportTarget target)
        : TTextExporter(std::move(target)), form_(form) {}
    void Begin(const TExportShape&) override {}
    void Row(std::u32string_view text, const std::vector<TColourRun>&) override {
        if (form_.Windows1252) {
            line_.assign(text);
            lettering::EncodeCp1252(line_, encoded_);
            bytes_ += encoded_;
        } else {
            bytes_ += Utf8(text);
        }
        // Each row gets its line end, the last one included, unlike the HTML and RTF rows, where
        // the separator goes in front of the next row.
        bytes_ += form_.LineEnd;
        Flush();
    }

private:
    TPlainTextForm form_;
    lettering::Text line_;
    std::string encoded_;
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
    HtmlExporter(const THtmlFrame& frame, TExportTarget target)
        : TTextExporter(std::move(target)), frame_(frame) {}
    // Nothing is flushed here, so the opening waits in bytes_ ahead of the first row.
    void Begin(const TExportShape&) override { bytes_ = frame_.Opening; }
    void Row(std::u32string_view text, const std::vector<TColourRun>& runs) override {
        // The separator comes before the row, so none trails the last one: three rows give
        // PageOpening, row, LineEnd, row, LineEnd, row.
        bytes_ += rows_++ == 0 ? frame_.PageOpening : frame_.LineEnd;
        line_.clear();
        lettering::AppendHtmlRuns(line_, text, runs);
        bytes_ += Utf8(line_);
        Flush();
    }
    void Finish() override {
        // PageOpening is written only with the first row, so an export without rows must leave out
        // PageClosing too. The closing parts have to be in bytes_ before the base class finishes.
        if (rows_ > 0) bytes_ += frame_.PageClosing;
        bytes_ += frame_.Closing;
        TTextExporter::Finish();
    }

private:
    THtmlFrame frame_;
    lettering::Text line_;
    size_t rows_ = 0;
};

// RTF: the colours in the table the header lists, the text in RTF's escapes.
class RtfExporter : public TTextExporter {
public:
    RtfExporter(const TRtfLook& look, TExportTarget target)
        : TTextExporter(std::move(target)), look_(look) {}
    // Opens the RTF group that Finish closes and writes the whole colour table, since RTF needs it
    // before the text. The entries numbered here are the ones Row looks up later.
    void Begin(const TExportShape& shape) override {
        bytes_ = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 ";
        AppendEscaped(look_.FontName);
        bytes_ += ";}}";
        std::string table;
        const auto add = [this, &table](const TRGB& rgb) {
            // A repeated colour is skipped, which keeps the numbers in step with the table. Entry
            // 0 is the empty one made by the semicolon right after \colortbl, so real colours
            // start at 1: with a black foreground and the colours red and black, black is 1 and
            // red is 2.
            if (index_.count(Packed(rgb))) return;
            index_[Packed(rgb)] = static_cast<int>(index_.size()) + 1;
            table += "\\red" + std::to_string(rgb.Red) + "\\green" + std::to_string(rgb.Green) +
                     "\\blue" + std::to_string(rgb.Blue) + ';';
        };
        if (look_.Foreground) add(*look_.Foreground);
        for (const TRGB& rgb : shape.Colours) add(rgb);
        if (!table.empty()) bytes_ += "\r\n{\\colortbl;" + table + '}';
        bytes_ += "\r\n\\uc1\\pard\\plain\\f0\\fs" + std::to_string(look_.PointSize * 2);
        if (look_.Bold) bytes_ += "\\b";
        // The space ends the last control word; without it the first letters of the text could be
        // read as part of that word.
        bytes_ += ' ';
        // The foreground was added first, so it is entry 1; without one, text outside the runs
        // takes the default entry 0.
        plain_ = look_.Foreground ? 1 : 0;
    }
    void Row(std::u32string_view text, const std::vector<TColourRun>& runs) override {
        if (rows_++ > 0) bytes_ += "\\par\r\n";
        size_t done = 0;
        for (const TColourRun& run : runs) {
            // Runs are clipped to the text, and one that is empty or starts before done is skipped
            // whole, so no character is written twice. With ten characters and runs 2 to 4 and 4
            // to 7, the second is dropped and characters 5 to 9 come out plain.
            const size_t start = std::min(run.Start, text.size());
            const size_t end = std::min(start + run.Length, text.size());
            if (start < done || start >= end) continue;
            if (start > done) {
                SetColour(plain_);
                AppendEscaped(text.substr(done, start - done));
            }
            const auto found = index_.find(Packed(run.Color));
            // A colour that was not in shape.Colours has no entry, and the table is already
            // written, so its run falls back to the plain colour.
            SetColour(found == index_.end() ? plain_ : found->second);
            AppendEscaped(text.substr(start, end - start));
            done = end;
        }
        // Writes what follows the last run, which is the whole row when there are no runs.
        if (done < text.size()) {
            SetColour(plain_);
            AppendEscaped(text.substr(done));
        }
        Flush();
    }
    void Finish() override {
        bytes_ += "}\r\n";
        TTextExporter::Finish();
    }

private:
    static uint32_t Packed(const TRGB& rgb) {
        return static_cast<uint32_t>(rgb.Red) << 16 | static_cast<uint32_t>(rgb.Green) << 8 |
               rgb.Blue;
    }
    void SetColour(int entry) {
        // The colour carries on across \par, so current_ is kept from row to row and \cf is
        // written only on a change.
        if (entry == current_) return;
        bytes_ += "\\cf" + std::to_string(entry) + ' ';
        current_ = entry;
    }
    void AppendEscaped(std::u32string_view text) {
        for (const char32_t c : text) {
            if (c == U'\\' || c == U'{' || c == U'}') {
                bytes_ += '\\';
                bytes_ += static_cast<char>(c);
            } else if (c == U'\t') {
                bytes_ += "\\tab ";
            } else if (c >= 0x20 && c < 0x7F) {
                bytes_ += static_cast<char>(c);
            } else if (lettering::EncodeCp1252(lettering::Text(1, c), byte_)) {
                static const char digits[] = "0123456789abcdef";
                // The cast to unsigned keeps the shift from giving a negative index where char is
                // signed. For é, byte 0xE9, the digits at 14 and 9 give \'e9.
                const auto value = static_cast<unsigned char>(byte_[0]);
                bytes_ += "\\'";
                bytes_ += digits[value >> 4];
                bytes_ += digits[value & 15];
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
    TRtfLook look_;
    std::string byte_;
    std::map<uint32_t, int> index_;
    int plain_ = 0;    // the entry of characters outside the runs
    int current_ = 0;  // the entry the text is in now
    size_t rows_ = 0;
};

// The lines of a head or tail the engine ends with CR LF, ended with LF.
std::string WithLineFeeds(const lettering::Text& text) {
    std::string bytes = Utf8(text);
    std::erase(bytes, '\r');
    return bytes;
}

}  // namespace

// The pre element opens in Opening and closes in Closing, so it is there even without rows, and
// PageOpening and PageClosing stay empty. The font family is escaped because it lands inside the
// quoted style attribute.
THtmlFrame HtmlFrameOf(const TTextLook& look) {
    std::string style =
        "font-family: " +
        Utf8(lettering::EscapeHtml(lettering::CssFontFamily(look.FontFamily), true)) +
        "; font-size: " + std::to_string(look.FontSize) + "pt; color: " + HexOf(look.Foreground) +
        ";";
    if (look.Background) style += " background-color: " + HexOf(*look.Background) + ";";
    THtmlFrame frame;
    frame.Opening = WithLineFeeds(lettering::HtmlDocumentHead(U"Glyfor Classic")) +
                    "<pre style=\"" + style + "\">";
    frame.LineEnd = "\n";
    frame.Closing = "</pre>\n" + WithLineFeeds(lettering::HtmlDocumentTail());
    return frame;
}

// Keeps the engine's CR LF, and so joins the rows with CR LF as well. The page's own opening and
// closing are kept apart from the head and tail, so that they appear only when there are rows.
THtmlFrame HtmlFrameOf(const lettering::THtmlPage& page, const lettering::Text& title) {
    THtmlFrame frame;
    frame.Opening = Utf8(lettering::HtmlDocumentHead(title));
    frame.PageOpening = Utf8(lettering::HtmlPageOpening(page, {}, false));
    frame.LineEnd = "\r\n";
    frame.PageClosing = Utf8(lettering::HtmlPageClosing(page));
    frame.Closing = Utf8(lettering::HtmlDocumentTail());
    return frame;
}

std::unique_ptr<TRowExporter> MakeRtfExporter(const TRtfLook& look, TExportTarget target) {
    return std::make_unique<RtfExporter>(look, std::move(target));
}

std::unique_ptr<TRowExporter> MakeHtmlExporter(const THtmlFrame& frame, TExportTarget target) {
    return std::make_unique<HtmlExporter>(frame, std::move(target));
}

std::unique_ptr<TRowExporter> MakePlainTextExporter(const TPlainTextForm& form,
                                                    TExportTarget target) {
    return std::make_unique<TxtExporter>(form, std::move(target));
}

std::unique_ptr<TRowExporter> MakeTextExporter(TExportFormat format, const std::string& fileName,
                                               const TTextLook& look) {
    switch (format) {
        case TExportFormat::Html:
            return MakeHtmlExporter(HtmlFrameOf(look), fileName);
        case TExportFormat::Ansi:
            return std::make_unique<AnsiExporter>(fileName);
        case TExportFormat::Txt:
            return MakePlainTextExporter({}, fileName);
        case TExportFormat::Rtf:
            return MakeRtfExporter({look.FontFamily, look.FontSize, false, look.Foreground},
                                   fileName);
        // The picture formats are not made here: the caller gets a null pointer and must check for
        // it.
        case TExportFormat::Png:
        case TExportFormat::Svg:
        case TExportFormat::Pdf:
            break;
    }
    return nullptr;
}

}  // namespace exporting
