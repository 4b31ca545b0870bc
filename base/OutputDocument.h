// The output's text as a document ready to show, made where the lettering is made (also on a
// worker thread): the plain text, and for each line the colours of its characters. The colours
// stay with their line as data and reach the screen only for the lines that are drawn, so a
// coloured output of any size shows at once.
#pragma once

#include <QRgb>
#include <QString>
#include <QTextBlockUserData>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QTextDocument;

// Characters Start to Start + Length - 1 (from 0) of one line drawn in one colour.
struct TColourSpan {
    int Start = 0;
    int Length = 0;
    QRgb Colour = 0;
    bool operator==(const TColourSpan&) const = default;
};
using TLineColours = std::vector<TColourSpan>;

// The colours of one line of the output document; the control draws them.
class TBlockColours : public QTextBlockUserData {
public:
    explicit TBlockColours(TLineColours runs) : Runs(std::move(runs)) {}
    TLineColours Runs;
    // Set once the runs are the formats of the line's layout.
    bool Drawn = false;
};

// Told how many characters of the text are in the document so far, of how many.
using TBuildProgress = std::function<void(qsizetype done, qsizetype total)>;

// A document holding the text, with colours[i] on line i (lines past the list stay plain).
// The document belongs to the calling thread. Returns nothing when *cancel turns true on the way.
std::unique_ptr<QTextDocument> BuildOutputDocument(const QString& text,
                                                   std::vector<TLineColours> colours,
                                                   const std::atomic<bool>* cancel = nullptr,
                                                   const TBuildProgress& progress = {});
