// Lettering runs: a whole text lettered into one result, or streamed row by row to a sink. A run
// works on its own copies of the settings and its own working rows, so that it can go on on any
// thread; it reads the font store and changes nothing in the engine.
#include "LetteringRun.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>

#include "BldEngine.h"
#include "CellRow.h"
#include "LaneSteps.h"
#include "LayoutCore.h"
#include "RowRoom.h"
#include "TextUtil.h"

namespace lettering {

namespace {

using layout::kBlank;
using layout::TRules;

constexpr int32_t kLineEnd = 13;
constexpr size_t kMaxPadding = 255;
constexpr int kMaxOverlap = 20;
constexpr size_t kProgressEvery = 16384;

// A run that cannot go on.
struct TRunFailure {
    TRunStatus Status;
};
// A streamed run whose stacking needed rows it had already handed on; the run is made again
// holding every row.
struct TReachBack {};

// Runs body, a run or a part of one, turning its failures into a status.
template <class Body>
TRunStatus Guarded(Body&& body) {
    try {
        return body();
    } catch (const TRunFailure& failure) {
        return failure.Status;
    } catch (const std::bad_alloc&) {
        return TRunStatus::OutOfMemory;
    } catch (const std::length_error&) {
        return TRunStatus::OutOfMemory;
    }
}

// ---- Where the finished rows of a run go ----

template <class Cell>
class TCellSink {
public:
    virtual ~TCellSink() = default;
    // Room for what is coming, when the whole result is known.
    virtual void Reserve(size_t /*cells*/) {}
    // A row, then padding blanks. Its hardblanks and opacity characters are blanks already unless
    // the sink turns them to blanks itself (HidesCells).
    virtual bool Put(const Cell* cells, size_t count, size_t padding) = 0;
    virtual bool HidesCells() const { return false; }
};

// The rows end to end in one text, each ended by CR LF: the result of LetterCodes. The whole
// result is known before the first row comes. With one-byte cells the rows are first laid out in
// bytes, and the text is made from them in one go: made its size first, the text would be filled
// twice, once with zeros.
template <class Cell>
class TTextSink : public TCellSink<Cell> {
public:
    TTextSink(Text& text, const layout::TCellPalette* palette)
        : FText(text), FPalette(palette) {}
    void Reserve(size_t cells) override {
        if constexpr (sizeof(Cell) == 1)
            FBytes.reserve(cells);
        else
            FText.resize(cells);
    }
    bool Put(const Cell* cells, size_t count, size_t padding) override {
        Cell* out;
        if constexpr (sizeof(Cell) == 1) {
            out = FBytes.data() + FBytes.size();
            FBytes.set_size(FBytes.size() + count + padding + 2);
        } else {
            out = FText.data() + FAt;
            FAt += count + padding + 2;
        }
        std::copy_n(cells, count, out);
        std::fill_n(out + count, padding, static_cast<Cell>(kBlank));
        out[count + padding] = static_cast<Cell>(U'\r');
        out[count + padding + 1] = static_cast<Cell>(U'\n');
        return true;
    }
    void Finish() {
        if constexpr (sizeof(Cell) == 1) {
            Text text(FBytes.data(), FBytes.data() + FBytes.size());
            if (FPalette)
                for (char32_t& c : text) c = FPalette->Back[c & 0xFF];
            FText.swap(text);
        }
    }

private:
    Text& FText;
    const layout::TCellPalette* FPalette;
    TCellRow<Cell> FBytes;
    size_t FAt = 0;
};

// The first pass of a streamed run keeps no row; it only learns where the leftmost visible column
// of the result lies, which a margin needs. The rows come unpadded; blank rows count with the
// length padding gives them, once the widest row is known.
template <class Cell>
class TMeasureSink : public TCellSink<Cell> {
public:
    bool Put(const Cell* cells, size_t count, size_t) override {
        for (size_t i = 0; i < count; ++i) {
            if (cells[i] != static_cast<Cell>(kBlank)) {
                FFirstVisible = std::min(FFirstVisible, i + 1);
                return true;
            }
        }
        FShortestBlank = std::min(FShortestBlank, count);
        return true;
    }
    // The leftmost visible column of the result as AddMargin finds it: the smallest first
    // non-blank position of its lines that are not empty (a blank line counts with its length).
    size_t Leftmost(size_t widest) const {
        size_t leftmost = FFirstVisible;
        if (FShortestBlank != SIZE_MAX) {
            const size_t padded =
                FShortestBlank < widest
                    ? FShortestBlank + std::min(widest - FShortestBlank, kMaxPadding)
                    : FShortestBlank;
            if (padded > 0) leftmost = std::min(leftmost, padded);
        }
        return leftmost == SIZE_MAX ? 0 : leftmost;
    }

private:
    size_t FFirstVisible = SIZE_MAX;
    size_t FShortestBlank = SIZE_MAX;
};

// Sixteen one-byte cells as a vector.
using TBytes16 [[gnu::vector_size(16)]] = uint8_t;

inline TBytes16 Load16(const void* at) {
    TBytes16 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
inline void Store16(void* at, TBytes16 v) { std::memcpy(at, &v, sizeof v); }
// Whether every lane of a comparison's answer is set.
inline bool AllSet(TBytes16 answer) {
    uint64_t halves[2];
    std::memcpy(halves, &answer, sizeof halves);
    return (halves[0] & halves[1]) == ~uint64_t{0};
}

#if defined(__x86_64__)
// Cells below 128 copied with the hidden ones as blanks, 32 at a time, the last 32 again where
// the count is no multiple of 32 (at least 32 cells); with one character to hide or two.
template <bool kTwo>
[[gnu::target("avx2")]] void CopyAscii32(const char8_t* cells, size_t count, char* out,
                                         uint8_t hardblank, uint8_t opacity) {
    using TBytes32 [[gnu::vector_size(32)]] = uint8_t;
    const TBytes32 hardblanks = TBytes32{} + hardblank, opacities = TBytes32{} + opacity,
                   blanks = TBytes32{} + static_cast<uint8_t>(kBlank);
    const auto copy = [&](size_t at) {
        TBytes32 v;
        std::memcpy(&v, cells + at, sizeof v);
        TBytes32 hide = v == hardblanks;
        if constexpr (kTwo) hide |= v == opacities;
        v ^= (v ^ blanks) & hide;
        std::memcpy(out + at, &v, sizeof v);
    };
    for (size_t i = 0; i + 32 < count; i += 32) copy(i);
    copy(count - 32);
}
#endif

// A character of the rules as a cell: one no cell can hold stands for the blank, which turning to
// a blank leaves.
template <class Cell>
Cell AsCell(char32_t c) {
    return sizeof(Cell) == 1 && c >= 256 ? static_cast<Cell>(kBlank) : static_cast<Cell>(c);
}

// Turns the cells of a finished row into the bytes written, hardblanks and opacity characters
// becoming blanks on the way, in one pass: cells of ASCII 16 at a time, other cells of one byte
// through a table of their ready UTF-8 bytes (what the codes of a font drawn beyond ASCII stand
// for among them), cells of four bytes one by one.
template <class Cell>
class TRowWriter {
public:
    // Past the bytes it writes, a writer may store up to this many more.
    static constexpr size_t kSlack = 16;

    TRowWriter(const TRules& rules, bool asciiCells)
        : FHardblank(AsCell<Cell>(rules.Hardblank)), FOpacity(AsCell<Cell>(rules.Opacity)),
          FAscii(asciiCells && !rules.Palette) {
        if constexpr (sizeof(Cell) == 1) {
            if (FAscii) {
                // An opacity character beyond ASCII is in no cell: only the hardblank is hidden.
                if (static_cast<uint8_t>(FOpacity) >= 128) FOpacity = FHardblank;
#if defined(__x86_64__)
                // As the steps on all rows at once, and turned off with them for the tests.
                FWide = layout::LaneStepsAvailable();
#endif
                return;
            }
            FMostPerCell = 1;
            for (size_t code = 0; code < 256; ++code) {
                const auto cell = static_cast<Cell>(code);
                char32_t c =
                    rules.Palette ? rules.Palette->Back[code] : static_cast<char32_t>(code);
                if (code > 32 && code < 127 && c != code) FPrintableAsThemselves = false;
                if (cell == FHardblank || cell == FOpacity) c = kBlank;
                char bytes[8] = {};
                const auto length = static_cast<uint64_t>(PutUtf8(c, bytes) - bytes);
                FMostPerCell = std::max<size_t>(FMostPerCell, length);
                uint64_t entry;
                std::memcpy(&entry, bytes, sizeof entry);
                FBytes[code] = entry | length << 32;
            }
        } else {
            FMostPerCell = 4;
        }
    }

    // The most bytes count cells take, with the writer's slack.
    size_t MostBytes(size_t count) const { return count * FMostPerCell + kSlack; }

    char* Write(const Cell* cells, size_t count, char* out) const {
        if constexpr (sizeof(Cell) == 1) {
            if (FAscii) return CopyAscii(cells, count, out);
            const THidden h = Hidden();
            size_t i = 0;
            for (; i + 16 <= count; i += 16) {
                // Sixteen cells of printable ASCII are themselves (but hidden ones), as in an
                // ASCII font, unless codes among them stand for others; other cells take their
                // bytes from the table.
                const TBytes16 v = Load16(cells + i);
                if (FPrintableAsThemselves && AllSet((v > 31) & (v < 127))) {
                    Store16(out, Hide(v, h));
                    out += 16;
                    continue;
                }
                for (size_t k = 0; k < 16; ++k) out = PutCoded(cells[i + k], out);
            }
            for (; i < count; ++i) out = PutCoded(cells[i], out);
            return out;
        } else {
            for (size_t i = 0; i < count; ++i) {
                const Cell c = cells[i];
                out = PutUtf8(c == FHardblank || c == FOpacity ? kBlank : static_cast<char32_t>(c),
                              out);
            }
            return out;
        }
    }

private:
    // The cells to hide, and the blank, in every lane: taken into locals before a loop, since
    // the bytes it stores might otherwise be this object's for all the compiler knows.
    struct THidden {
        TBytes16 Hardblanks, Opacities, Blanks;
    };
    THidden Hidden() const {
        return {TBytes16{} + static_cast<uint8_t>(FHardblank),
                TBytes16{} + static_cast<uint8_t>(FOpacity),
                TBytes16{} + static_cast<uint8_t>(kBlank)};
    }
    static TBytes16 Hide(TBytes16 v, const THidden& h) {
        const TBytes16 hide = (v == h.Hardblanks) | (v == h.Opacities);
        return v ^ ((v ^ h.Blanks) & hide);
    }
    // Cells below 128 copied as they are, hidden ones as blanks: 16 at a time, the last 16 of a
    // row again where the row is no multiple of 16 (writing the same bytes twice).
    char* CopyAscii(const Cell* cells, size_t count, char* out) const {
        const Cell hardblank = FHardblank, opacity = FOpacity;
        if (count < 16) {
            for (size_t i = 0; i < count; ++i) {
                const Cell c = cells[i];
                out[i] = static_cast<char>(c == hardblank || c == opacity ? kBlank : c);
            }
            return out + count;
        }
#if defined(__x86_64__)
        if (FWide && count >= 32) {
            const auto hardblank8 = static_cast<uint8_t>(hardblank);
            const auto opacity8 = static_cast<uint8_t>(opacity);
            if (hardblank == opacity)
                CopyAscii32<false>(cells, count, out, hardblank8, opacity8);
            else
                CopyAscii32<true>(cells, count, out, hardblank8, opacity8);
            return out + count;
        }
#endif
        const THidden h = Hidden();
        for (size_t i = 0; i + 16 < count; i += 16) Store16(out + i, Hide(Load16(cells + i), h));
        Store16(out + count - 16, Hide(Load16(cells + count - 16), h));
        return out + count;
    }
    // Four bytes stored whatever the length, as many kept as the character takes.
    char* PutCoded(Cell c, char* out) const {
        const uint64_t entry = FBytes[static_cast<uint8_t>(c)];
        std::memcpy(out, &entry, 4);
        return out + (entry >> 32);
    }

    Cell FHardblank;
    Cell FOpacity;
    bool FAscii;
    bool FWide = false;  // 32 ASCII cells at a time
    bool FPrintableAsThemselves = true;  // no code from 33 to 126 stands for another character
    size_t FMostPerCell = 1;
    // For each one-byte cell its UTF-8 bytes as they lie in memory, the count above them.
    uint64_t FBytes[sizeof(Cell) == 1 ? 256 : 1] = {};
};

inline char* PutBlanks(char* out, size_t count) {
    std::memset(out, ' ', count);
    return out + count;
}

// The second pass hands each row to the caller's sink as UTF-8, moved to the margin: written
// into the sink's own buffer when it lends room, so that the cells are read once on the way out.
template <class Cell>
class TStreamSink : public TCellSink<Cell> {
public:
    TStreamSink(TRowSink& sink, const TRules& rules, bool asciiCells, size_t cut, size_t indent)
        : FSink(sink), FRoom(dynamic_cast<TRowRoom*>(&sink)), FWriter(rules, asciiCells),
          FCut(cut), FIndent(indent) {}
    bool HidesCells() const override { return true; }
    bool Put(const Cell* cells, size_t count, size_t padding) override {
        if (FCut <= count) {
            cells += FCut;
            count -= FCut;
        } else {
            padding -= std::min(FCut - count, padding);
            count = 0;
        }
        if (char* out = FRoom ? FRoom->RowRoom(FIndent + FWriter.MostBytes(count) + padding)
                              : nullptr) {
            out = PutBlanks(out, FIndent);
            out = FWriter.Write(cells, count, out);
            return FRoom->RowWritten(PutBlanks(out, padding));
        }
        // A buffer kept from row to row.
        const size_t most = FWriter.MostBytes(count);
        if (FBytes.size() < most) FBytes.resize(most);
        char* end = FWriter.Write(cells, count, FBytes.data());
        TFinishedRow row;
        row.Indent = FIndent;
        row.Cells = std::string_view(FBytes.data(), static_cast<size_t>(end - FBytes.data()));
        row.Padding = padding;
        return FSink.PutRow(row);
    }

private:
    TRowSink& FSink;
    TRowRoom* FRoom;  // the sink's, when it lends room
    TRowWriter<Cell> FWriter;
    size_t FCut;
    size_t FIndent;
    std::string FBytes;
};

// ---- Stacking the big lines ----

// Ascending row numbers with a property, the ones before the first row still held dropped but
// the last of them remembered.
class TRowList {
public:
    void Push(size_t row) { FRows.push_back(row); }
    // Forgets the rows from count on.
    void Truncate(size_t count) {
        while (FRows.size() > FFront && FRows.back() >= count) FRows.pop_back();
    }
    void DropBelow(size_t row) {
        while (FFront < FRows.size() && FRows[FFront] < row) FDropped = FRows[FFront++];
        if (FFront > 4096 && FFront * 2 > FRows.size()) {
            FRows.erase(FRows.begin(), FRows.begin() + static_cast<std::ptrdiff_t>(FFront));
            FFront = 0;
        }
    }
    std::optional<size_t> Last() const {
        if (FRows.size() > FFront) return FRows.back();
        return FDropped;
    }

private:
    std::vector<size_t> FRows;
    size_t FFront = 0;
    std::optional<size_t> FDropped;
};

// The stacked rows of the text, the big lines and empty input lines arriving from top to bottom.
// Rows are numbered from the top of the text. A join only changes the rows from a few rows above
// the last visible one, and finishing only drops the rows after the last that shows a character:
// the rows above both are final, and a streaming run hands them on as soon as they are (rows
// before FHanded are gone).
template <class Cell>
class TRowStack {
public:
    TRowStack(const TRules& rules, TCellSink<Cell>& sink, std::optional<size_t> widest,
              bool handEarly)
        : FRules(rules), FSink(sink), FSinkHides(sink.HidesCells()), FKnownWidest(widest),
          FHandEarly(handEarly) {
        const int spring = rules.Fitting ? 0 : rules.VerticalSpring;
        FReach = spring < 0 && spring >= -kMaxOverlap ? static_cast<size_t>(-spring) : 0;
    }

    size_t Widest() const { return FWidest; }

    void AddEmptyLine() {
        // An empty input line right after a big line replaces that line's blank rows under its
        // last visible row; no vertical spring applies.
        if (FSeparatorPending && RowCount() > 0) Truncate(LastVisibleRow() + 1);
        FSeparatorPending = false;
        Append(nullptr, 0);
        HandOn();
    }

    // Takes the rows over, leaving empty rows with room in their place.
    void AddBigLine(std::vector<TCellRow<Cell>>& lower) {
        for (const auto& row : lower) FWidest = std::max(FWidest, row.size());
        if (FSeparatorPending && RowCount() > 0)
            Join(lower);
        else
            for (auto& row : lower) AppendMoved(row);
        FSeparatorPending = true;
        HandOn();
    }

    // The rows down to the last one that shows a character, padded to the widest row of the big
    // lines (when padding), to the sink.
    bool Finish(bool pad) {
        const auto last = FReallyVisible.Last();
        const size_t kept = last ? *last + 1 : 0;
        if (kept < FHanded) throw TReachBack();
        const size_t widest = FKnownWidest.value_or(FWidest);
        size_t cells = 0;
        for (size_t r = FHanded; r < kept; ++r) {
            const size_t size = Row(r).size();
            cells += size + (pad ? Padding(size, widest) : 0) + 2;
        }
        FSink.Reserve(cells);
        return HandRows(kept, pad ? std::optional<size_t>(widest) : std::nullopt);
    }

    bool SinkFailed() const { return FSinkFailed; }

private:
    size_t RowCount() const { return FHanded + FRows.size(); }
    TCellRow<Cell>& Row(size_t r) {
        if (r < FHanded) throw TReachBack();
        return FRows[r - FHanded];
    }

    static size_t Padding(size_t size, size_t widest) {
        return size < widest ? std::min(widest - size, kMaxPadding) : 0;
    }

    bool HasVisibleChar(const Cell* cells, size_t count) const {
        // Without the blanks, pairs of hardblanks merged once, the row must be more than one
        // hardblank: so any other character counts, and three hardblanks or more do.
        int hardblanks = 0;
        for (size_t i = 0; i < count; ++i) {
            const char32_t c = static_cast<char32_t>(cells[i]);
            if (c == kBlank) continue;
            if (c != FRules.Hardblank || ++hardblanks >= 3) return true;
        }
        return false;
    }
    bool ShowsCharacter(const Cell* cells, size_t count) const {
        for (size_t i = 0; i < count; ++i) {
            const char32_t c = static_cast<char32_t>(cells[i]);
            if (c != kBlank && c != FRules.Hardblank && c != FRules.Opacity) return true;
        }
        return false;
    }

    void Append(const Cell* cells, size_t count) {
        TCellRow<Cell> row = Spare();
        row.append(cells, count);
        Append(std::move(row));
    }
    // Takes the row over; the big lines' rows are moved in, never copied.
    void Append(TCellRow<Cell>&& row) {
        const size_t number = RowCount();
        bool visible, shows;
        Look(row.data(), row.size(), visible, shows);
        if (visible) FVisible.Push(number);
        if (shows) FReallyVisible.Push(number);
        FRows.push_back(std::move(row));
    }
    // HasVisibleChar and ShowsCharacter at once. A row that shows a character is visible; one
    // cell of it tells both, which rows of one-byte cells look for 16 cells at a time.
    void Look(const Cell* cells, size_t count, bool& visible, bool& shows) const {
        if constexpr (sizeof(Cell) == 1) {
            const auto blank = static_cast<uint8_t>(kBlank);
            const auto hardblank = static_cast<uint8_t>(AsCell<Cell>(FRules.Hardblank));
            const auto opacity = static_cast<uint8_t>(AsCell<Cell>(FRules.Opacity));
            visible = shows = true;
            bool onlyBlanks = true;
            size_t i = 0;
            for (; i + 16 <= count; i += 16) {
                const TBytes16 v = Load16(cells + i);
                const TBytes16 blanks = v == blank;
                if (AllSet(blanks)) continue;
                if (!AllSet(blanks | (v == hardblank) | (v == opacity))) return;
                onlyBlanks = false;
            }
            for (; i < count; ++i) {
                const auto c = static_cast<uint8_t>(cells[i]);
                if (c == blank) continue;
                if (c != hardblank && c != opacity) return;
                onlyBlanks = false;
            }
            shows = false;
            visible = !onlyBlanks && HasVisibleChar(cells, count);
        } else {
            visible = HasVisibleChar(cells, count);
            shows = ShowsCharacter(cells, count);
        }
    }
    // An empty row, with room from a row gone before when there is one.
    TCellRow<Cell> Spare() {
        if (FSpare.empty()) return TCellRow<Cell>();
        TCellRow<Cell> row = std::move(FSpare.back());
        FSpare.pop_back();
        row.clear();
        return row;
    }
    void Recycle(TCellRow<Cell>&& row) {
        // Small rows are kept for the next big lines; a long one gives its memory back.
        if (FSpare.size() < kSpareRows && row.size() < kSpareCells)
            FSpare.push_back(std::move(row));
    }
    // Moves a row of a big line in, leaving a spare one in its place. A stack that holds every
    // row till the end has hardly any spare ones: it keeps a copy instead, and the row keeps its
    // room for the next big line, which would otherwise grow a row from nothing, again and again.
    void AppendMoved(TCellRow<Cell>& row) {
        TCellRow<Cell> taken = Spare();
        if (FHandEarly) {
            std::swap(taken, row);
        } else {
            taken.reserve(row.size());
            taken.append(row.data(), row.size());
            row.clear();
        }
        Append(std::move(taken));
    }

    void Truncate(size_t count) {
        if (count >= RowCount()) return;
        if (count < FHanded) throw TReachBack();
        while (RowCount() > count) {
            Recycle(std::move(FRows.back()));
            FRows.pop_back();
        }
        FVisible.Truncate(count);
        FReallyVisible.Truncate(count);
    }

    // The last row with a visible character; without one, the second row (the first when there
    // is only one), which keeps the rows above a text that starts with empty lines.
    size_t LastVisibleRow() const {
        if (const auto last = FVisible.Last()) return *last;
        return std::min<size_t>(1, RowCount() - 1);
    }

    void Join(std::vector<TCellRow<Cell>>& lower) {
        const size_t upperEnd = LastVisibleRow();
        const int spring = FRules.Fitting ? 0 : FRules.VerticalSpring;
        const bool mark = FRules.MarkInsertedLines;
        if (spring < 0 && spring >= -kMaxOverlap) {
            // The lower big line cannot overlap by more rows than it has.
            const size_t overlap = std::min<size_t>(-spring, lower.size());
            if (overlap > upperEnd + 1) throw TRunFailure{TRunStatus::OverlapAboveFirstRow};
            const size_t firstUpper = upperEnd + 1 - overlap;
            FMerged.resize(overlap);
            for (size_t i = 0; i < overlap; ++i) {
                const TCellRow<Cell>& upperRow = Row(firstUpper + i);
                const Cell* upper = upperRow.data();
                const size_t upperSize = upperRow.size();
                const Cell* above;
                size_t aboveSize;
                if (i == 0) {
                    const TCellRow<Cell>& last = Row(RowCount() - 1);
                    above = last.data();
                    aboveSize = last.size();
                } else {
                    above = lower[i - 1].data();
                    aboveSize = lower[i - 1].size();
                }
                Merge(upper, upperSize, lower[i].data(), lower[i].size(), above, aboveSize,
                      FMerged[i]);
                if (mark) AppendMark(FMerged[i], static_cast<int>(i + 1));
            }
            Truncate(firstUpper);
            for (size_t i = 0; i < overlap; ++i) AppendMoved(FMerged[i]);
            for (size_t i = overlap; i < lower.size(); ++i) AppendMoved(lower[i]);
        } else {
            Truncate(upperEnd + 1);
            for (int n = std::max(spring, 0); n >= 1; --n) {
                FMark.clear();
                if (mark) AppendMark(FMark, n);
                Append(FMark.data(), FMark.size());
            }
            for (auto& row : lower) AppendMoved(row);
        }
    }

    void Merge(const Cell* upper, size_t upperSize, const Cell* lower, size_t lowerSize,
               const Cell* above, size_t aboveSize, TCellRow<Cell>& merged) const {
        merged.clear();
        if (upperSize >= lowerSize)
            merged.append(upper, upperSize);
        else
            merged.append(lower, lowerSize);
        const size_t common = std::min(upperSize, lowerSize);
        for (size_t c = 0; c < common; ++c) {
            const int64_t a = c < aboveSize ? static_cast<int64_t>(above[c]) : -1;
            merged[c] = static_cast<Cell>(layout::JoinV(FRules, static_cast<char32_t>(upper[c]),
                                                        static_cast<char32_t>(lower[c]), a));
        }
    }

    static void AppendMark(TCellRow<Cell>& row, int n) {
        const std::string mark = " _[" + std::to_string(n) + "]";
        for (char c : mark) row.append(1, static_cast<Cell>(c));
    }

    // Hands on the rows that nothing can change any more.
    void HandOn() {
        if (!FHandEarly) return;
        size_t until = LastVisibleRow() + 1;
        until = until > FReach ? until - FReach : 0;
        const auto really = FReallyVisible.Last();
        until = std::min(until, really ? *really + 1 : 0);
        if (until <= FHanded) return;
        HandRows(until, FKnownWidest);
        FVisible.DropBelow(FHanded);
        FReallyVisible.DropBelow(FHanded);
    }

    // Hands the rows before until to the sink; they leave the stack.
    bool HandRows(size_t until, std::optional<size_t> padTo) {
        while (FHanded < until) {
            TCellRow<Cell>& row = FRows.front();
            if (!FSinkHides) HideCells(row.data(), row.size());
            const bool put =
                FSink.Put(row.data(), row.size(), padTo ? Padding(row.size(), *padTo) : 0);
            Recycle(std::move(row));
            FRows.pop_front();
            ++FHanded;
            if (!put) {
                FSinkFailed = true;
                return false;
            }
        }
        return true;
    }

    // Hardblanks and opacity characters become blanks, 16 bytes of cells at a time: written as
    // vectors, so that every build vectorises it (at -O2 the compiler leaves the plain loop
    // scalar, and it then took a quarter of a run).
    void HideCells(Cell* cells, size_t count) const {
        using Lane = std::conditional_t<sizeof(Cell) == 1, uint8_t, uint32_t>;
        using Vector [[gnu::vector_size(16)]] = Lane;
        constexpr size_t kLanes = sizeof(Vector) / sizeof(Lane);
        const Cell hardblank = AsCell<Cell>(FRules.Hardblank);
        const Cell opacity = AsCell<Cell>(FRules.Opacity);
        const Cell blank = static_cast<Cell>(kBlank);
        const Vector hardblanks = Vector{} + static_cast<Lane>(hardblank);
        const Vector opacities = Vector{} + static_cast<Lane>(opacity);
        const Vector blanks = Vector{} + static_cast<Lane>(blank);
        size_t i = 0;
        for (; i + kLanes <= count; i += kLanes) {
            Vector v;
            std::memcpy(&v, cells + i, sizeof v);
            const Vector hide = (v == hardblanks) | (v == opacities);
            v = (v & ~hide) | (blanks & hide);
            std::memcpy(cells + i, &v, sizeof v);
        }
        for (; i < count; ++i) {
            const Cell c = cells[i];
            cells[i] = c == hardblank || c == opacity ? blank : c;
        }
    }

    const TRules& FRules;
    TCellSink<Cell>& FSink;
    bool FSinkHides;
    std::optional<size_t> FKnownWidest;
    bool FHandEarly;
    size_t FReach = 0;  // how many rows above the last visible one a join may change

    static constexpr size_t kSpareRows = 256;
    static constexpr size_t kSpareCells = 65536;

    std::deque<TCellRow<Cell>> FRows;  // the rows from FHanded on
    std::vector<TCellRow<Cell>> FSpare;
    size_t FHanded = 0;       // the rows before this one are with the sink
    TRowList FVisible;        // rows with a visible character (hardblanks counting)
    TRowList FReallyVisible;  // rows that show a character once finished
    size_t FWidest = 0;
    bool FSeparatorPending = false;
    bool FSinkFailed = false;
    std::vector<TCellRow<Cell>> FMerged;
    TCellRow<Cell> FMark;
};

// ---- One run ----

// The horizontal rule function of a run, one kind for each way the settings make it answer, so
// that the layout is compiled for each: the rules do not change during a run. After a character
// narrower than two columns every pair is left as it is, which TLeaveJoiner answers; the others
// are only asked after wider ones. kSprings: whether it ever answers Spring.
struct TLeaveJoiner {
    static constexpr bool kSprings = false;
    layout::TJoinH operator()(char32_t, char32_t, int) const { return {layout::TJoinH::Leave, 0}; }
};

struct TSpringJoiner {
    static constexpr bool kSprings = true;
    layout::TJoinH operator()(char32_t, char32_t, int) const { return {layout::TJoinH::Spring, 0}; }
};

// A spring outside -1 to 20: a plain overlap showing the visible character.
struct TOverlapJoiner {
    static constexpr bool kSprings = false;
    layout::TJoinH operator()(char32_t left, char32_t right, int) const {
        return {layout::TJoinH::Replace, left == kBlank ? right : left};
    }
};

// Smushing: each pair of ASCII characters is worked out once and then looked up in a table of a
// byte an entry, small enough to stay in the processor's nearest cache. With the spring at -1 the
// rules leave a pair or replace it, never put a spring between.
class TSmushJoiner {
public:
    static constexpr bool kSprings = false;
    explicit TSmushJoiner(const TRules& rules) : FRules(rules) {}
    layout::TJoinH operator()(char32_t left, char32_t right, int previousWidth) const {
        if ((left | right) >= 128) [[unlikely]]
            return layout::JoinH(FRules, left, right, previousWidth);
        return Ascii(FTable.data(), left, right, previousWidth);
    }
    // The same for a run whose cells are all ASCII, so that no pair needs the check. Passed by
    // value, so that the table's address stays at hand.
    struct TAsciiOnly {
        static constexpr bool kSprings = false;
        const TSmushJoiner* Smush;
        const uint8_t* Table;
        [[gnu::always_inline]] layout::TJoinH operator()(char32_t left, char32_t right,
                                                         int previousWidth) const {
            return Smush->Ascii(Table, left, right, previousWidth);
        }
    };
    TAsciiOnly AsciiOnly() const { return {this, FTable.data()}; }
    const uint8_t* Table() const { return FTable.data(); }

private:
    static constexpr uint8_t kUnknown = layout::kTableUnknown, kLeave = layout::kTableLeave,
                             kReplace = layout::kTableReplace;

    [[gnu::always_inline]] layout::TJoinH Ascii(const uint8_t* table, char32_t left, char32_t right,
                                                int previousWidth) const {
        uint8_t entry = table[left * 128 + right];
        if (entry == kUnknown) [[unlikely]]
            entry = Learn(left, right, previousWidth);
        // kLeave and kReplace entries only (see kSprings), read without a branch.
        static_assert(layout::TJoinH::Leave == 0 && layout::TJoinH::Replace == 1 && kLeave < 0x80);
        return {static_cast<layout::TJoinH::TKind>(entry >> 7),
                static_cast<char32_t>(entry & 0x7F)};
    }

    [[gnu::noinline]] uint8_t Learn(char32_t left, char32_t right, int previousWidth) const {
        // Every character a join gives here is one of the pair or an ASCII one of the rules.
        const layout::TJoinH join = layout::JoinH(FRules, left, right, previousWidth);
        uint8_t& entry = FTable[left * 128 + right];
        entry = join.Kind == layout::TJoinH::Replace
                    ? static_cast<uint8_t>(kReplace | (join.Char & 0x7F))
                    : kLeave;
        return entry;
    }

    const TRules& FRules;
    // kUnknown: not worked out yet; kReplace with the joined character, or kLeave.
    mutable std::vector<uint8_t> FTable =
        std::vector<uint8_t>(128 * 128 + layout::kTableSlack, kUnknown);
};

// Codes from a part of an array.
class TCodeSpanSource : public TCodeSource {
public:
    TCodeSpanSource(const int32_t* codes, size_t count) : FCodes(codes), FCount(count) {}
    size_t Read(int32_t* codes, size_t max) override {
        const size_t count = std::min(max, FCount - FNext);
        std::copy_n(FCodes + FNext, count, codes);
        FNext += count;
        return count;
    }
    void Rewind() override { FNext = 0; }
    size_t Size() const override { return FCount; }

private:
    const int32_t* FCodes;
    size_t FCount;
    size_t FNext = 0;
};

// Big lines and empty lines kept in order, to be stacked later.
template <class Cell>
class TLineBuffer {
public:
    void AddEmptyLine() { FLines.push_back({true, FStarts.size()}); }
    void AddBigLine(const std::vector<TCellRow<Cell>>& rows) {
        FLines.push_back({false, FStarts.size()});
        for (const auto& row : rows) {
            FStarts.push_back(FCells.size());
            FCells.append(row.data(), row.size());
        }
        FStarts.push_back(FCells.size());
        FLastRows = rows.size();
    }
    bool SinkFailed() const { return false; }
    void Clear() {
        FLines.clear();
        FCells.clear();
        FStarts.clear();
    }

    void StackInto(TRowStack<Cell>& stack) {
        std::vector<TCellRow<Cell>> rows(FLastRows);
        // The stack takes the rows over, leaving empty ones.
        for (const Line& line : FLines) {
            if (line.Empty) {
                stack.AddEmptyLine();
            } else {
                for (size_t r = 0; r < rows.size(); ++r) {
                    rows[r].clear();
                    const size_t start = FStarts[line.FirstRow + r];
                    rows[r].append(FCells.data() + start, FStarts[line.FirstRow + r + 1] - start);
                }
                stack.AddBigLine(rows);
            }
            if (stack.SinkFailed()) return;
        }
    }

private:
    struct Line {
        bool Empty;
        size_t FirstRow;
    };
    std::vector<Line> FLines;
    TCellRow<Cell> FCells;
    std::vector<size_t>
        FStarts;  // where each row begins; a big line's rows end where the next begins
    size_t FLastRows = 0;
};

// The codes of one line kept to be placed once it has ended: a byte for each code below 255, so
// that a long line costs a quarter of what its codes take; others as the code's four bytes
// between two mark bytes, so that they read back from either end.
class TLineCodes {
public:
    void clear() { FBytes.clear(); }
    void push_back(int32_t code) {
        if (code >= 0 && code < kMark) {
            const uint8_t byte = static_cast<uint8_t>(code);
            FBytes.append(&byte, 1);
            return;
        }
        uint8_t bytes[6];
        bytes[0] = kMark;
        std::memcpy(bytes + 1, &code, 4);
        bytes[5] = kMark;
        FBytes.append(bytes, 6);
    }
    // The bytes, first first: a code below kMark in one, others between two kMark bytes.
    static constexpr uint8_t kMark = 255;
    const uint8_t* data() const { return FBytes.data(); }
    size_t size() const { return FBytes.size(); }
    // The code whose bytes begin at at; answers where the next one begins.
    size_t Read(size_t at, int32_t& code) const {
        const uint8_t byte = FBytes[at++];
        code = byte;
        if (byte != kMark) return at;
        std::memcpy(&code, FBytes.data() + at, 4);
        return at + 5;
    }
    // Calls place for each code, the first first; false as soon as place answers false.
    template <class Place>
    bool ForEach(const Place& place) const {
        int32_t code;
        for (size_t at = 0; at < FBytes.size();) {
            at = Read(at, code);
            if (!place(code)) return false;
        }
        return true;
    }
    // The same, the last first.
    template <class Place>
    bool ForEachBackwards(const Place& place) const {
        const uint8_t* bytes = FBytes.data();
        for (size_t at = FBytes.size(); at > 0;) {
            const uint8_t byte = bytes[--at];
            int32_t code = byte;
            if (byte == kMark) {
                at -= 5;
                std::memcpy(&code, bytes + at + 1, 4);
            }
            if (!place(code)) return false;
        }
        return true;
    }

private:
    TCellRow<uint8_t> FBytes;
};

template <class Cell>
class TRunner;

// A thread of its own that makes the big lines of parts of a text, each of whole lines, while the
// caller's thread letters the part before: the lines into Lines, or, measuring widths only, just
// the widest row. One part at a time; its runner, with the glyphs and rule answers it has worked
// out, serves every part. Stopped and waited for whatever way the run ends.
template <class Cell>
class TPartWorker {
public:
    TPartWorker(const TBldEngine& engine, const TRules& rules, bool asciiCells);
    ~TPartWorker();
    // Starts on codes that begin after a line end; they must stay until Wait returns.
    void Start(const int32_t* codes, size_t count, bool widthsOnly);
    TRunStatus Wait();
    // Stops the part under way, if any, and waits for it.
    void Cancel();
    // The widest row of the parts measured so far.
    size_t Widest() const;
    TLineBuffer<Cell> Lines;

private:
    void Work();

    std::unique_ptr<TRunner<Cell>> FRunner;
    std::mutex FMutex;
    std::condition_variable FChanged;
    const int32_t* FCodes = nullptr;
    size_t FCount = 0;
    bool FWidthsOnly = false;
    bool FBusy = false;
    bool FQuit = false;
    std::atomic<bool> FStop{false};
    TRunStatus FStatus = TRunStatus::Done;
    std::thread FThread;
};

// Reads a source in parts of whole lines.
class TLineParts {
public:
    explicit TLineParts(TCodeSource& source) : FSource(source) {}
    // The next part: whole lines of kPartCodes codes or more; a line that goes on eight times
    // longer cut there; what is left at the end. False at the end.
    bool Next(std::vector<int32_t>& part) {
        part.clear();
        for (;;) {
            if (FAt == FCount) {
                FAt = 0;
                FCount = FSource.Read(FBuffer, std::size(FBuffer));
                if (FCount == 0) return !part.empty();
            }
            while (FAt < FCount) {
                const int32_t code = FBuffer[FAt++];
                part.push_back(code);
                if ((code == kLineEnd && part.size() >= kPartCodes) ||
                    part.size() >= 8 * kPartCodes)
                    return true;
            }
        }
    }

private:
    static constexpr size_t kPartCodes = 32768;
    TCodeSource& FSource;
    int32_t FBuffer[4096];
    size_t FAt = 0;
    size_t FCount = 0;
};

// What a runner's bound on a line's width (LineBound) reads of a glyph: each row's blanks before
// the first visible cell (Right, as a join reads it) and after the last (Trail, 0 for a blank row),
// the rows that show, that meet a join with the hardblank, that end in it, that show one cell only;
// and the glyph laid out first on a line.
struct TBoundProfile {
    uint8_t Code = 0;
    bool Usable = false;  // rows all as long as the first, which is not empty
    int Width = 0;
    int RightMin = 0;
    int TrailMin = 0;  // of the rows that show
    uint64_t Visible = 0, RightHardblank = 0, LastHardblank = 0, Single = 0;
    std::vector<int32_t> Trail, Right;
    bool FirstEven = false;
    int FirstLength = 0;
    std::vector<int32_t> FirstDistance;  // blanks after each row's last visible cell
    uint64_t FirstMay = 0;               // rows ending in the hardblank
    int FirstMayDistance = 0;
};

template <class Cell>
class TRunner {
public:
    // asciiCells: every cell the font draws with is below 128.
    TRunner(const TBldEngine& engine, const TRules& rules, bool asciiCells)
        : FEngine(engine),
          FRules(rules),
          FHeight(engine.FFontValues.Height),
          FAsciiCells(asciiCells),
          FLanes(std::is_same_v<Cell, char8_t> && asciiCells && FHeight >= 1 &&
                 FHeight <= layout::kLaneRows && !rules.FullWidth &&
                 layout::LaneStepsAvailable()),
          FLaneRuns(FLanes && (rules.Kerning || rules.HorizontalSpring == -1)) {}

    // Letters the whole source into the sink. widest: the widest row, when known beforehand;
    // handEarly: hand rows on as soon as they are final; pad: pad the rows; worker: a thread
    // that makes every other part of the text meanwhile.
    TRunStatus Run(TCodeSource& source, TCellSink<Cell>& sink, std::optional<size_t> widest,
                   bool handEarly, bool pad, const TRunProgress& progress, size_t progressBase,
                   size_t progressTotal, TPartWorker<Cell>* worker) {
        TRowStack<Cell> stack(FRules, sink, widest, handEarly);
        const TRunStatus status =
            worker ? FeedInParts(source, stack, *worker, progress, progressBase, progressTotal)
                   : Feed(source, stack, false, progress, progressBase, progressTotal, nullptr);
        if (status != TRunStatus::Done) return status;
        if (!FAnyCode || FWidthsOnly) return TRunStatus::Done;
        if (!stack.Finish(pad)) return TRunStatus::OutputFailed;
        FWidest = stack.Widest();
        return TRunStatus::Done;
    }

    // Makes the big lines of a source into a target (a stack or a line buffer): afterLineEnd
    // when the code before the source was a line end; stop, when given, is checked now and then.
    template <class Target>
    TRunStatus Feed(TCodeSource& source, Target& target, bool afterLineEnd,
                    const TRunProgress& progress, size_t progressBase, size_t progressTotal,
                    const std::atomic<bool>* stop) {
        BeginFeed(afterLineEnd);
        size_t done = 0;
        size_t nextReport = kProgressEvery;
        int32_t buffer[4096];
        while (const size_t count = source.Read(buffer, std::size(buffer))) {
            if (!FeedCodes(buffer, count, target)) return TRunStatus::OutputFailed;
            done += count;
            if (stop && stop->load(std::memory_order_relaxed)) return TRunStatus::Cancelled;
            if (progress && done >= nextReport) {
                nextReport = done + kProgressEvery;
                if (!progress(progressBase + done, progressTotal)) return TRunStatus::Cancelled;
            }
        }
        return EndFeed(target, done > 0);
    }

    // Feed on two threads: the source is read in parts of whole lines, and while this thread
    // makes a part's big lines into the stack, the worker makes the next part's, which are
    // stacked after them. A line too long for a part is made here.
    TRunStatus FeedInParts(TCodeSource& source, TRowStack<Cell>& stack, TPartWorker<Cell>& worker,
                           const TRunProgress& progress, size_t progressBase,
                           size_t progressTotal) {
        BeginFeed(false);
        TLineParts parts(source);
        std::vector<int32_t> mine, theirs;
        // However this ends, the worker is done with the codes before they go.
        struct TStopOnExit {
            TPartWorker<Cell>& Worker;
            ~TStopOnExit() { Worker.Cancel(); }
        } stopOnExit{worker};
        size_t done = 0;
        while (parts.Next(mine)) {
            // A part that ends a line is followed by one that begins a line.
            const bool shared = mine.back() == kLineEnd && parts.Next(theirs);
            const bool toWorker = shared && theirs.back() == kLineEnd;
            if (toWorker) worker.Start(theirs.data(), theirs.size(), FWidthsOnly);
            for (size_t at = 0; at < mine.size(); at += kProgressEvery) {
                const size_t count = std::min(kProgressEvery, mine.size() - at);
                if (!FeedCodes(mine.data() + at, count, stack)) return TRunStatus::OutputFailed;
                done += count;
                if (progress && !progress(progressBase + done, progressTotal))
                    return TRunStatus::Cancelled;
            }
            if (toWorker) {
                const TRunStatus status = worker.Wait();
                if (status != TRunStatus::Done) return status;
                if (FWidthsOnly)
                    FWidest = std::max(FWidest, worker.Widest());
                else
                    worker.Lines.StackInto(stack);
                if (stack.SinkFailed()) return TRunStatus::OutputFailed;
            } else if (shared && !FeedCodes(theirs.data(), theirs.size(), stack)) {
                return TRunStatus::OutputFailed;
            }
            if (!shared) continue;
            done += theirs.size();
            if (progress && !progress(progressBase + done, progressTotal))
                return TRunStatus::Cancelled;
        }
        return EndFeed(stack, done > 0);
    }

    size_t Widest() const { return FWidest; }
    // Only the widest row is wanted: the big lines are measured, not stacked.
    void MeasureWidthsOnly(bool only) {
        FWidthsOnly = only;
        // Measuring keeps every line's codes; a long line's would stay on through the next run.
        FLineCodes = TLineCodes();
    }

private:
    void BeginFeed(bool afterLineEnd) {
        FRows.resize(FHeight);
        // kLaneRows at least, for the steps on all rows at once.
        FLastVisible.assign(std::max(FHeight, layout::kLaneRows), 0);
        FInLine = false;
        FPreviousEnd = afterLineEnd;
    }

    // False when the sink failed.
    template <class Target>
    bool FeedCodes(const int32_t* codes, size_t count, Target& target) {
        for (size_t i = 0; i < count; ++i) {
            const int32_t code = codes[i];
            if (!FInLine) {
                if (code == kLineEnd && FPreviousEnd) {
                    if (!FWidthsOnly) target.AddEmptyLine();
                    if (target.SinkFailed()) return false;
                    continue;
                }
                BeginLine();
                FInLine = true;
            }
            FPreviousEnd = code == kLineEnd;
            if (code == kLineEnd) {
                EndLine(target);
                FInLine = false;
                if (target.SinkFailed()) return false;
            } else if (FRules.RightToLeft || FWidthsOnly) {
                FLineCodes.push_back(code);
            } else {
                // The codes up to the line's end, or as far as there are any.
                size_t end = i + 1;
                while (end < count && codes[end] != kLineEnd) ++end;
                PlaceCodes(codes + i, end - i);
                i = end - 1;
            }
        }
        return true;
    }

    // A text whose last code is not a line end gets one.
    template <class Target>
    TRunStatus EndFeed(Target& target, bool anyCode) {
        FAnyCode = anyCode;
        if (FAnyCode && !FPreviousEnd && !FeedCodes(&kLineEnd, 1, target))
            return TRunStatus::OutputFailed;
        return TRunStatus::Done;
    }

    void BeginLine() {
        ClearRows();
        FLineCodes.clear();
    }
    void ClearRows() {
        for (auto& row : FRows) row.clear();
        std::fill(FLastVisible.begin(), FLastVisible.end(), 0);
        FLaneCharsKnown = false;
        FPosition = 0;
        FPreviousWidth = 0;
    }

    // The codes kept for the line, in the order they are placed: right to left, last first.
    template <class Place>
    bool ForEachLineCode(const Place& place) const {
        return FRules.RightToLeft ? FLineCodes.ForEachBackwards(place) : FLineCodes.ForEach(place);
    }

    template <class Target>
    void EndLine(Target& target) {
        if (FWidthsOnly) {
            MeasureLine();
            return;
        }
        if (FRules.RightToLeft)
            ForEachLineCode([this](int32_t code) {
                Place(code);
                return true;
            });
        if (FRules.TextReverse)
            for (auto& row : FRows) layout::MirrorCells(row.data(), row.size());
        target.AddBigLine(FRows);
    }

    // Only the widest row is wanted: the line is measured on its rows' profiles, and laid out
    // cell by cell only when they cannot tell. A line that cannot be wider than the widest so far
    // is not measured at all.
    void MeasureLine() {
        if (FWidest > 0 && !MayWiden()) return;
        // A line that had to be laid out makes the next ones laid out straight away: a font whose
        // rows the rules make uneven does so in most lines.
        if (FLayOutLines > 0) --FLayOutLines;
        if (FLayOutLines > 0 || !MeasureCodes()) {
            if (FLayOutLines == 0) FLayOutLines = kLayOutLines;
            ClearRows();
            FReplayCodes.clear();
            ForEachLineCode([this](int32_t code) {
                FReplayCodes.push_back(code);
                return true;
            });
            PlaceCodes(FReplayCodes.data(), FReplayCodes.size());
            for (const auto& row : FRows) FWidest = std::max(FWidest, row.size());
            return;
        }
        // The line's rows may have ended uneven: its width is its longest row's. A line of no
        // codes (a line end first in the text) has no rows' ends.
        int longest = 0;
        if (FLineCodes.size() > 0)
            for (size_t r = 0; r < FHeight; ++r) longest = std::max(longest, FRowEnds.Longer[r]);
        FWidest = std::max(FWidest, static_cast<size_t>(FColumn + longest));
    }

    // Whether the line may be wider than FWidest. Placing a character lengthens a row by its own
    // row and the blanks of a spring at the most (joins and gaps only take columns away), so
    // the glyphs' longest rows side by side, springs between, are as wide as the line can be;
    // where that does not tell, LineBound may.
    bool MayWiden() {
        const int spring = FRules.HorizontalSpring;
        const size_t between = !FRules.Kerning && spring > 0 && spring <= 20 ? spring : 0;
        // Once LineBound has told where the first bound did not, the next lines go to it first.
        if (FCloserFirst > 0) {
            --FCloserFirst;
            if (const std::optional<int64_t> closer = LineBound())
                return *closer > static_cast<int64_t>(FWidest);
        }
        size_t bound = 0;
        const bool narrower = FLineCodes.ForEach([&](int32_t code) {
            bound += Glyph(code).Widest + between;
            return bound <= FWidest;
        });
        if (narrower) return false;
        // A run whose lines LineBound has not told once in so many tries stops asking it.
        if (FCloserFailed >= kCloserFailures) return true;
        const std::optional<int64_t> closer = LineBound();
        if (!closer || *closer > static_cast<int64_t>(FWidest)) {
            if (FCloserFailed >= 0) ++FCloserFailed;
            return true;
        }
        FCloserFailed = -1;
        FCloserFirst = kCloserFirst;
        return false;
    }

    // A closer bound on the line's width in kerning and smushing, worked out from each glyph's
    // and each pair's profile, not from the rows: none where it does not hold. While a big
    // line's rows are all as long (every glyph's rows are, and each join replaces every row's
    // pair or none), a character lengthens the line by its width less the gap and the pair
    // replaced, and the gap is at least the blanks after each row's last visible cell of the
    // character before (none for a row it leaves blank) and before the glyph's first. Smushing
    // leaves a pair only when its right cell is the hardblank and its left one is not: a glyph
    // whose rows meet with the hardblank keeps the rows even as long as no row can meet it with
    // a hardblank, which the rows that may end in one and how far their ends lie at least tell.
    std::optional<int64_t> LineBound() {
        if (!BoundHolds() || FLineCodes.size() == 0) return std::nullopt;
        if (FPairBounds.empty()) FPairBounds.assign(256 * 256, kPairUnknown);
        // Codes of a byte each, in the order they are placed.
        const uint8_t* bytes = FLineCodes.data();
        const ptrdiff_t size = static_cast<ptrdiff_t>(FLineCodes.size());
        const ptrdiff_t step = FRules.RightToLeft ? -1 : 1;
        ptrdiff_t at = FRules.RightToLeft ? size - 1 : 0;
        const auto next = [&]() -> const TBoundProfile* {
            const uint8_t code = bytes[at];
            at += step;
            const TBoundProfile* glyph = FBoundOf[code];
            if (glyph == nullptr) [[unlikely]] {
                if (code == TLineCodes::kMark) return nullptr;
                glyph = &BoundProfileOf(code);
            }
            return glyph->Usable ? glyph : nullptr;
        };
        const TBoundProfile* previous = next();
        if (previous == nullptr || !previous->FirstEven) return std::nullopt;
        const bool smushing = !FRules.Kerning;
        // Without the hardblank rule smushing replaces every pair.
        const bool leaves = smushing && FRules.HardblankH;
        const uint64_t all = FHeight == 64 ? ~uint64_t{0} : (uint64_t{1} << FHeight) - 1;
        constexpr int64_t kNone = INT64_MAX / 4;
        int64_t bound = previous->FirstLength;
        uint64_t may = previous->FirstMay;  // rows whose last visible cell may be the hardblank
        int64_t mayDistance = previous->FirstMayDistance;  // the least blanks after it there
        for (size_t n = 1; n < FLineCodes.size(); ++n) {
            const TBoundProfile* glyph = next();
            if (glyph == nullptr) return std::nullopt;
            int64_t closure, upper;  // the gap at least, and at most
            if (n == 1) {
                // The first glyph's rows are known exactly, and so is the gap.
                closure = kNone;
                for (size_t r = 0; r < FHeight; ++r)
                    closure = std::min<int64_t>(closure,
                                                previous->FirstDistance[r] + glyph->Right[r]);
                upper = closure;
            } else {
                const uint32_t pair = PairBound(*previous, *glyph);
                closure = pair & 0xFFFF;
                upper = pair >> 16 == 0xFFFF ? kNone : pair >> 16;
            }
            int replace = 0;
            if (smushing && previous->Width >= 2) {
                if (!leaves || glyph->RightHardblank == 0)
                    replace = 1;
                else if (glyph->RightHardblank != all || !FLeavesAtHardblank ||
                         (may != 0 && mayDistance + glyph->RightMin <= upper))
                    return std::nullopt;
            }
            bound += glyph->Width - closure - replace;
            if (leaves) {
                const uint64_t kept = may & ~glyph->Visible;
                const uint64_t fresh =
                    (glyph->LastHardblank | (glyph->Single & may)) & glyph->Visible;
                int64_t distance = kNone;
                if (kept != 0)
                    distance = std::max<int64_t>(mayDistance + glyph->Width - upper - replace, 0);
                if (fresh != 0) distance = std::min<int64_t>(distance, glyph->TrailMin);
                may = kept | fresh;
                mayDistance = distance;
            }
            previous = glyph;
        }
        return bound;
    }

    // Whether LineBound serves the run: kerning, or smushing in one-byte ASCII cells, but for
    // the universal rule together with the hardblank rule, whose leaving or not the rows' ends
    // cannot tell here.
    bool BoundHolds() {
        if (FBoundState == 0) {
            bool holds = std::is_same_v<Cell, char8_t> && FAsciiCells && !FRules.FullWidth &&
                         FHeight >= 1 && FHeight <= 64 &&
                         (FRules.Kerning ||
                          (FRules.HorizontalSpring == -1 &&
                           !(FRules.HardblankH && FRules.UniversalSmushH)));
            const char32_t hardblank = FRules.Hardblank;
            // A pair joined into one of these could make a hardblank of two other cells.
            if (holds && !FRules.Kerning && FRules.HardblankH)
                holds = hardblank != U'|' && hardblank != U'Y' && hardblank != U'X';
            FLeavesAtHardblank = true;
            for (char32_t left = 0; left < 128 && holds; ++left)
                if (left != hardblank &&
                    layout::JoinH(FRules, left, hardblank, 2).Kind != layout::TJoinH::Leave)
                    FLeavesAtHardblank = false;
            FBoundState = holds ? 1 : 2;
        }
        return FBoundState == 1;
    }

    [[gnu::noinline]] const TBoundProfile& BoundProfileOf(int32_t code) {
        std::unique_ptr<TBoundProfile>& known = FBoundOfLowCode[static_cast<size_t>(code)];
        if (known) return *known;
        auto profile = std::make_unique<TBoundProfile>();
        TBoundProfile& p = *profile;
        p.Code = static_cast<uint8_t>(code);
        const layout::TGlyph<Cell>& glyph = Glyph(code);
        const auto hardblank = static_cast<char32_t>(FRules.Hardblank);
        p.Width = glyph.Width;
        p.Usable = glyph.EvenRows && glyph.Rows.size() == FHeight && glyph.Width > 0 &&
                   glyph.Rows[0].Length == glyph.Width;
        p.Trail.assign(FHeight, 0);
        p.Right.assign(FHeight, 0);
        p.RightMin = INT_MAX;
        p.TrailMin = INT_MAX;
        for (size_t r = 0; r < FHeight && p.Usable; ++r) {
            const auto& row = glyph.Rows[r];
            const uint64_t bit = uint64_t{1} << r;
            p.Right[r] = row.Right;
            p.RightMin = std::min(p.RightMin, row.Right);
            if (row.RightCell == hardblank) p.RightHardblank |= bit;
            if (row.Last == 0) continue;
            p.Visible |= bit;
            p.Trail[r] = static_cast<int32_t>(row.Length) - row.Last;
            p.TrailMin = std::min(p.TrailMin, p.Trail[r]);
            if (row.LastCell == hardblank) p.LastHardblank |= bit;
            if (row.First == row.Last) p.Single |= bit;
        }
        if (p.Usable) {
            // The glyph laid out first on a line, as a line begins.
            ClearRows();
            Place(code);
            p.FirstLength = static_cast<int>(FRows[0].size());
            p.FirstEven = true;
            p.FirstDistance.assign(FHeight, 0);
            p.FirstMayDistance = INT_MAX;
            for (size_t r = 0; r < FHeight; ++r) {
                const int length = static_cast<int>(FRows[r].size());
                const int last = FLastVisible[r];
                p.FirstEven &= length == p.FirstLength;
                p.FirstDistance[r] = length - std::max(last, 1);
                if (last > 0 && static_cast<char32_t>(FRows[r][last - 1]) == hardblank) {
                    p.FirstMay |= uint64_t{1} << r;
                    p.FirstMayDistance = std::min(p.FirstMayDistance, p.FirstDistance[r]);
                }
            }
            ClearRows();
        }
        known = std::move(profile);
        FBoundOf[static_cast<size_t>(code)] = known.get();
        return *known;
    }

    // The least gap between two glyphs after the first of a line in the low 16 bits, rounded
    // down, and the most in the high ones (0xFFFF: none or too large), kept for each pair.
    uint32_t PairBound(const TBoundProfile& left, const TBoundProfile& right) {
        uint32_t& entry = FPairBounds[static_cast<size_t>(left.Code) * 256 + right.Code];
        if (entry == kPairUnknown) [[unlikely]]
            entry = NewPairBound(left, right);
        return entry;
    }
    [[gnu::noinline]] uint32_t NewPairBound(const TBoundProfile& left,
                                            const TBoundProfile& right) const {
        int64_t least = INT64_MAX, most = INT64_MAX;
        for (size_t r = 0; r < FHeight; ++r) {
            const bool shows = (left.Visible >> r) & 1;
            least = std::min<int64_t>(least, (shows ? left.Trail[r] : 0) + right.Right[r]);
            if (shows) most = std::min<int64_t>(most, left.Trail[r] + right.Right[r]);
        }
        const auto low = static_cast<uint32_t>(std::min<int64_t>(least, 0xFFFE));
        const auto high = static_cast<uint32_t>(std::min<int64_t>(most, 0xFFFF));
        return low | high << 16;
    }

    // Measures the line's codes; false when the line must be laid out. Left to right, runs of
    // codes of a byte each are measured in one go where the steps on all rows at once serve.
    bool MeasureCodes() {
        if (FRules.RightToLeft)
            return FLineCodes.ForEachBackwards([this](int32_t code) { return Measure(code); });
        const uint8_t* bytes = FLineCodes.data();
        const size_t size = FLineCodes.size();
        const auto glyphOf = [this](uint8_t code) {
            return code != TLineCodes::kMark ? FGlyphOfLowCode[code] : nullptr;
        };
        for (size_t at = 0; at < size;) {
            if (FRules.FullWidth && FPosition >= 1) {
                const size_t measured = layout::MeasureFullWidthRun(FColumn, bytes + at, size - at,
                                                                    glyphOf, FPreviousWidth);
                FPosition += static_cast<int>(measured);
                at += measured;
                if (at == size) return true;
            }
#if defined(__x86_64__)
            if constexpr (std::is_same_v<Cell, char8_t>) {
                if (FLaneRuns && FPosition >= 1) {
                    bool replay;
                    const size_t measured =
                        layout::MeasureLaneRun(FColumn, FRowEnds, FHeight, bytes + at, size - at,
                                               glyphOf, RuleTable(), FPreviousWidth, replay);
                    if (replay) return false;
                    FPosition += static_cast<int>(measured);
                    at += measured;
                    if (at == size) return true;
                }
            }
#endif
            int32_t code;
            at = FLineCodes.Read(at, code);
            if (!Measure(code)) return false;
        }
        return true;
    }

    bool Measure(int32_t code) {
        if (FPosition == 0) {
            // The first character keeps columns by a rule of its own: it is placed on the rows.
            Place(code);
            FColumn = FRows.empty() ? 0 : static_cast<int>(FRows[0].size());
            // The steps on all rows at once take rows of different lengths; the others do not.
            return layout::RowEndsOf(FRows, FLastVisible, FRowEnds) || FLanes;
        }
        const layout::TGlyph<Cell>& glyph = Glyph(code);
        bool measured = false;
#if defined(__x86_64__)
        const uint8_t* table;
        if (LaneTable(glyph, table)) {
            switch (layout::MeasureLanes(FColumn, FRowEnds, FHeight, glyph.Lanes, table)) {
                case layout::TLaneStep::Done:
                    measured = true;
                    break;
                case layout::TLaneStep::Replay:
                case layout::TLaneStep::Uneven:
                    return false;
                case layout::TLaneStep::Ask:
                    break;
            }
        }
#endif
        if (!measured)
            WithJoiner([&](const auto& joiner) {
                measured = layout::MeasureGlyph(FColumn, FRowEnds, FHeight, glyph, FPreviousWidth,
                                                FRules, joiner);
            });
        if (!measured) return false;
        ++FPosition;
        FPreviousWidth = glyph.Width;
        return true;
    }

    // Places codes of one line, many of them in one go where the steps on all rows at once serve.
    void PlaceCodes(const int32_t* codes, size_t count) {
        const auto glyphOf = [this](int32_t code) {
            return code >= 0 && code < 256 ? FGlyphOfLowCode[static_cast<size_t>(code)] : nullptr;
        };
        for (size_t i = 0; i < count; ++i) {
            if (FRules.FullWidth && FPosition >= 1) {
                const size_t placed =
                    layout::PlaceFullWidthRun(FRows.data(), FLastVisible.data(), FHeight, codes + i,
                                              count - i, glyphOf, FPreviousWidth);
                FPosition += static_cast<int>(placed);
                i += placed;
                if (i == count) return;
            }
#if defined(__x86_64__)
            if constexpr (std::is_same_v<Cell, char8_t>) {
                if (FLaneRuns && FPosition >= 1) {
                    const size_t placed = layout::PlaceLaneRun(
                        FRows.data(), FLastVisible.data(), FLaneChars, FLaneCharsKnown, FHeight,
                        codes + i, count - i, glyphOf, RuleTable(), FPreviousWidth);
                    FPosition += static_cast<int>(placed);
                    i += placed;
                    if (i == count) return;
                }
            }
#endif
            Place(codes[i]);
        }
    }

    void Place(int32_t code) {
        const layout::TGlyph<Cell>& glyph = Glyph(code);
        ++FPosition;
#if defined(__x86_64__)
        const uint8_t* table;
        if constexpr (std::is_same_v<Cell, char8_t>) {
            if (FPosition > 1 && glyph.Narrow && LaneTable(glyph, table) &&
                layout::PlaceLanes(FRows.data(), FLastVisible.data(), FLaneChars, FLaneCharsKnown,
                                   FHeight, glyph, table) == layout::TLaneStep::Done) {
                FPreviousWidth = glyph.Width;
                return;
            }
        }
#endif
        WithJoiner([&](const auto& joiner) {
            // Most characters join every row at its end; the others take the long way.
            if (FPosition > 1 && !FRules.FullWidth &&
                layout::PlaceDirect(FRows.data(), FLastVisible.data(), FRows.size(), glyph,
                                    FPreviousWidth, FRules, joiner))
                return;
            layout::PlaceGlyph(FRows, FLastVisible, glyph, FPosition, FPreviousWidth, FRules,
                               FJunctions, joiner);
        });
        FLaneCharsKnown = false;
        FPreviousWidth = glyph.Width;
    }

    // Whether the steps on all rows at once serve this glyph, and with which table of the rule
    // function's answers (none: every pair is left as it is).
    bool LaneTable(const layout::TGlyph<Cell>& glyph, const uint8_t*& table) const {
        if (!FLanes || !glyph.HasLanes) return false;
        if (FPreviousWidth < 2) {
            table = nullptr;
            return true;
        }
        table = RuleTable();
        return FLaneRuns;
    }
    // The rule function's table of answers in kerning (none: every pair is left) and smushing.
    const uint8_t* RuleTable() const {
        return FRules.Kerning ? nullptr : FSmush.Table();
    }

    // Calls body with the rule function the settings make.
    template <class Body>
    void WithJoiner(const Body& body) {
        if (FRules.Kerning || FPreviousWidth < 2)
            body(TLeaveJoiner());
        else if (FRules.HorizontalSpring >= 0 && FRules.HorizontalSpring <= 20)
            body(TSpringJoiner());
        else if (FRules.HorizontalSpring != -1)
            body(TOverlapJoiner());
        else if (FAsciiCells)
            body(FSmush.AsciiOnly());
        else
            body(FSmush);
    }

    const layout::TGlyph<Cell>& Glyph(int32_t code) {
        // Codes below 256 (most of a text) remember their glyph.
        if (code >= 0 && code < 256) {
            const layout::TGlyph<Cell>*& known = FGlyphOfLowCode[static_cast<size_t>(code)];
            if (known == nullptr) known = &FGlyphs[static_cast<size_t>(GlyphIndex(code))];
            return *known;
        }
        return FGlyphs[static_cast<size_t>(GlyphIndex(code))];
    }

    int GlyphIndex(int32_t code) {
        int slot = FEngine.IndexOfCode(code);
        if (slot < 0 || FEngine.CharTextAt(slot).empty()) slot = 0;
        if (static_cast<size_t>(slot) >= FGlyphOfSlot.size()) FGlyphOfSlot.resize(slot + 1, -1);
        int& index = FGlyphOfSlot[slot];
        if (index < 0) {
            const Text& text = FEngine.CharTextAt(slot);
            if (text.empty()) throw TRunFailure{TRunStatus::NoFallbackCharacter};
            FGlyphs.emplace_back();
            if (const layout::TCellPalette* palette = FRules.Palette) {
                Text coded = text;
                for (char32_t& c : coded) c = palette->ToCode(c);
                FGlyphs.back().Make(coded, FHeight);
            } else {
                FGlyphs.back().Make(text, FHeight);
            }
            index = static_cast<int>(FGlyphs.size() - 1);
        }
        return index;
    }

    const TBldEngine& FEngine;
    const TRules& FRules;
    size_t FHeight;
    bool FAsciiCells;  // every cell of every row is below 128
    bool FLanes;       // the steps on all rows at once serve the run
    // They serve every character after one at least two columns wide: the rules leave or
    // replace each pair, which RuleTable answers.
    bool FLaneRuns;
    std::vector<TCellRow<Cell>> FRows;
    std::vector<int> FLastVisible;
    // The cells at FLastVisible, when the steps on all rows at once know them.
    int32_t FLaneChars[layout::kLaneRows] = {};
    bool FLaneCharsKnown = false;
    std::vector<layout::TJunction> FJunctions;
    // A line being measured: its length and its rows' ends.
    int FColumn = 0;
    layout::TRowEnds FRowEnds;
    std::vector<int> FGlyphOfSlot;
    std::vector<const layout::TGlyph<Cell>*> FGlyphOfLowCode =
        std::vector<const layout::TGlyph<Cell>*>(256, nullptr);
    std::deque<layout::TGlyph<Cell>> FGlyphs;  // never moved: references to them stay valid
    TSmushJoiner FSmush{FRules};
    TLineCodes FLineCodes;
    // A line measured by laying it out: its codes in the order they are placed.
    std::vector<int32_t> FReplayCodes;
    // Lines yet to be laid out without trying to measure them first, after one that had to be.
    static constexpr int kLayOutLines = 16;
    int FLayOutLines = 0;
    static constexpr int kCloserFirst = 16;
    int FCloserFirst = 0;
    static constexpr int kCloserFailures = 32;
    int FCloserFailed = 0;  // -1 once LineBound has told a line
    int FBoundState = 0;  // 0: not known yet; 1: LineBound serves the run; 2: it does not
    bool FLeavesAtHardblank = false;  // smushing leaves every pair of a cell and the hardblank
    std::vector<std::unique_ptr<TBoundProfile>> FBoundOfLowCode =
        std::vector<std::unique_ptr<TBoundProfile>>(256);
    const TBoundProfile* FBoundOf[256] = {};
    static constexpr uint32_t kPairUnknown = 0xFFFFFFFF;
    std::vector<uint32_t> FPairBounds;  // PairBound's answers, once a line is bounded
    int FPosition = 0;
    int FPreviousWidth = 0;
    size_t FWidest = 0;
    bool FWidthsOnly = false;
    bool FAnyCode = false;
    bool FInLine = false;
    bool FPreviousEnd = false;  // the code before was a line end
};

template <class Cell>
TPartWorker<Cell>::TPartWorker(const TBldEngine& engine, const TRules& rules, bool asciiCells)
    : FRunner(std::make_unique<TRunner<Cell>>(engine, rules, asciiCells)),
      FThread([this] { Work(); }) {}

template <class Cell>
TPartWorker<Cell>::~TPartWorker() {
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FQuit = true;
        FStop = true;
    }
    FChanged.notify_all();
    FThread.join();
}

template <class Cell>
void TPartWorker<Cell>::Start(const int32_t* codes, size_t count, bool widthsOnly) {
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FCodes = codes;
        FCount = count;
        FWidthsOnly = widthsOnly;
        FStop = false;
        FBusy = true;
    }
    FChanged.notify_all();
}

template <class Cell>
TRunStatus TPartWorker<Cell>::Wait() {
    std::unique_lock<std::mutex> lock(FMutex);
    FChanged.wait(lock, [this] { return !FBusy; });
    return FStatus;
}

template <class Cell>
void TPartWorker<Cell>::Cancel() {
    FStop = true;
    Wait();
}

template <class Cell>
size_t TPartWorker<Cell>::Widest() const {
    return FRunner->Widest();
}

template <class Cell>
void TPartWorker<Cell>::Work() {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
        FChanged.wait(lock, [this] { return FBusy || FQuit; });
        if (FQuit) return;
        lock.unlock();
        const TRunStatus status = Guarded([this] {
            Lines.Clear();
            FRunner->MeasureWidthsOnly(FWidthsOnly);
            TCodeSpanSource source(FCodes, FCount);
            return FRunner->Feed(source, Lines, true, TRunProgress(), 0, 0, &FStop);
        });
        lock.lock();
        FStatus = status;
        FBusy = false;
        FChanged.notify_all();
    }
}

