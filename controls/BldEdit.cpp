#include "BldEdit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "FixedPitchFont.h"

void KeepWindowAlive() {
    static QElapsedTimer sinceLast;
    if (sinceLast.isValid() && sinceLast.elapsed() < 40) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceLast.restart();
}

TBldEdit::TBldEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setFont(FixedPitchFont(8));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUndoRedoEnabled(true);
}

void TBldEdit::ReplaceText(const lettering::Text& text) {
    setPlainText(QString::fromStdU32String(text));
}

void TBldEdit::ClearText() {
    clear();
}

QString TBldEdit::PlainText() const {
    // The raw text keeps no-break spaces, which the plain-text export would turn into blanks.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    text.replace(QChar::LineSeparator, QChar(u'\n'));
    return text;
}

lettering::Text TBldEdit::Text() const {
    return PlainText().toStdU32String();
}

QStringList TBldEdit::Lines() const {
    // As lines are saved: a final break adds no line, and an empty text has none.
    QStringList lines = PlainText().split(QChar(u'\n'));
    if (lines.constLast().isEmpty()) lines.removeLast();
    return lines;
}

void TBldEdit::ShowOutputDocument(std::unique_ptr<QTextDocument> document) {
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    document->setDefaultFont(font());
    const QPointer<QTextDocument> previous = QPlainTextEdit::document();
    QTextDocument* shown = document.release();
    shown->setParent(this);
    setDocument(shown);
    if (previous && previous != shown && previous->parent() == this) previous->deleteLater();
}

QColor TBldEdit::TextColorAt(int line, int column) const {
    const QTextBlock block = document()->findBlockByNumber(line);
    const auto* colours = dynamic_cast<const TBlockColours*>(block.userData());
    if (!colours) return QColor();
    for (const TColourSpan& run : colours->Runs) {
        if (column >= run.Start && column < run.Start + run.Length) return QColor(run.Colour);
    }
    return QColor();
}

std::vector<TLineColours> TBldEdit::LineColours() const {
    std::vector<TLineColours> lines;
    bool coloured = false;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const auto* colours = dynamic_cast<const TBlockColours*>(block.userData());
        lines.push_back(colours ? colours->Runs : TLineColours());
        coloured = coloured || colours;
    }
    if (!coloured) lines.clear();
    return lines;
}

void TBldEdit::paintEvent(QPaintEvent* event) {
    DrawColoursOfVisibleLines();
    QPlainTextEdit::paintEvent(event);
}

void TBldEdit::DrawColoursOfVisibleLines() {
    const QPointF offset = contentOffset();
    const qreal bottom = viewport()->height();
    QTextBlock block = firstVisibleBlock();
    qreal top = block.isValid() ? blockBoundingGeometry(block).translated(offset).top() : bottom;
    for (; block.isValid() && top <= bottom; block = block.next()) {
        auto* colours = dynamic_cast<TBlockColours*>(block.userData());
        if (colours && !colours->Drawn) {
            QList<QTextLayout::FormatRange> formats;
            formats.reserve(static_cast<qsizetype>(colours->Runs.size()));
            for (const TColourSpan& run : colours->Runs) {
                QTextLayout::FormatRange range;
                range.start = run.Start;
                range.length = run.Length;
                range.format.setForeground(QColor(run.Colour));
                formats << range;
            }
            block.layout()->setFormats(formats);
            // A line laid out before it had its colours is laid out again as it is drawn.
            block.clearLayout();
            colours->Drawn = true;
        }
        top += blockBoundingRect(block).height();
    }
}

bool TBldEdit::CanUndo() const {
    return document()->isUndoAvailable();
}

bool TBldEdit::HasSelection() const {
    return textCursor().hasSelection();
}

void TBldEdit::SetFontName(const QString& name) {
    QFont changed = font();
    changed.setFamily(name);
    setFont(changed);
}

void TBldEdit::SetFontSize(int points) {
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
