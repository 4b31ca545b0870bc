// One lettering run of the window as work that can run on any thread: what it letters, the
// snapshot of the document it letters with, and what it makes of the result (the margin, the
// colours and the document the output shows).
#pragma once

#include <QString>
#include <map>
#include <memory>

#include "BackgroundLettering.h"
#include "BldEngine.h"

struct TLetteringJob {
    enum class TSource {
        Text,     // the input text, lettered
        Codes,    // the characters table's codes, lettered
        Picture,  // the font editor's picture, shown as it is
    };

    // The font and the settings as they were when the run was asked for: the window may change
    // the document's meanwhile.
    std::shared_ptr<const lettering::TBldEngine> Engine;
    // The colours go on from this gradient, and the run leaves it where they ended, for the next
    // run to go on from.
    mutable lettering::TGradient Gradient;
    TSource Source = TSource::Text;
    lettering::Text Text;
    lettering::TTextUnicode Codes;
    int Margin = 0;
    // figlet's output width the lettering is fitted to (0: none) and the justification in it (0
    // left, 1 centre, 2 right).
    int FitWidth = 0;
    int Justify = 0;
    // The result coloured by the engine's colour properties.
    bool Colour = false;
    // What the user is told of a failed run, by its status; the engine's own words otherwise.
    std::map<lettering::TRunStatus, QString> FailureTexts;

    // About how many cells the run makes, to judge whether it takes longer than a moment.
    size_t EstimatedCells() const;
    // Letters, colours and builds the document. Cancelled: no document and no failure.
    TRunOutcome Run(TRunControl& control) const;
};
