// The lettering control: a plain-text editor that owns the lettering engine and shows what the
// engine hands it. Fixed-pitch font, no wrapping, both scroll bars, undo and clipboard.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

#include "BldEngine.h"

class TBldEdit : public QPlainTextEdit, public lettering::TLetteringOutput {
    Q_OBJECT

public:
    explicit TBldEdit(QWidget* parent = nullptr);

    lettering::TBldEngine& Engine() { return FEngine; }
    const lettering::TBldEngine& Engine() const { return FEngine; }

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

private:
    lettering::TBldEngine FEngine;
};