// The cells of a font as a run takes them. Rows of one byte a cell serve when the highest is
// below 256 (the marks and the rules' own characters are ASCII). Such cells are char8_t, not
// unsigned char: a store through unsigned char may change any object, which would make the
// compiler reload every value of the layout after each cell written. A font drawn beyond ASCII
// with no more characters than it leaves codes free is drawn in those codes: the control codes
// first, then, for fonts of more such characters, the printable ones it does not draw with (all
// of these keep the cells ASCII, which the steps on all rows at once take), then the bytes from
// 128 on (one byte a cell, row by row).
struct TFontCells {
    char32_t Highest = 0;
    std::optional<layout::TCellPalette> Palette;
    bool AsciiCodes = true;  // every code of the palette below 128

    TFontCells(const TBldEngine& engine, const TRules& rules) {
        bool used[128] = {};
        std::vector<char32_t> beyond;
        // Past this many, there are not codes enough: the cells are no longer told apart.
        constexpr size_t kMost = 255;
        // The characters of the first 65,536 codes already in beyond, a bit each.
        std::vector<uint64_t> seen;
        char32_t last = 0;
        for (int slot = 0; slot < TBldEngine::SlotCount; ++slot) {
            const Text& text = engine.CharTextAt(slot);
            if (text.empty() && engine.CharCodeAt(slot) == -1 && slot >= engine.CharCount()) break;
            for (const char32_t c : text) {
                Highest = std::max(Highest, c);
                if (c < 128) {
                    used[c] = true;
                } else if (c != last && beyond.size() <= kMost) {
                    last = c;
                    if (c < 0x10000) {
                        if (seen.empty()) seen.resize(1024);
                        uint64_t& word = seen[c >> 6];
                        const uint64_t bit = uint64_t{1} << (c & 63);
                        if (word & bit) continue;
                        word |= bit;
                    } else if (std::find(beyond.begin(), beyond.end(), c) != beyond.end()) {
                        continue;
                    }
                    beyond.push_back(c);
                }
            }
        }
        if (beyond.empty()) return;
        const auto canStandFor = [&](uint8_t code) {
            // Line breaks end a text's rows; a hardblank or an opacity character that is no cell
            // still counts as one.
            return code != 0 && (code >= 128 || !used[code]) && code != U'\r' && code != U'\n' &&
                   code != rules.Hardblank && code != rules.Opacity;
        };
        std::vector<uint8_t> free;
        for (uint8_t code = 1; code < 128; ++code)
            if ((code < 32 || code == 127) && canStandFor(code)) free.push_back(code);
        if (beyond.size() > free.size()) {
            for (uint8_t code = 33; code < 127; ++code)
                if (canStandFor(code) &&
                    std::strchr(layout::kOwnCharacters, static_cast<char>(code)) == nullptr)
                    free.push_back(code);
        }
        if (beyond.size() > free.size()) {
            AsciiCodes = false;
            for (unsigned code = 128; code < 256; ++code)
                if (canStandFor(static_cast<uint8_t>(code)))
                    free.push_back(static_cast<uint8_t>(code));
        }
        if (beyond.size() > free.size()) return;
        layout::TCellPalette& palette = Palette.emplace();
        for (char32_t c = 0; c < 256; ++c) palette.Back[c] = c;
        for (size_t i = 0; i < beyond.size(); ++i) palette.Back[free[i]] = beyond[i];
        std::vector<size_t> order(beyond.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return beyond[a] < beyond[b]; });
        for (const size_t i : order) {
            palette.Cells.push_back(beyond[i]);
            palette.Codes.push_back(free[i]);
        }
    }
    // The rules with the palette, when there is one.
    TRules RulesFor(const TRules& rules) const {
        TRules coded = rules;
        if (Palette) {
            coded.Palette = &*Palette;
            coded.Hardblank = Palette->ToCode(rules.Hardblank);
            coded.Opacity = Palette->ToCode(rules.Opacity);
        }
        return coded;
    }
};

