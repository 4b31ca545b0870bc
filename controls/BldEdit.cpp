/*
 * Shows and edits text in a fixed-pitch font, drawing straight from a TOutputDocument in which a
 * place is a row and a column. Mouse and keyboard handlers turn input into a position and pass it
 * to MoveCursor, while typed, pasted, composed and deleted text goes through ReplaceSelection,
 * which records the rows undo and redo need. FAnchor and FCursor are the two ends of the selection
 * and are equal when nothing is selected. The document is shared by pointer and copied before a
 * change if someone else still holds it. Painting, scrolling and hit testing all use the cell size
 * that UpdateMetrics derives from the font, so it must run whenever the font changes.
 */
#include "BldEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "FixedPitchFont.h"

namespace {

// The coloured HTML of a copy stops at this many characters: past it, the clipboard would hold
// tens of times the text itself for a page no other program opens quickly.
constexpr qsizetype MaxHtmlCopy = 4'000'000;

// Quotes are left as they are, so the result fits between tags but not inside an attribute value.
void AppendEscaped(QString& html, QStringView text) {
    for (const QChar c : text) {
        if (c == u'&')
            html += QStringLiteral("&amp;");
        else if (c == u'<')
            html += QStringLiteral("&lt;");
        else if (c == u'>')
            html += QStringLiteral("&gt;");
        else
            html += c;
    }
}

// Draws columns first to last - 1 of a row, its characters in their colours (defaultColour where
// they have none), the row's first column at x.
void DrawRow(QPainter& painter, const TOutputDocument& document, qsizetype row, qreal x,
             qreal baseline, qreal charWidth, qsizetype first, qsizetype last,
             const QColor& defaultColour) {
    const QString text = document.RowText(row);
    // Callers pass the columns that fit the view, which may exceed the row: with 10 characters and
    // columns 4 to 82, only 4 to 9 are drawn.
    last = std::min(last, text.size());
    if (first >= last) return;
    const TLineColours colours = document.RowColours(row);
    qsizetype at = first;
    // Draws from at up to end and moves at there. An end at or before at does nothing, so the loop
    // below can ask for a gap without checking that there is one.
    const auto draw = [&](qsizetype end, const QColor& colour) {
        if (end <= at) return;
        painter.setPen(colour);
        // A run in one piece: the font is fixed-pitch, so its characters keep their columns.
        painter.drawText(QPointF(x + at * charWidth, baseline), text.mid(at, end - at));
        at = end;
    };
    // Relies on spans in ascending order. With first 2, last 10 and a span at 4 of length 3,
    // columns 2-3 get the default colour, 4-6 the span's, and the call after the loop draws 7-9 in
    // the default colour.
    for (const TColourSpan& span : colours) {
        if (at >= last) break;
        const qsizetype end = std::min<qsizetype>(span.Start + span.Length, last);
        if (end <= at) continue;
        draw(std::max<qsizetype>(span.Start, at), defaultColour);
        draw(end, QColor::fromRgb(span.Colour));
    }
    draw(last, defaultColour);
}

}  // namespace

// Lets pending events run during long work, at most once every 40 ms for all callers together, and
// on the very first call. User input stays queued, but paints, timers and queued slots do run, so
// the caller's state must be consistent at each call.
void KeepWindowAlive() {
    static QElapsedTimer sinceLast;
    if (sinceLast.isValid() && sinceLast.elapsed() < 40) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Restarted after the events have run, so the 40 ms of work between two rounds do not include
    // the time the events took.
    sinceLast.restart();
}

TBldEdit::TBldEdit(QWidget* parent)
    : QAbstractScrollArea(parent), FDocument(std::make_shared<TOutputDocument>()) {
    setFont(FixedPitchFont(8));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute Qt does not deliver composed text to inputMethodEvent.
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    // paintEvent never clears the background; it counts on the viewport being filled with the Base
    // colour first.
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    // setFont sends no change event when the font is already the same, so the cell size is set
    // here in either case.
    UpdateMetrics();
}

// ---- The text ----

void TBldEdit::ReplaceText(const lettering::Text& text) {
    ShowOutputDocument(std::make_unique<TOutputDocument>(
        TOutputDocument::FromText(QString::fromStdU32String(text))));
}

void TBldEdit::ClearText() {
    ShowOutputDocument(std::make_unique<TOutputDocument>());
}

