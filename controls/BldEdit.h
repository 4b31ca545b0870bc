// The lettering control: a plain-text editor that shows what the font document's engine letters.
// Fixed-pitch font, no wrapping, both scroll bars, undo and clipboard.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

#include "BldEngine.h"

class TFontDocument;

class TBldEdit : public QPlainTextEdit, public lettering::TLetteringOutput {
    Q_OBJECT

public:
    explicit TBldEdit(QWidget* parent = nullptr);

    // Shows from now on what the document's engine letters with show on, and keeps the window
    // alive while the engine works.
    void ShowDocument(TFontDocument& document);

    // Replaces the whole text, plain; the undo history starts anew.
    void ReplaceText(const lettering::Text& text) override;
    void ClearText() override;

    QString PlainText() const;
    lettering::Text Text() const;
    // The text's lines, as they are saved (a final line break adds no line).
    QStringList Lines() const;

    bool CanUndo() const;
    bool HasSelection() const;

    // Output font; one font for the whole text.
    QString FontName() const { return font().family(); }
    void SetFontName(const QString& name);
    int FontSize() const { return font().pointSize(); }
    void SetFontSize(int points);
    bool FontBold() const { return font().bold(); }
    void SetFontBold(bool bold);
};
