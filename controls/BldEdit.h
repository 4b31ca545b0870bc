// The lettering control: a plain-text editor that shows the lettered text.
// Fixed-pitch font, no wrapping, both scroll bars, undo and clipboard.
#pragma once

#include <QColor>
#include <QPlainTextEdit>
#include <QStringList>
#include <memory>
#include <vector>

#include "BldEngine.h"
#include "OutputDocument.h"

// Long engine operations call this once per character or line. Repaints and timers go on, but
// user input waits: a click that started a second load inside the first would pull the font store
// from under the running reader.
void KeepWindowAlive();

class TBldEdit : public QPlainTextEdit, public lettering::TLetteringOutput {
    Q_OBJECT

public:
    explicit TBldEdit(QWidget* parent = nullptr);

    // Replaces the whole text, plain; the undo history starts anew.
    void ReplaceText(const lettering::Text& text) override;
    void ClearText() override;

    QString PlainText() const;
    lettering::Text Text() const;
    // The text's lines, as they are saved (a final line break adds no line).
    QStringList Lines() const;

    // Shows a document made by BuildOutputDocument in place of the text; the undo history starts
    // anew. The document must live in the control's thread.
    void ShowOutputDocument(std::unique_ptr<QTextDocument> document);
    // The colour the character at column (from 0) of line (from 0) is drawn in; invalid when the
    // line has no colour there.
    QColor TextColorAt(int line, int column) const;
    // Every line's colours, for saving; empty when the text is plain.
    std::vector<TLineColours> LineColours() const;

    bool CanUndo() const;
    bool HasSelection() const;

    // Output font; one font for the whole text.
    QString FontName() const { return font().family(); }
    void SetFontName(const QString& name);
    int FontSize() const { return font().pointSize(); }
    void SetFontSize(int points);
    bool FontBold() const { return font().bold(); }
    void SetFontBold(bool bold);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Gives the lines about to be drawn the formats of their colours.
    void DrawColoursOfVisibleLines();
};