// Takes ownership of the document. Null gives an empty one, so FDocument is never null and the
// other methods use it unchecked.
void TBldEdit::ShowOutputDocument(std::unique_ptr<TOutputDocument> document) {
    FDocument = document ? std::shared_ptr<TOutputDocument>(std::move(document))
                         : std::make_shared<TOutputDocument>();
    FCursor = FAnchor = {};
    FWantedColumn = 0;
    // Undo entries hold row numbers of the former document and would put its rows into the new
    // one.
    ResetHistory();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    UpdateScrollBars();
    viewport()->update();
}

QString TBldEdit::PlainText() const {
    return FDocument->PlainText();
}

lettering::Text TBldEdit::Text() const {
    return PlainText().toStdU32String();
}

QStringList TBldEdit::Lines() const {
    // As lines are saved: a final break adds no line, and an empty text has none.
    QStringList lines;
    for (qsizetype row = 0; row < FDocument->RowCount(); ++row)
        lines << FDocument->RowText(row);
    // Only one empty row goes: "a\nb\n" gives a and b, while "a\n\n" keeps one empty line after a.
    // constLast needs a non-empty list, so the document must have at least one row.
    if (lines.constLast().isEmpty()) lines.removeLast();
    return lines;
}

QColor TBldEdit::TextColorAt(int line, int column) const {
    QRgb colour = 0;
    // An invalid QColor tells the caller that the character has no colour of its own.
    if (!FDocument->ColourAt(line, column, colour)) return QColor();
    return QColor::fromRgb(colour);
}

// Either one entry per row, empty for a row without colours, or no entries at all when no row has
// a span. The final empty row that Lines drops still has its entry here.
std::vector<TLineColours> TBldEdit::LineColours() const {
    std::vector<TLineColours> lines;
    if (!FDocument->Coloured()) return lines;
    bool coloured = false;
    lines.reserve(static_cast<size_t>(FDocument->RowCount()));
    for (qsizetype row = 0; row < FDocument->RowCount(); ++row) {
        lines.push_back(FDocument->RowColours(row));
        coloured = coloured || !lines.back().empty();
    }
    if (!coloured) lines.clear();
    return lines;
}

QString TBldEdit::SelectedText() const {
    return HasSelection() ? FDocument->Text(FAnchor, FCursor) : QString();
}

// Callers may pass a position outside the text, such as row -1, and leave it to Clamp. Without
// select the anchor follows and the selection collapses.
void TBldEdit::MoveCursor(TTextPosition position, bool select) {
    FCursor = FDocument->Clamp(position);
    if (!select) FAnchor = FCursor;
    FWantedColumn = FCursor.Column;
    EnsureCursorVisible();
    viewport()->update();
}

// ---- Editing ----

TOutputDocument& TBldEdit::Editable() {
    // Copy on write: another holder of the pointer keeps the text it was given, and the edit goes
    // to a private copy. Every change must get its document from here.
    if (FDocument.use_count() > 1) FDocument = std::make_shared<TOutputDocument>(*FDocument);
    return *FDocument;
}

void TBldEdit::ResetHistory() {
    FUndo.clear();
    FRedo.clear();
}

// An undo entry keeps the touched rows whole, as they were, and the number of rows that took their
// place. If a selection over rows 3 to 5 is replaced by text ending on row 4, the entry has First
// 3, three saved rows and Count 2.
void TBldEdit::ReplaceSelection(const QString& text) {
    // Returning here also keeps the redo list, which a real edit clears.
    if (!HasSelection() && text.isEmpty()) return;
    TOutputDocument& document = Editable();
    const TTextPosition from = std::min(FAnchor, FCursor);
    const TTextPosition to = std::max(FAnchor, FCursor);
    TEdit edit;
    edit.First = from.Row;
    // The rows must be taken before Replace changes them.
    edit.Rows = document.TakeRows(from.Row, to.Row - from.Row + 1);
    edit.Cursor = FCursor;
    const TTextPosition end = document.Replace(from, to, text);
    edit.Count = end.Row - from.Row + 1;
    FUndo.push_back(std::move(edit));
    // The redo entries describe rows of a text that this edit has just left behind.
    FRedo.clear();
    MoveCursor(end);
    UpdateScrollBars();
}

