// What a lettering run needs besides the engine: how it ended, how it reports progress and is
// cancelled, where a streamed run hands its rows, and where it reads its codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "Text.h"

namespace lettering {

// How a lettering run ended. Done also covers a text that letters to nothing.
enum class TRunStatus {
    Done,
    Cancelled,             // the progress callback answered false
    NoFont,                // no font is loaded
    NoFallbackCharacter,   // a code the font lacks, and slot 0 (the fallback) is empty too
    OverlapAboveFirstRow,  // the vertical overlap reaches above the first row of the text
    OutOfMemory,
    OutputFailed,  // the row sink answered false
};

// One English sentence for a status, for messages ("" for Done).
const char* RunStatusMessage(TRunStatus status);

// Called during a run on the thread that runs it, about every 16,384 input characters, with the
// characters done and in all (0 in all when the source cannot tell). Answer false to cancel: the
// run then stops at once with TRunStatus::Cancelled.
using TRunProgress = std::function<bool(size_t done, size_t total)>;

// A finished row of a streamed run: Indent blanks, the Cells (UTF-8, hardblanks and opacity
// characters already blanks, no line end), then Padding blanks.
struct TFinishedRow {
    size_t Indent = 0;
    std::string_view Cells;
    size_t Padding = 0;
};

// Receives the rows of a streamed run from top to bottom, each once and final. The view is valid
// only during the call. Answer false to stop the run (TRunStatus::OutputFailed), e.g. when the
// output cannot be written.
class TRowSink {
public:
    virtual ~TRowSink() = default;
    virtual bool PutRow(const TFinishedRow& row) = 0;
};

// The character codes of a streamed run, 13 ending each input line, given in pieces. A run reads
// its source twice (Rewind between): the rows are padded to the widest row of the whole text,
// which only the end of the text tells.
class TCodeSource {
public:
    virtual ~TCodeSource() = default;
    // Up to max codes into codes; 0 at the end.
    virtual size_t Read(int32_t* codes, size_t max) = 0;
    virtual void Rewind() = 0;
    // About how many codes the source gives, for progress; 0 when unknown.
    virtual size_t Size() const = 0;
};

// Codes from an array, as LetterCodes takes them. The array must outlive the source.
class TCodeArraySource : public TCodeSource {
public:
    explicit TCodeArraySource(const std::vector<int32_t>& codes) : FCodes(codes) {}
    size_t Read(int32_t* codes, size_t max) override;
    void Rewind() override { FNext = 0; }
    size_t Size() const override { return FCodes.size(); }

private:
    const std::vector<int32_t>& FCodes;
    size_t FNext = 0;
};

// Codes from a UTF-8 text, line by line as LetterText turns a text into codes (bytes that are not
// UTF-8 count as Latin-1; lines without a visible character become empty lines; nothing at all
// for a text without one). The bytes must outlive the source; they are never copied.
class TUtf8TextSource : public TCodeSource {
public:
    // The hardblank of the font the text is lettered with: it decides what is visible.
    TUtf8TextSource(std::string_view bytes, char32_t hardblank);
    size_t Read(int32_t* codes, size_t max) override;
    void Rewind() override;
    size_t Size() const override { return FBytes.size(); }

private:
    bool LineIsVisible(size_t begin, size_t end) const;

    std::string_view FBytes;
    char32_t FHardblank;
    bool FAnything = false;  // false: the text letters to nothing
    size_t FNext = 0;        // the next byte to read
    size_t FLineEnd = 0;     // the end of the line being read, when FInLine
    size_t FAfterLine = 0;   // where the line after it begins
    bool FInLine = false;
    bool FVisibleSeen = false;
    int FPendingEnds = 0;  // line ends (13) still to give
};

}  // namespace lettering
