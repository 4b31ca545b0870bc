#include "BldEdit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextDocument>

#include "FontDocument.h"

namespace {

// Long engine operations call this once per character or line. Repaints and timers go on, but
// user input waits: a click that started a second load inside the first would pull the font store
// from under the running reader.
void KeepWindowAlive() {
    static QElapsedTimer sinceLast;
    if (sinceLast.isValid() && sinceLast.elapsed() < 40) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceLast.restart();
}

}  // namespace

TBldEdit::TBldEdit(QWidget* parent) : QPlainTextEdit(parent) {
    QFont outputFont(QStringLiteral("Courier New"));
    outputFont.setStyleHint(QFont::TypeWriter);
    outputFont.setFixedPitch(true);
    outputFont.setPointSize(8);
    setFont(outputFont);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setUndoRedoEnabled(true);
}

void TBldEdit::ShowDocument(TFontDocument& document) {
    // A font loaded later comes in an engine copied from this one, output and all.
    document.Engine().SetOutput(this);
    document.Engine().ProcessMessages = KeepWindowAlive;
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