// Undo and redo are the same step with the stacks swapped: the saved rows go back and the rows
// they displace become the opposite entry. For an entry with First 3, Count 2 and three saved
// rows, two rows are replaced by three, and the new entry has Count 3 with the two displaced rows.
void TBldEdit::Revert(std::vector<TEdit>& from, std::vector<TEdit>& to) {
    if (from.empty()) return;
    TEdit edit = std::move(from.back());
    from.pop_back();
    TOutputDocument& document = Editable();
    TEdit back;
    back.First = edit.First;
    // Read before the rows are moved into PutRows below.
    back.Count = static_cast<qsizetype>(edit.Rows.size());
    back.Rows = document.TakeRows(edit.First, edit.Count);
    back.Cursor = FCursor;
    document.PutRows(edit.First, edit.Count, std::move(edit.Rows));
    to.push_back(std::move(back));
    // The cursor returns to where it stood when the entry was made; the selection of that moment
    // is not restored.
    MoveCursor(edit.Cursor);
    UpdateScrollBars();
}

void TBldEdit::undo() {
    Revert(FUndo, FRedo);
}

void TBldEdit::redo() {
    Revert(FRedo, FUndo);
}

void TBldEdit::cut() {
    if (!HasSelection()) return;
    copy();
    ReplaceSelection(QString());
}

void TBldEdit::copy() {
    if (!HasSelection()) return;
    // The clipboard takes ownership of the data, hence the release.
    QApplication::clipboard()->setMimeData(SelectionMimeData().release());
}

void TBldEdit::paste() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return;
    // Only the plain text is read, so pasted text brings no colours from the clipboard's HTML.
    ReplaceSelection(data->text());
}

void TBldEdit::selectAll() {
    // Both ends are set directly because MoveCursor would scroll the view to the end of the text.
    FAnchor = {};
    FCursor = FDocument->End();
    FWantedColumn = FCursor.Column;
    viewport()->update();
}

void TBldEdit::DeleteSelection() {
    if (HasSelection()) ReplaceSelection(QString());
}

// Offers the selection as plain text and, up to MaxHtmlCopy characters, also as HTML with its
// colours.
std::unique_ptr<QMimeData> TBldEdit::SelectionMimeData() const {
    auto data = std::make_unique<QMimeData>();
    const TTextPosition from = std::min(FAnchor, FCursor);
    const TTextPosition to = std::max(FAnchor, FCursor);
    const QString text = FDocument->Text(from, to);
    data->setText(text);
    if (text.size() > MaxHtmlCopy) return data;
    QString html = QStringLiteral("<pre style=\"font-family: '%1', monospace; font-size: %2pt;%3\">")
                       .arg(font().family())
                       .arg(font().pointSize())
                       .arg(font().bold() ? QStringLiteral(" font-weight: bold;") : QString());
    // A selection from row 2, column 3 to row 4, column 5 gives row 2 from column 3 on, row 3
    // whole, and the first five characters of row 4.
    for (qsizetype row = from.Row; row <= to.Row; ++row) {
        const QString line = FDocument->RowText(row);
        const qsizetype begin = row == from.Row ? from.Column : 0;
        const qsizetype end = row == to.Row ? to.Column : line.size();
        qsizetype at = begin;
        for (const TColourSpan& span : FDocument->RowColours(row)) {
            // The span is cut to the selected part: with at 3 and end 12, a span at 1 of length 5
            // covers 3 to 6. As spanBegin is never below at, the lengths passed to sliced cannot
            // be negative.
            const qsizetype spanBegin = std::max<qsizetype>(span.Start, at);
            const qsizetype spanEnd = std::min<qsizetype>(span.Start + span.Length, end);
            if (spanBegin >= spanEnd) continue;
            AppendEscaped(html, QStringView(line).sliced(at, spanBegin - at));
            html += QStringLiteral("<span style=\"color:%1\">")
                        .arg(QColor::fromRgb(span.Colour).name().toUpper());
            AppendEscaped(html, QStringView(line).sliced(spanBegin, spanEnd - spanBegin));
            html += QStringLiteral("</span>");
            at = spanEnd;
        }
        if (at < end) AppendEscaped(html, QStringView(line).sliced(at, end - at));
        if (row < to.Row) html += u'\n';
    }
    html += QStringLiteral("</pre>");
    data->setHtml(html);
    return data;
}

// ---- Font ----

void TBldEdit::SetFontName(const QString& name) {
    // setFont raises a FontChange event, and changeEvent then brings the cell size and scroll bars
    // up to date.
    QFont changed = font();
    changed.setFamily(name);
    setFont(changed);
}

