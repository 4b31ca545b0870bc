// The exports that are text (HTML, terminal colours, plain text, RTF), free of Qt so that the
// command line writes them itself; and the file and text helpers the picture exports share.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "HtmlPage.h"
#include "RowExporter.h"
#include "SafeSave.h"
#include "Text.h"

namespace exporting {

// How the texts look, as far as a text can say.
struct TTextLook {
    lettering::Text FontFamily = U"monospace";
    int FontSize = 16;  // points
    std::optional<lettering::TRGB> Background = lettering::TRGB{255, 255, 255};  // none: none
    lettering::TRGB Foreground;  // for rows without colour runs
};

// The exporter of a text format; nothing for PNG, SVG and PDF, which need fonts.
std::unique_ptr<TRowExporter> MakeTextExporter(TExportFormat format, const std::string& fileName,
                                               const TTextLook& look);

// Where a text export's bytes go as they are made: a file through the checked save routine, or a
// sink (which raises to stop the export).
using TExportSink = std::function<void(std::string_view bytes)>;
using TExportTarget = std::variant<std::string, TExportSink>;

// RTF in one font, lines separated by \par and CR LF. Characters RTF reserves are escaped, other
// ASCII is written as it is, characters of Windows-1252 as \'hh, any other as \uN? (UTF-16 units,
// N signed). The colour table lists the foreground, when there is one, then the shape's colours;
// it is left out when it would be empty. Characters outside the runs take the foreground, or the
// reader's own colour.
struct TRtfLook {
    lettering::Text FontName = U"monospace";
    int PointSize = 16;
    bool Bold = false;
    std::optional<lettering::TRGB> Foreground;
};
std::unique_ptr<TRowExporter> MakeRtfExporter(const TRtfLook& look, TExportTarget target);

// An HTML page in UTF-8: the document's head, the page's opening before the first row (when
// there is one), the rows (escaped, one span a run of one colour, see AppendHtmlRuns) with a line
// end between two, the page's closing after the last row, the document's end.
struct THtmlFrame {
    std::string Opening;
    std::string PageOpening;
    std::string LineEnd;
    std::string PageClosing;
    std::string Closing;
};
// The page of an export: the rows in a pre element in the look's font and colours, lines ended
// with LF.
THtmlFrame HtmlFrameOf(const TTextLook& look);
// The page the page settings lay out, as the engine lays it out, lines ended with CR LF.
THtmlFrame HtmlFrameOf(const lettering::THtmlPage& page, const lettering::Text& title);
std::unique_ptr<TRowExporter> MakeHtmlExporter(const THtmlFrame& frame, TExportTarget target);

// Plain text: every row followed by the line end, in UTF-8 or in Windows-1252 (which the caller
// makes sure holds every character).
struct TPlainTextForm {
    std::string LineEnd = "\n";
    bool Windows1252 = false;
};
std::unique_ptr<TRowExporter> MakePlainTextExporter(const TPlainTextForm& form,
                                                    TExportTarget target);

std::string Utf8(std::u32string_view text);
std::string HexOf(const lettering::TRGB& rgb);  // #RRGGBB, upper case

// The file being written, its failures as export errors.
class TExportFile {
public:
    explicit TExportFile(const std::string& fileName);
    void Write(std::string_view bytes);
    void Commit();

private:
    lettering::TSafeFile file_;
    std::string name_;
};

// Text written in blocks of 64 KiB.
class TTextExporter : public TRowExporter {
public:
    explicit TTextExporter(TExportTarget target);
    void Finish() override {
        Flush(true);
        if (file_) file_->Commit();
    }

protected:
    void Flush(bool always = false) {
        if (!always && bytes_.size() < (1u << 16)) return;
        sink_(bytes_);
        bytes_.clear();
    }
    std::string bytes_;

private:
    std::unique_ptr<TExportFile> file_;  // when the target is a file
    TExportSink sink_;
};

}  // namespace exporting