// Texts from this many codes on are lettered on two threads when the machine has two cores.
constexpr size_t kTwoThreadsFrom = 65536;

// A worker for a text of so many codes, or none.
template <class Cell>
std::unique_ptr<TPartWorker<Cell>> WorkerFor(const TBldEngine& engine, const TRules& rules,
                                             bool asciiCells, size_t codes) {
    if (codes >= kTwoThreadsFrom && rules.Threads >= 2 && std::thread::hardware_concurrency() >= 2)
        return std::make_unique<TPartWorker<Cell>>(engine, rules, asciiCells);
    return nullptr;
}

template <class Cell>
TRunStatus LetterWhole(const TBldEngine& engine, const TRules& rules, bool asciiCells,
                       const TTextUnicode& codes, Text& result, const TRunProgress& progress) {
    auto worker = WorkerFor<Cell>(engine, rules, asciiCells, codes.size());
    TRunner<Cell> runner(engine, rules, asciiCells);
    TTextSink<Cell> sink(result, rules.Palette);
    TCodeArraySource source(codes);
    // Holding every row till the end, the run never needs one it has handed on.
    const TRunStatus status = runner.Run(source, sink, std::nullopt, false, true, progress, 0,
                                         codes.size(), worker.get());
    if (status == TRunStatus::Done) sink.Finish();
    return status;
}