void TBldEdit::SetFontSize(int points) {
    // QFont accepts only point sizes above zero.
    if (points < 1) return;
    QFont changed = font();
    changed.setPointSize(points);
    setFont(changed);
}

void TBldEdit::SetFontBold(bool bold) {
    QFont changed = font();
    changed.setBold(bold);
    setFont(changed);
}

void TBldEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // Text is painted on the viewport, a widget of its own, so it is given the same font.
        viewport()->setFont(font());
        UpdateMetrics();
    }
    QAbstractScrollArea::changeEvent(event);
}

void TBldEdit::UpdateMetrics() {
    const QFontMetricsF metrics(font());
    // One letter stands for all, as the font is fixed-pitch. The width keeps its fraction so that
    // far columns do not drift, and the lower limits of 1 keep later divisions by the cell size
    // from dividing by zero.
    FCharWidth = std::max<qreal>(1, metrics.horizontalAdvance(u'M'));
    FLineHeight = std::max(1, static_cast<int>(std::ceil(metrics.height())));
    FAscent = static_cast<int>(std::ceil(metrics.ascent()));
    UpdateScrollBars();
    viewport()->update();
}

// ---- Showing ----

int TBldEdit::VisibleRows() const {
    // Counts whole rows only: 200 pixels at 13 per row give 15. The minimum of 1 lets the page
    // keys move even in a very low window.
    return std::max(1, viewport()->height() / FLineHeight);
}

void TBldEdit::UpdateScrollBars() {
    const qsizetype rows = FDocument->RowCount();
    // The vertical bar counts rows and the horizontal one pixels. With 100 rows and 15 visible the
    // range is 0 to 85, which puts the last row at the bottom.
    verticalScrollBar()->setRange(
        0, static_cast<int>(std::min<qsizetype>(std::max<qsizetype>(0, rows - VisibleRows()),
                                                std::numeric_limits<int>::max())));
    verticalScrollBar()->setPageStep(VisibleRows());
    verticalScrollBar()->setSingleStep(1);
    // The extra column leaves room for the cursor after the longest row: 80 columns of 7 pixels
    // give 567, so a 400-pixel viewport scrolls up to 167. The cap below keeps the conversion to
    // int in range.
    const qreal width = (FDocument->LongestRow() + 1) * FCharWidth;
    const qreal widest = std::min<qreal>(width, std::numeric_limits<int>::max() / 2);
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(widest) - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(static_cast<int>(std::ceil(FCharWidth)));
}

void TBldEdit::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void TBldEdit::scrollContentsBy(int, int) {
    // The deltas cannot serve as a pixel shift, since the vertical one is in rows, so everything
    // is repainted.
    viewport()->update();
}

void TBldEdit::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QPalette& colours = palette();
    const qsizetype top = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    const qsizetype firstColumn = static_cast<qsizetype>(left / FCharWidth);
    // An exclusive bound, with room for the column cut by the right edge.
    const qsizetype lastColumn =
        static_cast<qsizetype>((left + viewport()->width()) / FCharWidth) + 2;
    const TTextPosition from = std::min(FAnchor, FCursor);
    const TTextPosition to = std::max(FAnchor, FCursor);
    // One row more than fits whole, for the one cut off by the lower edge.
    const qsizetype rows = std::min<qsizetype>(FDocument->RowCount(), top + VisibleRows() + 1);
    for (qsizetype row = top; row < rows; ++row) {
        const int y = static_cast<int>(row - top) * FLineHeight;
        if (HasSelection() && row >= from.Row && row <= to.Row) {
            const qsizetype begin = row == from.Row ? from.Column : 0;
            // A selected line break shows as one cell past the row's end.
            const qsizetype end = row == to.Row ? to.Column : FDocument->RowLength(row) + 1;
            // Filled before the row is drawn, so that the text lies on top of the highlight.
            painter.fillRect(QRectF(begin * FCharWidth - left, y, (end - begin) * FCharWidth,
                                    FLineHeight),
                             colours.color(hasFocus() ? QPalette::Active : QPalette::Inactive,
                                           QPalette::Highlight));
        }
        DrawRow(painter, *FDocument, row, -left, y + FAscent, FCharWidth, firstColumn,
                lastColumn, colours.color(QPalette::Text));
    }
    if (hasFocus() && FCursor.Row >= top && FCursor.Row < rows) {
        const qreal x = FCursor.Column * FCharWidth - left;
        painter.fillRect(QRectF(x, (FCursor.Row - top) * FLineHeight, 1, FLineHeight),
                         colours.color(QPalette::Text));
    }
}

