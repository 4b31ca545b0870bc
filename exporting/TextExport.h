// The exports that are text (HTML, terminal colours, plain text, RTF), free of Qt so that the
// command line writes them itself; and the file and text helpers the picture exports share.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
    explicit TTextExporter(const std::string& fileName) : out_(fileName) {}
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
    TExportFile out_;
};

}  // namespace exporting