template <class Cell>
TRunStatus Stream(const TBldEngine& engine, const TRules& rules, TCodeSource& source,
                  TRowSink& rowSink, int margin, bool asciiCells, const TRunProgress& progress) {
    const size_t total = source.Size() * 2;
    // First pass: the widest row and the leftmost column, every row dropped once final. Should a
    // join need rows already dropped, the pass is made again holding them all.
    bool holdAll = false;
    size_t widest = 0;
    size_t leftmost = 0;
    // Without a margin and without rows of overlap, nothing but the widest row is to be learnt:
    // stacking then never changes a visible row, so no row is needed again once final, and it
    // cannot fail.
    const int spring = rules.Fitting ? 0 : rules.VerticalSpring;
    const bool widthsOnly = margin <= 0 && !(spring < 0 && spring >= -kMaxOverlap);
    // One runner for both passes: the glyphs and the rule answers it has worked out serve twice.
    TRunner<Cell> runner(engine, rules, asciiCells);
    const auto worker = WorkerFor<Cell>(engine, rules, asciiCells, source.Size());
    for (;;) {
        runner.MeasureWidthsOnly(widthsOnly);
        TMeasureSink<Cell> measure;
        try {
            source.Rewind();
            const TRunStatus status = runner.Run(source, measure, std::nullopt, !holdAll, false,
                                                 progress, 0, total, worker.get());
            if (status != TRunStatus::Done) return status;
        } catch (const TReachBack&) {
            holdAll = true;
            continue;
        }
        widest = runner.Widest();
        leftmost = measure.Leftmost(widest);
        break;
    }
    // Second pass: the same rows, padded, handed on as they are final.
    const size_t cut = margin > 0 && leftmost > 1 ? leftmost - 1 : 0;
    const size_t indent = margin > 0 ? static_cast<size_t>(std::min(margin, 255)) : 0;
    TStreamSink<Cell> sink(rowSink, rules, asciiCells, cut, indent);
    runner.MeasureWidthsOnly(false);
    source.Rewind();
    // It hands rows on exactly when the first pass dropped them, so it never needs one either.
    return runner.Run(source, sink, widest, !holdAll, true, progress, total / 2, total,
                      worker.get());
}

}  // namespace