// Scrolls only as far as needed. With row 10 on top, 15 rows visible and the cursor on row 30, the
// top becomes 16 and row 30 is the last whole one. Sideways, the full cell at the cursor is kept
// in view.
void TBldEdit::EnsureCursorVisible() {
    QScrollBar* vertical = verticalScrollBar();
    if (FCursor.Row < vertical->value())
        vertical->setValue(static_cast<int>(FCursor.Row));
    else if (FCursor.Row >= vertical->value() + VisibleRows())
        vertical->setValue(static_cast<int>(FCursor.Row - VisibleRows() + 1));
    QScrollBar* horizontal = horizontalScrollBar();
    const int x = static_cast<int>(FCursor.Column * FCharWidth);
    if (x < horizontal->value())
        horizontal->setValue(x);
    else if (x + FCharWidth > horizontal->value() + viewport()->width())
        horizontal->setValue(static_cast<int>(x + FCharWidth) - viewport()->width());
}

TTextPosition TBldEdit::PositionAt(const QPoint& point) const {
    // floor matters when a drag goes above the viewport: y = -5 with 13-pixel rows gives -1, the
    // row above the top one, where truncation would give 0 and stop the scrolling.
    const qsizetype row = verticalScrollBar()->value() + std::floor(qreal(point.y()) / FLineHeight);
    const qreal x = point.x() + horizontalScrollBar()->value();
    // Rounds to the nearest gap between characters: at 7 pixels per column, x = 25 gives column 4,
    // after the character whose right half was hit.
    return FDocument->Clamp({row, static_cast<qsizetype>(std::lround(x / FCharWidth))});
}

// ---- Mouse and keyboard ----

void TBldEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    MoveCursor(PositionAt(event->position().toPoint()),
               event->modifiers().testFlag(Qt::ShiftModifier));
}

void TBldEdit::mouseMoveEvent(QMouseEvent* event) {
    if (!event->buttons().testFlag(Qt::LeftButton)) return;
    // Dragging past the edge scrolls on, as the position there is off screen.
    MoveCursor(PositionAt(event->position().toPoint()), true);
}

void TBldEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The word under the pointer: the run of characters that are not blanks.
    const TTextPosition at = PositionAt(event->position().toPoint());
    const QString line = FDocument->RowText(at.Row);
    // In "ab cde" a hit at column 4 grows to 3 and 6, selecting "cde". Between two blanks both
    // ends stay put and nothing is selected.
    qsizetype begin = std::min(at.Column, line.size());
    qsizetype end = begin;
    while (begin > 0 && !line[begin - 1].isSpace()) --begin;
    while (end < line.size() && !line[end].isSpace()) ++end;
    // The first move sets the anchor at the start of the word, the second extends the selection to
    // its end.
    MoveCursor({at.Row, begin});
    MoveCursor({at.Row, end}, true);
}

