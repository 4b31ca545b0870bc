// The lettering engine: one loaded big font, the lettering settings and the layout that sets text
// in big letters. The font document owns one engine; the Qt control TBldEdit shows what it
// hands on.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "CodeIndex.h"
#include "ColourLines.h"
#include "EngineError.h"
#include "Gradient.h"
#include "HtmlPage.h"
#include "LetteringRun.h"
#include "Text.h"

namespace lettering {

// Why a font file did not load; LoadFailure words each in English.
enum class TLoadFailure {
    None,
    TooLarge,           // "it is larger than 64 MiB"
    Unreadable,         // "the file cannot be read"
    NotAFont,           // "it is not a font"
    ZeroHeight,         // "its height is 0"
    TooManyCharacters,  // "it has too many characters"
    NoCharacter,        // "it holds no character"
    Damaged,            // "it is truncated or damaged"
    DamagedZip,         // "the zip archive is damaged"
    OutOfMemory,        // "there is not enough memory to read it"
    Unknown,            // "it cannot be read as a font"
};

// Character codes of one text, 13 ending each input line.
using TTextUnicode = std::vector<int32_t>;

// Header values of the loaded font, in declared order.
struct TFontValues {
    Text FontName;
    Text Author;
    Text Year;
    Text Style = U"Undefined";
    Text FileExt;
    Text Signature;
    Text CharDelimiter = U"@";
    char32_t Hardblank = U'$';
    char32_t CharOpacity = 168;
    uint8_t Height = 0;
    uint8_t Baseline = 0;
    uint8_t MaxLength = 0;
    int32_t OldLayout = 0;
    uint16_t CommentLines = 0;
    uint8_t PrintDirection = 0;
    int32_t FullLayout = -1;
    int16_t CodetagCount = 0;
    Text ColorBegin = U"#000000";
    Text ColorEnd = U"#000000";
    int8_t BaselineOffset = 0;

    bool operator==(const TFontValues&) const = default;
};

// Where a lettering run with show on puts its result. The Qt control implements it.
class TLetteringOutput {
public:
    virtual ~TLetteringOutput() = default;
    virtual void ReplaceText(const Text& text) = 0;
    virtual void ClearText() = 0;
};

// The lettering settings that are plain values: how big characters and lines meet. The options
// panel, the session and the command line change them; loading a font selects the rule flags and
// the direction from its header (see RuleFlags.h for the table of the flags).
struct TLetteringSettings {
    int8_t HorizontalSpring = 0;
    int8_t VerticalSpring = 0;
    bool MarkInsertedLines = false;
    // The rule flags, in declared order.
    bool UniversalSmushH = false;
    bool HardblankH = false;
    bool EqualH = false;
    bool LowlineH = false;
    bool HierarchyH = false;
    bool PairH = false;
    bool BigXH = false;
    bool FullWidth = false;
    bool Kerning = false;
    bool UniversalSmushV = false;
    bool EqualV = false;
    bool LowlineV = false;
    bool HierarchyV = false;
    bool MiddleLowV = false;
    bool SupersmushV = false;
    bool Fitting = false;
    // Big lines are set from right to left. A loaded font selects it by its print direction; the
    // header itself is never changed by it, so a saved font keeps its own direction.
    bool RightToLeft = false;
    // At most this many threads letter one text (1 or 2): with 2, a long text is lettered on two
    // when the machine has two cores. One is the default: on a machine whose two cores share one
    // core's units, as virtual machines' often do, the second thread costs more than it gains.
    int LetteringThreads = 1;

    bool operator==(const TLetteringSettings&) const = default;
};

// The loaded font as a value: its header, comments and character table. What an undone edit of
// the font brings back.
struct TFontState {
    TFontValues Values;
    std::vector<Text> Comments;
    std::vector<Text> CharTexts;
    std::vector<int32_t> CharCodes;
    int CharCount = 0;
    int32_t LowestCode = 0;
    int32_t HighestCode = 0;
    uint16_t MaxRowLength = 0;
    bool Loaded = false;
    bool ReadAsUtf8 = false;
};

class TBldEngine : public TLetteringSettings {
public:
    static constexpr int SlotCount = 65537;
    static constexpr int LastSlot = SlotCount - 1;