const char* RunStatusMessage(TRunStatus status) {
    switch (status) {
        case TRunStatus::Done:
            return "";
        case TRunStatus::Cancelled:
            return "The lettering was cancelled.";
        case TRunStatus::NoFont:
            return "No font is loaded.";
        case TRunStatus::NoFallbackCharacter:
            return "The font has no character for a code of the text and no fallback character.";
        case TRunStatus::OverlapAboveFirstRow:
            return "The vertical overlap reaches above the first row of the text.";
        case TRunStatus::OutOfMemory:
            return "There is not enough memory to letter the text.";
        case TRunStatus::OutputFailed:
            return "The lettered text could not be written.";
    }
    return "";
}

size_t TCodeArraySource::Read(int32_t* codes, size_t max) {
    const size_t count = std::min(max, FCodes.size() - FNext);
    std::copy_n(FCodes.begin() + static_cast<std::ptrdiff_t>(FNext), count, codes);
    FNext += count;
    return count;
}

TUtf8TextSource::TUtf8TextSource(std::string_view bytes, char32_t hardblank)
    : FBytes(bytes), FHardblank(hardblank) {
    // Nothing at all for an empty text or a text of one line without a visible character (a
    // line break counts as visible).
    const bool hasBreak = FBytes.find_first_of("\r\n") != std::string_view::npos;
    FAnything = !FBytes.empty() && (hasBreak || LineIsVisible(0, FBytes.size()));
}