// The cursor is drawn only with the focus, and the highlight colour depends on it too, so gaining
// or losing it needs a repaint.
void TBldEdit::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TBldEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TBldEdit::keyPressEvent(QKeyEvent* event) {
    // Shortcuts are tested first, because the switch below would take their keys for plain ones.
    // Movement keys only work out a target, which MoveCursor clamps after the switch; editing keys
    // return on their own.
    if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event == QKeySequence::Copy) {
        copy();
    } else if (event == QKeySequence::Cut) {
        cut();
    } else if (event == QKeySequence::Paste) {
        paste();
    } else if (event == QKeySequence::Undo) {
        undo();
    } else if (event == QKeySequence::Redo) {
        redo();
    } else {
        const bool select = event->modifiers().testFlag(Qt::ShiftModifier);
        const bool control = event->modifiers().testFlag(Qt::ControlModifier);
        TTextPosition to = FCursor;
        // Kept because MoveCursor overwrites FWantedColumn with the column it reaches. Moving down
        // from column 20 through a row of 5 characters thus comes back to column 20 on the next
        // long row.
        const qsizetype wanted = FWantedColumn;
        bool vertical = false;
        switch (event->key()) {
            case Qt::Key_Left:
                if (to.Column > 0)
                    --to.Column;
                else if (to.Row > 0)
                    to = {to.Row - 1, FDocument->RowLength(to.Row - 1)};
                break;
            case Qt::Key_Right:
                if (to.Column < FDocument->RowLength(to.Row))
                    ++to.Column;
                else if (to.Row + 1 < FDocument->RowCount())
                    to = {to.Row + 1, 0};
                break;
            case Qt::Key_Up:
                to = {to.Row - 1, wanted};
                vertical = true;
                break;
            case Qt::Key_Down:
                to = {to.Row + 1, wanted};
                vertical = true;
                break;
            case Qt::Key_PageUp:
                to = {to.Row - VisibleRows(), wanted};
                vertical = true;
                break;
            case Qt::Key_PageDown:
                to = {to.Row + VisibleRows(), wanted};
                vertical = true;
                break;
            case Qt::Key_Home:
                to = control ? TTextPosition{} : TTextPosition{to.Row, 0};
                break;
            case Qt::Key_End:
                to = control ? FDocument->End()
                             : TTextPosition{to.Row, FDocument->RowLength(to.Row)};
                break;
            case Qt::Key_Backspace:
                // With nothing selected, the character or line break before the cursor is selected
                // first, so the deletion is an ordinary edit that can be undone. The test for row
                // 0 keeps RowLength from being asked for row -1.
                if (!HasSelection()) MoveCursor(to.Column > 0 || to.Row == 0
                                                    ? TTextPosition{to.Row, to.Column - 1}
                                                    : TTextPosition{to.Row - 1, FDocument->RowLength(to.Row - 1)},
                                                true);
                DeleteSelection();
                return;
            case Qt::Key_Delete:
                if (!HasSelection()) {
                    // At the end of a row the next position is the start of the following one, so
                    // the line break is what gets deleted.
                    const TTextPosition next =
                        to.Column < FDocument->RowLength(to.Row) ? TTextPosition{to.Row, to.Column + 1}
                                                                 : TTextPosition{to.Row + 1, 0};
                    MoveCursor(next, true);
                }
                DeleteSelection();
                return;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                ReplaceSelection(QStringLiteral("\n"));
                return;
            default: {
                const QString text = event->text();
                // Tab, Escape and other control characters are not printable and go to the base
                // class instead of into the text.
                if (!text.isEmpty() && !control && text[0].isPrint()) {
                    ReplaceSelection(text);
                    return;
                }
                QAbstractScrollArea::keyPressEvent(event);
                return;
            }
        }
        MoveCursor(to, select);
        // Only vertical moves restore the wanted column; any other move makes the new column the
        // wanted one.
        if (vertical) FWantedColumn = wanted;
    }
}

void TBldEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Text composed with an input method arrives whole, as if typed.
    if (!event->commitString().isEmpty()) ReplaceSelection(event->commitString());
    event->accept();
}

// ---- Printing ----

void TBldEdit::print(QPagedPaintDevice* printer) const {
    QPainter painter;
    // If the printer cannot be started, nothing is printed and the caller is not told.
    if (!painter.begin(printer)) return;
    QFont printed = font();
    painter.setFont(printed);
    // Measured for the printer's resolution; the cell size kept for the screen does not apply
    // here.
    const QFontMetricsF metrics(printed, printer);
    const qreal charWidth = std::max<qreal>(1, metrics.horizontalAdvance(u'M'));
    const qreal lineHeight = std::max<qreal>(1, metrics.height());
    const QRectF page = painter.viewport();
    const qsizetype perPage = std::max<qsizetype>(1, static_cast<qsizetype>(page.height() / lineHeight));
    // Rows wider than the page are cut at its edge, not wrapped; the extra column is the one
    // partly on the page.
    const qsizetype columns = static_cast<qsizetype>(page.width() / charWidth) + 1;
    for (qsizetype row = 0; row < FDocument->RowCount(); ++row) {
        // With 60 rows per page, row 60 opens the second page and is drawn at its top, as row %
        // perPage is 0 again. If no new page can be had, printing ends with the pages done so far.
        if (row > 0 && row % perPage == 0 && !printer->newPage()) break;
        const qreal y = (row % perPage) * lineHeight + metrics.ascent();
        // Characters without a colour print black, whatever text colour the widget's palette has
        // on screen.
        DrawRow(painter, *FDocument, row, 0, y, charWidth, 0, columns, Qt::black);
    }
    painter.end();
}