    TBldEngine();

    // ---- Lettering settings (the plain values are the base's fields) ----
    const TLetteringSettings& LetteringSettings() const { return *this; }
    void SetLetteringSettings(const TLetteringSettings& settings) {
        static_cast<TLetteringSettings&>(*this) = settings;
    }

    // ---- Published properties; every setter stores only a changed value ----
    const Text& ColorHtmlBegin() const { return FColorHtmlBegin; }
    void SetColorHtmlBegin(const Text& value);
    const Text& ColorHtmlEnd() const { return FColorHtmlEnd; }
    void SetColorHtmlEnd(const Text& value);
    bool ColorizeHtml() const { return FColorizeHtml; }
    void SetColorizeHtml(bool value);
    bool ColorizeText() const { return FColorizeText; }
    void SetColorizeText(bool value);
    bool ColorReverse() const { return FColorReverse; }
    void SetColorReverse(bool value);  // also exchanges the two colours
    bool Letterize() const { return FLetterize; }
    void SetLetterize(bool value);
    TGradientDirection GradientDirection() const { return FGradientDirection; }
    void SetGradientDirection(TGradientDirection value);
    TGradientStyle GradientStyle() const { return FGradientStyle; }
    void SetGradientStyle(TGradientStyle value);
    bool TextReverse() const { return FTextReverse; }
    void SetTextReverse(bool value);

    // ---- Font store ----
    TFontValues FFontValues;
    std::vector<Text> FComments;

    bool FontLoaded() const { return FFontLoaded; }
    int CharCount() const { return FCharCount; }
    // Any slot from 0 to LastSlot; a slot past the used ones is empty.
    int32_t CharCodeAt(int slot) const {
        return static_cast<size_t>(slot) < FCharCodes.size() ? FCharCodes[slot] : -1;
    }
    const Text& CharTextAt(int slot) const {
        return static_cast<size_t>(slot) < FCharTexts.size() ? FCharTexts[slot] : FEmptySlotText;
    }
    uint16_t MaxRowLength() const { return FMaxRowLength; }

    int IndexOfCode(int32_t code) const;
    bool CharacterExists(int32_t code) const;
    Text GetCharacterText(int32_t code) const;
    void SetCharacterText(int32_t code, const Text& rows);
    static std::vector<Text> SplitCharacterRows(const Text& text);
    Text BlankCharacter() const;
    bool AddCharacter(int32_t code);
    bool DeleteCharacter(int32_t code);
    static bool IsRequiredCharacter(int32_t code);
    void RemoveCharacterAt(int index);
    void PackCharacters();
    void ClearCharacters();
    void NewFont(uint8_t height);
    void ChangeFontHeight(uint16_t oldHeight, uint16_t newHeight);
    Text GetComments() const;
    void SetComments(const Text& text);
    // The character as the table stores it (rows with their end marks), as CharTextAt gives it;
    // nothing for a code the font lacks.
    void SetStoredCharacterText(int32_t code, const Text& stored);
    TFontState FontState() const;
    void RestoreFontState(const TFontState& state);
    static Text ColorToHtml(uint32_t color);
    // Empty text gives black; anything not of the form #RRGGBB gives nothing.
    static std::optional<uint32_t> HtmlToColor(const Text& text);

    // ---- Font file loading ----
    // A font file larger than this is refused unread (64 MiB, the cap on a zip member too).
    static constexpr uint64_t MaxFontFileSize = 64u * 1024u * 1024u;
    bool LoadFontFile(const std::string& fileName);
    // Why the last LoadFontFile failed, in a few English words; empty after a success.
    const std::string& LoadFailure() const { return FLoadFailure; }
    // The same reason as a code, for windows that word it in their own language.
    TLoadFailure LoadFailureCode() const { return FLoadFailureCode; }
    bool ReadFont(const std::vector<Text>& lines);
    bool ReadFontHeader(const std::vector<Text>& lines);
    bool ReadFontCharacters(const std::vector<Text>& lines);
    void ClearLayoutRules();
    void ApplyFontLayout();

    // ---- XML font format ----
    // Writes the store as an XML font; raises TEngineError when the file cannot be written or a
    // value would make a file that does not read back. On failure the store and any existing file
    // are as before the call.
    void SaveFontAsXml(const std::string& fileName);

