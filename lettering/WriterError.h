// The font writers' refusals and a font file that cannot be written, told apart and given as data
// (what was refused, with its numbers and characters) so that a window can say them in the user's
// language; the English wording of each, which glyfor-letter and what() use, stands in one table.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "EngineError.h"
#include "SafeSave.h"

namespace lettering {

enum class TWriterFailure {
    FigFontRefused,  // the font cannot be a FIGfont: Refusal says what and why
    XmlFontRefused,  // the font cannot be an XML font: likewise
    CannotWrite,     // Subject is the file; SaveFailure, ErrorCode and Detail the reason
};

// What a writer refuses. The order is the table's (WriterRefusals).
enum class TWriterRefusal {
    HeightZero,
    NoCharacters,
    TooManyCommentLines,
    NotUnicode,
    HardblankBlank,
    HardblankControl,
    HardblankNotAscii,
    FieldLineBreak,
    FieldNul,
    FieldHoldsTag,
    CommentLineBreak,
    CommentNul,
    CommentHolds,
    NegativeCode,
    TooManyRows,
    NoEndMarkLeft,
    RowLineBreak,
    RowNul,
    RowHolds,
    RowEndsWithSpace,
    RowCodeTagAfterDoubleMark,
    RowTooLong,
};

// The header values an XML font writes between tags. The order is the table's (FontFields).
enum class TFontField {
    FontName,
    Author,
    Year,
    Style,
    Signature,
    Hardblank,
    SignatureAndHardblank,
    ColorBegin,
    ColorEnd,
    Opacity,
    EndMark,
};

struct TWriterRefusalEntry {
    TWriterRefusal Refusal;
    const char* Name;     // a name for the refusal, as language keys take it
    const char* English;  // each %s is the next argument; a field's name comes first
};

struct TFontFieldEntry {
    TFontField Field;
    const char* Name;
    const char* English;
};

const std::vector<TWriterRefusalEntry>& WriterRefusals();
const std::vector<TFontFieldEntry>& FontFields();

// The wording with each %s replaced by the next argument in turn; arguments left over follow
// after a blank, so that a wording that lost its %s still shows them.
std::string FillArguments(std::string wording, const std::vector<std::string>& arguments);

class TWriterError : public TEngineError {
public:
    // A refusal: the field (for the field refusals) and the arguments in the wording's order,
    // numbers in decimal, characters and texts as UTF-8.
    TWriterError(TWriterFailure failure, TWriterRefusal refusal, std::optional<TFontField> field,
                 std::vector<std::string> arguments);
    // A file that cannot be written.
    TWriterError(const std::string& fileName, const TSaveError& error);

    TWriterFailure Failure() const { return FFailure; }
    TWriterRefusal Refusal() const { return FRefusal; }
    const std::optional<TFontField>& Field() const { return FField; }
    const std::vector<std::string>& Arguments() const { return FArguments; }
    // The file that cannot be written, and why: the system's error code and its English text.
    const std::string& Subject() const { return FSubject; }
    TSaveFailure SaveFailure() const { return FSaveFailure; }
    int ErrorCode() const { return FErrorCode; }
    const std::string& Detail() const { return FDetail; }

    // The refusal in English, without the sentence around it: "row 1 of the character ...".
    std::string EnglishRefusal() const;

private:
    TWriterFailure FFailure;
    TWriterRefusal FRefusal = TWriterRefusal::HeightZero;
    std::optional<TFontField> FField;
    std::vector<std::string> FArguments;
    std::string FSubject;
    TSaveFailure FSaveFailure = TSaveFailure::System;
    int FErrorCode = 0;
    std::string FDetail;
};

}  // namespace lettering