bool TUtf8TextSource::LineIsVisible(size_t begin, size_t end) const {
    int hardblanks = 0;
    const std::string_view line = FBytes.substr(0, end);
    for (size_t p = begin; p < end;) {
        char32_t c = static_cast<unsigned char>(FBytes[p]);
        p += c < 0x80 ? 1 : DecodeUtf8At(line, p, c);
        if (c == U' ') continue;
        if (c != FHardblank || ++hardblanks >= 3) return true;
    }
    return false;
}

void TUtf8TextSource::Rewind() {
    FNext = 0;
    FInLine = false;
    FVisibleSeen = false;
    FPendingEnds = 0;
}

size_t TUtf8TextSource::Read(int32_t* codes, size_t max) {
    if (!FAnything) return 0;
    size_t count = 0;
    while (count < max) {
        if (FPendingEnds > 0) {
            codes[count++] = 13;
            --FPendingEnds;
            continue;
        }
        if (FInLine) {
            const std::string_view line = FBytes.substr(0, FLineEnd);
            while (count < max && FNext < FLineEnd) {
                // A run of ASCII bytes, found eight at a time, is copied in one plain loop.
                const auto* bytes = reinterpret_cast<const unsigned char*>(FBytes.data()) + FNext;
                const size_t room = std::min(max - count, FLineEnd - FNext);
                size_t ascii = 0;
                for (uint64_t eight; ascii + 8 <= room; ascii += 8) {
                    std::memcpy(&eight, bytes + ascii, 8);
                    if (eight & 0x8080808080808080u) break;
                }
                while (ascii < room && bytes[ascii] < 0x80) ++ascii;
                for (size_t i = 0; i < ascii; ++i) codes[count + i] = bytes[i];
                count += ascii;
                FNext += ascii;
                if (ascii == room) continue;
                char32_t c;
                FNext += DecodeUtf8At(line, FNext, c);
                codes[count++] = static_cast<int32_t>(c);
            }
            if (FNext == FLineEnd) {
                FInLine = false;
                FNext = FAfterLine;
                FPendingEnds = 1;
            }
            continue;
        }
        if (FNext >= FBytes.size()) break;
        // The next line: up to CR LF, CR or LF (find_first_of would search the two characters
        // for every byte).
        size_t end = FNext;
        while (end < FBytes.size() && FBytes[end] != '\n' && FBytes[end] != '\r') ++end;
        size_t after;
        if (end == FBytes.size()) {
            after = end;
        } else {
            after =
                end +
                (FBytes[end] == '\r' && end + 1 < FBytes.size() && FBytes[end + 1] == '\n' ? 2 : 1);
        }
        if (LineIsVisible(FNext, end)) {
            FInLine = true;
            FVisibleSeen = true;
            FLineEnd = end;
            FAfterLine = after;
        } else {
            // An empty or blank line; before the first visible line it counts twice.
            FPendingEnds = FVisibleSeen ? 1 : 2;
            FNext = after;
        }
    }
    return count;
}

