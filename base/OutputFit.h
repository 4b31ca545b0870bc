// Fitting the lettering to a width: lines of big characters wrapped at blanks, words wider than a
// line broken, each line justified, as figlet does with its output width. The fitting is part of
// the lettering, so the saved, copied, printed and exported output are all the fitted one.
#pragma once

#include "BldEngine.h"

struct TOutputFit {
    enum class TWidth { None, Area, Columns };
    enum class TJustify { Left, Centre, Right };
    TWidth Width = TWidth::None;
    int Columns = 80;  // with TWidth::Columns
    TJustify Justify = TJustify::Left;

    // figlet's output width for the lettering, given the output area's width in columns; 0 when
    // nothing is fitted. Lines are then at most that width less one columns wide, as figlet's.
    int FigletWidth(int areaColumns) const;
};

// Letters text (lines split at CR LF, CR or LF) with the engine, wrapped and broken to figlet's
// output width and justified (0 left, 1 centre, 2 right), every line then shifted right by margin
// blanks within that width. The big lines are stacked one under the other, as figlet stacks them.
// progress counts input characters; a failed run leaves the result empty.
lettering::TRunStatus LetterFitted(const lettering::TBldEngine& engine, const lettering::Text& text,
                                   int width, int justify, int margin, lettering::Text& result,
                                   const lettering::TRunProgress& progress = {});