    // ---- FIGfont writer ----
    // Writes the store as a FIGfont that figlet and our reader read back: the required characters
    // in their fixed order (one the font lacks drawn as slot 0, the fallback the lettering uses),
    // then the others with code tags. The signature "tlf2a" and UTF-8 for a file name ending in
    // ".tlf", as figlet asks; otherwise "flf2a", in UTF-8 when the font was read as UTF-8 or holds
    // a character Windows-1252 lacks, in Windows-1252 otherwise. Raises TEngineError when the
    // file cannot be written or a value would not read back; on failure any existing file is as
    // before. Sets FileExt to ".flf".
    void SaveFontAsFlf(const std::string& fileName);

    // Lets the window system run during long operations (once per character or line).
    std::function<void()> ProcessMessages;

    // ---- Horizontal layout ----
    std::vector<Text> LineRows;
    std::vector<uint16_t> CharWidths;
    void PlaceChar(int32_t code, int position);
    // The joined text for one pair of one row, or nothing to leave the pair unchanged.
    std::optional<Text> JoinPairH(char32_t left, char32_t right, int previousWidth) const;
    int MinGap(int column) const;
    void DeleteGap(Text& row, int count, int position) const;
    void ClearLineRows();

    // ---- Line assembly ----
    // A run that fails gives an empty result here, as the window has always shown it; the
    // ...To forms below tell why.
    Text LetterText(const Text& text, bool show);
    Text LetterCodes(const TTextUnicode& codes, bool show);

    // ---- Lettering runs on any thread ----
    // These forms letter without touching the output, LineRows or CharWidths: a run reads the font
    // and the settings, works on its own copies and working rows, and changes nothing in the
    // engine. They are const and safe on a worker thread as long as nothing changes the engine
    // during the run (give the worker a copy of the engine when the window may change it
    // meanwhile); several runs may share one engine. The progress callback is called on the
    // running thread, reports input characters done and in all, and cancels the run by answering
    // false. The result is exactly what LetterText and LetterCodes give; show it afterwards on the
    // user-interface thread. Failures come back as a status, never as an exception.
    //
    // The lettered text of a plain text: LetterText(text, false), with its status. No font gives
    // NoFont; a text without a visible character gives Done and an empty result; with Letterize
    // off the result is the text itself.
    TRunStatus LetterTextTo(const Text& text, Text& result,
                            const TRunProgress& progress = {}) const;
    // The lettered text of a code array: LetterCodes(codes, false), with its status. A text of
    // 65,536 codes or more may be lettered on two threads (see LetteringThreads): the big lines
    // of every other part of it are then made on a thread of the run's own, which ends with the
    // run.
    TRunStatus LetterCodesTo(const TTextUnicode& codes, Text& result,
                             const TRunProgress& progress = {}) const;
    // Letters the codes of a source and hands the rows to the sink as soon as they are final, big
    // line by big line, so that memory does not grow with the length of the text: one input line
    // costs about its own lettered size. The rows are those of LetterCodes (then AddMargin when
    // margin is above 0), in order. The source is read twice, and progress counts both readings
    // (in all: twice the source's size). A long source may be lettered on two threads, as
    // LetterCodesTo letters a long text. On a failure no row has been handed on, except for
    // Cancelled, OutputFailed and (rarely) OutOfMemory.
    TRunStatus StreamCodes(TCodeSource& source, TRowSink& sink, int margin = 0,
                           const TRunProgress& progress = {}) const;
    bool HasVisibleChar(const Text& text) const;
    char32_t JoinCellV(char32_t upper, char32_t lower, std::optional<char32_t> above) const;
    Text MergeRowsV(const Text& upper, const Text& lower, const Text& above) const;

    // ---- The control's own operations ----
    static Text AddMargin(const Text& text, int margin);

