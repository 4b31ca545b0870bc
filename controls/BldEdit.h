// The lettering control: the editor that shows the lettered text. It keeps the text as rows with
// their colours (TOutputDocument) and lays out and draws only the rows on screen, as a terminal
// does, so that a lettering of any size shows at once. Fixed-pitch font, no wrapping, both scroll
// bars, selecting with the mouse and the keyboard, editing by hand, undo and the clipboard.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QStringList>
#include <memory>
#include <vector>

#include "BldEngine.h"
#include "OutputDocument.h"

class QMimeData;
class QPagedPaintDevice;

// Long engine operations call this once per character or line. Repaints and timers go on, but
// user input waits: a click that started a second load inside the first would pull the font store
// from under the running reader.
void KeepWindowAlive();

class TBldEdit : public QAbstractScrollArea, public lettering::TLetteringOutput {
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
    bool IsEmpty() const { return FDocument->IsEmpty(); }

    // Shows a document in place of the text; the undo history starts anew.
    void ShowOutputDocument(std::unique_ptr<TOutputDocument> document);
    const TOutputDocument& Document() const { return *FDocument; }
    // The text as it is now, for work on another thread: later edits do not change it.
    std::shared_ptr<const TOutputDocument> Snapshot() const { return FDocument; }
    // The colour the character at column (from 0) of line (from 0) is drawn in; invalid when the
    // line has no colour there.
    QColor TextColorAt(int line, int column) const;
    // Every line's colours, for saving; empty when the text is plain.
    std::vector<TLineColours> LineColours() const;

    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    bool HasSelection() const { return FAnchor != FCursor; }
    QString SelectedText() const;
    TTextPosition CursorPosition() const { return FCursor; }
    // Puts the cursor at position, extending the selection from where it was when select is true.
    void MoveCursor(TTextPosition position, bool select = false);

    // Output font; one font for the whole text.
    QString FontName() const { return font().family(); }
    void SetFontName(const QString& name);
    int FontSize() const { return font().pointSize(); }
    void SetFontSize(int points);
    bool FontBold() const { return font().bold(); }
    void SetFontBold(bool bold);

    // The selection as the clipboard takes it: the plain text and, up to a size, the coloured
    // HTML.
    std::unique_ptr<QMimeData> SelectionMimeData() const;
    // Prints the whole text with its colours, page after page, in the control's font.
    void print(QPagedPaintDevice* printer) const;

public slots:
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void selectAll();
    // Removes the selected text.
    void DeleteSelection();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // One edit, as undo and redo take it back: the rows from First, Count of them now, were
    // Rows before.
    struct TEdit {
        qsizetype First = 0;
        qsizetype Count = 0;
        std::vector<TOutputDocument::TRow> Rows;
        TTextPosition Cursor;
    };

    // The document to change: a copy first while a snapshot of it is still being read.
    TOutputDocument& Editable();
    // Replaces the selection with text, as one step of undo.
    void ReplaceSelection(const QString& text);
    void Revert(std::vector<TEdit>& from, std::vector<TEdit>& to);
    void ResetHistory();
    void UpdateMetrics();
    void UpdateScrollBars();
    void EnsureCursorVisible();
    TTextPosition PositionAt(const QPoint& point) const;
    int VisibleRows() const;

    std::shared_ptr<TOutputDocument> FDocument;
    TTextPosition FCursor;
    TTextPosition FAnchor;
    // The column Up and Down keep to.
    qsizetype FWantedColumn = 0;
    std::vector<TEdit> FUndo;
    std::vector<TEdit> FRedo;
    qreal FCharWidth = 8;
    int FLineHeight = 16;
    int FAscent = 12;
};
