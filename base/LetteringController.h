// What the main output letters and the run that letters it. The source is the input text, unless a
// tool window has taken over: the characters table's current text while the table is open, or else
// the picture the font editor transferred while the editor is open. The windows tell the controller
// as they open, change and close; nobody asks which window is on screen.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "LetterAsYouType.h"
#include "LetteringJob.h"
#include "OutputFit.h"

class TOutputDocument;
class TBaseContext;
class TLetteringRun;

// Where a run's font and settings come from (the document, above this library): a snapshot of
// them, the gradient the random colours go on from, and where that gradient goes on after a run.
struct TLetteringSource {
    std::function<std::shared_ptr<const lettering::TBldEngine>()> Snapshot;
    std::function<lettering::TGradient()> Gradient;
    std::function<void(const lettering::TGradient& gradient)> ContinueGradient;
};

class TLetteringController : public QObject {
    Q_OBJECT

public:
    using TSource = TLetteringJob::TSource;

    TLetteringController(TBaseContext& context, TLetteringSource source, QObject* parent = nullptr);

    TSource Source() const;
    const QString& InputText() const { return FInputText; }
    int Margin() const { return FMargin; }
    bool LetterAsYouType() const { return FLetterAsYouType.Enabled(); }
    TLetteringRun& Run() const { return *FRun; }

    // The input text changed: kept, and lettered after the typing pause when letter-as-you-type
    // is on.
    void SetInputText(const QString& text);
    // The characters table is open with this current text (codes, 13 for a line break).
    void SetTableCodes(const lettering::TTextUnicode& codes);
    void TableClosed();
    // The font editor is open and shows this transferred picture (empty until a transfer).
    void SetEditorPicture(const lettering::Text& picture);
    void EditorClosed();
    void SetMargin(int margin) { FMargin = margin; }
    const TOutputFit& Fit() const { return FFit; }
    void SetFit(const TOutputFit& fit) { FFit = fit; }
    // How many cells the output area shows across, for TOutputFit::TWidth::Area.
    void SetAreaColumns(int columns) { FAreaColumns = columns; }
    void SetLetterAsYouType(bool enabled);
    // Letters after the typing pause, when letter-as-you-type is on.
    void RequestLettering() { FLetterAsYouType.Request(); }

    // Letters the source with a snapshot of the document, on a worker thread when the result has
    // about backgroundCells cells or more; Show receives the result.
    void Start(size_t backgroundCells);
    std::function<void(std::unique_ptr<TOutputDocument> document)> Show;

signals:
    // The typing pause has ended: the window letters, if its options allow.
    void LetteringWanted();

private:
    TBaseContext& FContext;
    TLetteringSource FSource;
    TLetteringRun* FRun;
    TLetterAsYouType FLetterAsYouType;
    QString FInputText;
    bool FTableOpen = false;
    lettering::TTextUnicode FTableCodes;
    bool FEditorOpen = false;
    lettering::Text FEditorPicture;
    int FMargin = 0;
    TOutputFit FFit;
    int FAreaColumns = 80;
};