    // ---- Colour gradients and the HTML page ----
    // The gradient table and its random generator, refilled by every colouring.
    TGradient Gradient;
    THtmlPage FHtmlPage;
    TColourSettings ColourSettings() const;
    // The colours the output takes when ColorizeText is on, as lines with their runs of colour.
    TColouredText ColouredLines(const Text& text);
    // The page fragment of a text by FHtmlPage, coloured when ColorizeHtml is on.
    Text MakeHtmlPage(const Text& text);
    void SetOutput(TLetteringOutput* output) { FOutput = output; }

private:
    void RebuildCodeIndex();
    void YieldToWindow() const;
    // The header values back to their defaults, all but the file extension and baseline offset.
    void ResetFontValues();
    // The FIGfont readers take their lines from a source of lines (a list, or a decoded text
    // line by line): Has(count) tells whether count more lines follow, Next() gives the next.
    template <class Lines>
    bool ReadFontHeaderFrom(Lines& lines);
    template <class Lines>
    bool ReadFontCharactersFrom(Lines& lines);
    template <class Lines>
    bool ReadFigHeader(Lines& lines);
    template <class Lines>
    bool ReadFigCharacters(Lines& lines);
    // BeginCharacters, read(), EndCharacters.
    template <class Read>
    bool ReadCharactersWith(const Read& read);
    bool ReadFontHeaderXml(const std::vector<Text>& lines);
    bool ReadFontCharactersXml(const std::vector<Text>& lines);
    // Common part of both character readers. ReadFontCharacters calls BeginCharacters before the
    // branch and EndCharacters after it; the branches only call the two in between.
    // BeginCharacters resets the reading state; StartCharacter takes the next table index for a
    // code (false when the table is full); AppendCharacterRow right-trims one row of spaces and
    // adds it to that character (CR LF before every row but its first); EndCharacters moves a
    // code-0 character to slot 0, packs and counts.
    void BeginCharacters();
    bool StartCharacter(int32_t code, size_t firstRowLength);
    void AppendCharacterRow(std::u32string_view row);
    void EndCharacters();
    // Gives a slot a new code and keeps FCodeIndex in step.
    void SetSlotCode(int slot, int32_t code);
    // Makes the slots before count exist, empty where they are new.
    void UseSlots(int count);
    // Empties every slot from count on and rebuilds FCodeIndex.
    void KeepSlots(int count);

    // The table of SlotCount slots holds only the slots up to the last one in use: every slot past
    // the end of these two is empty (code -1, no text), so an empty table costs nothing to make,
    // clear or pack. Both always have the same size.
    std::vector<Text> FCharTexts;
    std::vector<int32_t> FCharCodes;
    static inline const Text FEmptySlotText;
    // Code to its first slot, kept in step with every change of the table.
    TCodeIndex FCodeIndex;
    int FCharCount = 0;
    int32_t FLowestCode = 0;
    int32_t FHighestCode = 0;
    uint16_t FMaxRowLength = 0;
    bool FFontLoaded = false;
    // Whether the loaded font's file was read as UTF-8; the FIGfont writer keeps that encoding.
    bool FReadAsUtf8 = false;
    // The hardblank the loaded font's file declared: the FIGfont writer writes it back as it was,
    // even a control character (npm figlet's "Pyramid" has the byte 0x81).
    std::optional<char32_t> FReadHardblank;
    int FReadIndex = 0;
    int FReadCodeZeroIndex = 0;
    int FReadRowCount = 0;

    // Where the last visible character of each row of LineRows lies (0: none), recorded for the
    // row length it was found at, so that placing a character never scans a whole row.
    struct TRowEnd {
        size_t Length = 0;
        int LastVisible = 0;
    };
    std::vector<TRowEnd> FRowEnds;
    // The codes LetterText makes of a text: its lines, 13 ending each.
    TTextUnicode TextCodes(const Text& text) const;
    // Hands a finished result to the output; the one place that chooses how it is written.
    void ShowResult(const Text& text);

    Text FColorHtmlBegin;
    Text FColorHtmlEnd;
    bool FColorizeHtml = false;
    bool FColorizeText = false;
    bool FColorReverse = false;
    bool FLetterize = false;
    TGradientDirection FGradientDirection = TGradientDirection::gdHorizontal;
    TGradientStyle FGradientStyle = TGradientStyle::gsNone;
    bool FTextReverse = false;

    TLetteringOutput* FOutput = nullptr;
    std::string FLoadFailure;
    TLoadFailure FLoadFailureCode = TLoadFailure::None;
    void SetLoadFailure(TLoadFailure code);
};

}  // namespace lettering