TRunStatus TBldEngine::LetterCodesTo(const TTextUnicode& codes, Text& result,
                                     const TRunProgress& progress) const {
    result.clear();
    if (codes.empty()) return TRunStatus::Done;
    if (!FFontLoaded) return TRunStatus::NoFont;
    const TRules rules = TRules::Of(*this);
    const TRunStatus status = Guarded([&] {
        const TFontCells cells(*this, rules);
        const TRules coded = cells.RulesFor(rules);
        if (cells.Palette)
            return LetterWhole<char8_t>(*this, coded, cells.AsciiCodes, codes, result, progress);
        if (cells.Highest < 256)
            return LetterWhole<char8_t>(*this, rules, cells.Highest < 0x80, codes, result,
                                        progress);
        return LetterWhole<char32_t>(*this, rules, false, codes, result, progress);
    });
    if (status != TRunStatus::Done) Text().swap(result);
    return status;
}

TRunStatus TBldEngine::LetterTextTo(const Text& text, Text& result,
                                    const TRunProgress& progress) const {
    result.clear();
    if (!FFontLoaded) return TRunStatus::NoFont;
    if (text.empty() || !HasVisibleChar(text)) return TRunStatus::Done;
    if (!Letterize()) {
        result = text;
        return TRunStatus::Done;
    }
    try {
        return LetterCodesTo(TextCodes(text), result, progress);
    } catch (const std::bad_alloc&) {
        return TRunStatus::OutOfMemory;
    }
}

TRunStatus TBldEngine::StreamCodes(TCodeSource& source, TRowSink& sink, int margin,
                                   const TRunProgress& progress) const {
    if (!FFontLoaded) return TRunStatus::NoFont;
    const TRules rules = TRules::Of(*this);
    return Guarded([&] {
        const TFontCells cells(*this, rules);
        const TRules coded = cells.RulesFor(rules);
        if (cells.Palette)
            return Stream<char8_t>(*this, coded, source, sink, margin, cells.AsciiCodes, progress);
        if (cells.Highest < 256)
            return Stream<char8_t>(*this, rules, source, sink, margin, cells.Highest < 0x80,
                                   progress);
        return Stream<char32_t>(*this, rules, source, sink, margin, false, progress);
    });
}

}  // namespace lettering
