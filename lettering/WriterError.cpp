/*
 * Turns a font writer's refusal, or a failed save, into an exception that carries both a finished
 * English message and the data behind it. Two tables hold the wordings, and a refusal or field
 * finds its row by using its enum value as the index. The field's phrase, if there is one, goes in
 * front of the arguments, and the placeholders are then filled from left to right. The same path
 * serves the message built at construction and the bare wording asked for later.
 */
#include "WriterError.h"

namespace lettering {

const std::vector<TWriterRefusalEntry>& WriterRefusals() {
    using R = TWriterRefusal;
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. A new refusal needs its row at the same position as in the enum, or other refusals
    // take the wrong wording.
    static const std::vector<TWriterRefusalEntry> entries = {
        {R::HeightZero, "HeightZero", "the font has a height of 0"},
        {R::NoCharacters, "NoCharacters", "the font has no characters"},
        {R::TooManyCommentLines, "TooManyCommentLines", "the font has more than %s comment lines"},
        {R::NotUnicode, "NotUnicode", "the font holds a character that is not Unicode text"},
        {R::HardblankBlank, "HardblankBlank", "the hardblank is a blank"},
        {R::HardblankControl, "HardblankControl", "the hardblank is a control character (code %s)"},
        {R::HardblankNotAscii, "HardblankNotAscii",
         "the hardblank \"%s\" (code %s) is not an ASCII character, which a FIGfont in UTF-8 "
         "cannot declare"},
        {R::FieldLineBreak, "FieldLineBreak", "%s contains a line break"},
        {R::FieldNul, "FieldNul", "%s contains a NUL character"},
        {R::FieldHoldsTag, "FieldHoldsTag", "%s contains the tag text \"%s\""},
        {R::CommentLineBreak, "CommentLineBreak", "comment line %s contains a line break"},
        {R::CommentNul, "CommentNul", "comment line %s contains a NUL character"},
        {R::CommentHolds, "CommentHolds", "comment line %s contains \"%s\""},
        {R::NegativeCode, "NegativeCode", "the character with code %s has a negative code"},
        {R::TooManyRows, "TooManyRows",
         "the character with code %s has more rows than the font height %s"},
        {R::NoEndMarkLeft, "NoEndMarkLeft",
         "the character with code %s has rows ending in every possible end mark"},
        {R::RowLineBreak, "RowLineBreak",
         "row %s of the character with code %s contains a line break other than CR LF"},
        {R::RowNul, "RowNul", "row %s of the character with code %s contains a NUL character"},
        {R::RowHolds, "RowHolds", "row %s of the character with code %s contains \"%s\""},
        {R::RowEndsWithSpace, "RowEndsWithSpace",
         "row %s of the character with code %s ends with a space"},
        {R::RowCodeTagAfterDoubleMark, "RowCodeTagAfterDoubleMark",
         "row %s of the character with code %s holds a code tag after a row ending in the end "
         "mark twice"},
        {R::RowTooLong, "RowTooLong",
         "row %s of the character with code %s is %s characters long with its end marks, more "
         "than the %s a FIGfont header can declare"},
    };
    return entries;
}

const std::vector<TFontFieldEntry>& FontFields() {
    using F = TFontField;
    // The English texts are noun phrases because they replace the first %s of a field refusal:
    // Author with the argument "X" in FieldHoldsTag gives: the author contains the tag text "X".
    static const std::vector<TFontFieldEntry> entries = {
        {F::FontName, "FontName", "the font name"},
        {F::Author, "Author", "the author"},
        {F::Year, "Year", "the year"},
        {F::Style, "Style", "the style"},
        {F::Signature, "Signature", "the signature"},
        {F::Hardblank, "Hardblank", "the hardblank"},
        {F::SignatureAndHardblank, "SignatureAndHardblank",
         "the signature followed by the hardblank"},
        {F::ColorBegin, "ColorBegin", "the first colour"},
        {F::ColorEnd, "ColorEnd", "the last colour"},
        {F::Opacity, "Opacity", "the opacity character"},
        {F::EndMark, "EndMark", "the end mark"},
    };
    return entries;
}

std::string FillArguments(std::string wording, const std::vector<std::string>& arguments) {
    // Searching resumes behind the text just inserted, so a "%s" inside an argument, such as a
    // font's own text, is kept literally and takes no later argument.
    size_t from = 0;
    for (const std::string& argument : arguments) {
        const size_t at = wording.find("%s", from);
        if (at == std::string::npos) {
            // With from at the end, the next search finds nothing either: "lost" with 7 and 8
            // becomes "lost 7 8".
            wording += ' ';
            wording += argument;
            from = wording.size();
        } else {
            wording.replace(at, 2, argument);
            from = at + argument.size();
        }
    }
    return wording;
}

namespace {

std::string RefusalSentence(TWriterFailure failure, const std::string& refusal) {
    return std::string(failure == TWriterFailure::FigFontRefused
                           ? "The font cannot be saved as FIGfont: "
                           : "The font cannot be saved as XML: ") +
           refusal + ".";
}

// Takes the arguments by value, so the field's phrase goes into a copy and the caller's list stays
// without it.
std::vector<std::string> WithField(const std::optional<TFontField>& field,
                                   std::vector<std::string> arguments) {
    if (field)
        arguments.insert(arguments.begin(), FontFields()[static_cast<size_t>(*field)].English);
    return arguments;
}

std::string EnglishWording(TWriterRefusal refusal, const std::optional<TFontField>& field,
                           const std::vector<std::string>& arguments) {
    return FillArguments(WriterRefusals()[static_cast<size_t>(refusal)].English,
                         WithField(field, arguments));
}

}  // namespace

// The base class is initialised before the members, so the message reads field and arguments
// before they are moved from.
TWriterError::TWriterError(TWriterFailure failure, TWriterRefusal refusal,
                           std::optional<TFontField> field, std::vector<std::string> arguments)
    : TEngineError(RefusalSentence(failure, EnglishWording(refusal, field, arguments))),
      FFailure(failure),
      FRefusal(refusal),
      FField(std::move(field)),
      FArguments(std::move(arguments)) {}

// FRefusal keeps its default, HeightZero, here, so Failure() must be checked before the refusal is
// used.
TWriterError::TWriterError(const std::string& fileName, const TSaveError& error)
    : TEngineError("Cannot write the font file \"" + fileName + "\": " + error.what() + "."),
      FFailure(TWriterFailure::CannotWrite),
      FSubject(fileName),
      FSaveFailure(error.Failure()),
      FErrorCode(error.ErrorCode()),
      FDetail(error.what()) {}

// Rebuilt from the stored data at each call; meaningful for refusals only.
std::string TWriterError::EnglishRefusal() const {
    return EnglishWording(FRefusal, FField, FArguments);
}

}  // namespace lettering
