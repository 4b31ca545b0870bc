// The font editor on a font document and a context of its own: small FIGfonts written by the
// tests, message boxes and file dialogs answered from lists, and the mouse and keys of a user on
// the glyph grid and the character list.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "WindowContext.h"
#include "ColorStringGrid.h"
#include "FontDocument.h"
#include "FontEditor.h"
#include "ShownTitle.h"

// A FIGfont with every required character. Each character is `width` columns of its own letter
// (digits and signs as they are, "x" for the hardblank and the end mark) unless `drawn` gives its
// rows; `endMark` closes every row.
struct TFigFontShape {
    // The header takes this number as it is, while rows given in Drawn keep their own count, so a
    // test that draws a character should give it this many rows.
    int Height = 2;
    int Baseline = 2;
    int OldLayout = 0;
    // -1 leaves the field out of the header; 0 is a value of its own and is written.
    int FullLayout = -1;
    int Width = 5;
    char EndMark = '@';
    QStringList Comments;
    // Keyed by character code. The rows come without end marks, which FigFont adds.
    QMap<int, QStringList> Drawn;
    QList<int> Extra;  // codes beyond the required ones, drawn like the others
};

// Builds the font in the order a FIGfont is read: header, comment lines, the required characters
// by position, then the extra ones, each after a line with its code.
inline QByteArray FigFont(const TFigFontShape& shape) {
    // The number of comments must equal the lines written below, or a reader would take a comment
    // for the first character's rows.
    QString font = QStringLiteral("flf2a$ %1 %2 10 %3 %4")
                       .arg(shape.Height)
                       .arg(shape.Baseline)
                       .arg(shape.OldLayout)
                       .arg(shape.Comments.size());
    // The header's fields go by position, so the print direction, 0, has to stand before the full
    // layout.
    if (shape.FullLayout >= 0) font += QStringLiteral(" 0 %1").arg(shape.FullLayout);
    font += u'\n';
    for (const QString& line : shape.Comments) font += line + u'\n';
    QList<int> codes;
    for (int code = 32; code <= 126; ++code) codes << code;
    // The seven German characters follow 126 in this fixed order, as the format asks.
    codes << 196 << 214 << 220 << 223 << 228 << 246 << 252;
    for (int code : codes + shape.Extra) {
        // A required character is known by its place and gets no code line; an extra one such as
        // 256 is preceded by "256".
        if (!codes.contains(code)) font += QString::number(code) + u'\n';
        QStringList rows = shape.Drawn.value(code);
        if (rows.isEmpty()) {
            QChar drawn = code > 126 ? u'D' : QChar(code);
            // A drawn "$" would be read as a hardblank and a drawn end mark would be cut off the
            // row, so both become "x".
            if (drawn == u'$' || drawn == QLatin1Char(shape.EndMark) || drawn == u' ') drawn = u'x';
            if (code == 32) drawn = u' ';
            for (int row = 0; row < shape.Height; ++row) rows << QString(shape.Width, drawn);
        }
        for (int row = 0; row < rows.size(); ++row) {
            font += rows[row] + QLatin1Char(shape.EndMark);
            // The doubled end mark closes the character: with the default shape "A" is "AAAAA@"
            // and then "AAAAA@@".
            if (row + 1 == rows.size()) font += QLatin1Char(shape.EndMark);
            font += u'\n';
        }
    }
    return font.toUtf8();
}

// One message box as the program prepared it, copied before the answer is given.
struct TShownMessage {
    QString Title;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Text;
};

// Wires the context's runners to the lists below and builds the editor on that context. The
// runners hold the fixture's address, so it has to stay where it was made. A test fills the
// answers before the step that asks for them and reads the records afterwards.
class TEditorFixture {
public:
    TEditorFixture() {
        Context.FontsFolder = Folder.path() + u'/';
        Context.MessageBoxRunner = [this](QMessageBox& box) {
            Messages << TShownMessage{box.windowTitle(), box.icon(), box.text()};
            // Answers are used up from the front; once they run out, every further box gets
            // DefaultAnswer.
            return Answers.isEmpty() ? static_cast<int>(DefaultAnswer) : Answers.takeFirst();
        };
        Context.FileDialogRunner = [this](QFileDialog& dialog) {
            DialogFilters << dialog.nameFilters();
            DialogFolders << dialog.directory().absolutePath() + u'/';
            ++DialogsShown;
            // With no answer waiting the dialog gets a default one, which the other window tests
            // use as Cancel.
            return DialogAnswers.isEmpty() ? TFileDialogAnswer{} : DialogAnswers.takeFirst();
        };
        Context.ShowHelp = [this](int topic) { HelpTopics << topic; };
        Editor = std::make_unique<TFontEditor>(Context, Document);
        // This runner belongs to the editor and not to the context, so it can be set once the
        // editor exists.
        Editor->ColorDialogRunner = [this](const QColor&) { return ChosenColor; };
    }

    QString Path(const QString& name) const { return Folder.path() + u'/' + name; }

    // Writes the font into the temporary folder and loads it through the document. The file is
    // closed first so that its bytes are on the disk when the document reads it. False means that
    // either the writing or the loading failed.
    bool Load(const TFigFontShape& shape, const QString& name = QStringLiteral("test.flf")) {
        QFile file(Path(name));
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.write(FigFont(shape));
        file.close();
        return Document.LoadFont(Path(name));
    }

    // Waits until the window is both shown and active, since keyboard focus needs an active
    // window.
    bool Open() {
        Editor->show();
        Editor->activateWindow();
        return QTest::qWaitForWindowExposed(Editor.get()) &&
               QTest::qWaitForWindowActive(Editor.get());
    }

    template <typename T>
    T* Find(const char* name) const {
        return Editor->findChild<T*>(QString::fromLatin1(name));
    }
    QPushButton* Button(const char* name) const { return Find<QPushButton>(name); }
    // Space and "&" have buttons with names of their own; the others are named by code, so "A" is
    // ButtonChar65.
    QAbstractButton* PaletteButton(char32_t character) const {
        if (character == U' ') return Button("ButtonSpace");
        if (character == U'&') return Button("ButtonAnd");
        return Editor->findChild<QPushButton*>(
            QStringLiteral("ButtonChar%1").arg(static_cast<uint32_t>(character)));
    }

    // ---- The glyph grid ----
    TColorStringGrid* Grid() const { return Editor->GridEditor; }
    // The helpers take the column first while the model takes the row first, hence the swap. The
    // point is in viewport coordinates, which is why the mouse events below go to the viewport.
    QPoint CellCentre(int col, int row) const {
        return Grid()->visualRect(Grid()->model()->index(row, col)).center();
    }
    // Leaves the button down until ReleaseCell, so that a test can look at the grid in the middle
    // of a drag.
    void PressCell(int col, int row, Qt::MouseButton button = Qt::LeftButton) const {
        QTest::mousePress(Grid()->viewport(), button, {}, CellCentre(col, row));
    }
    void MoveToCell(int col, int row) const {
        QTest::mouseMove(Grid()->viewport(), CellCentre(col, row));
    }
    void ReleaseCell(int col, int row, Qt::MouseButton button = Qt::LeftButton) const {
        QTest::mouseRelease(Grid()->viewport(), button, {}, CellCentre(col, row));
    }
    void ClickCell(int col, int row) const {
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(col, row));
    }
    // The mouse jumps to the last cell in a single move; cells in between get no event of their
    // own.
    void Drag(int fromCol, int fromRow, int toCol, int toRow) const {
        PressCell(fromCol, fromRow);
        MoveToCell(toCol, toRow);
        ReleaseCell(toCol, toRow);
    }
    // The cells as the grid shows them, row by row.
    QStringList GridRows() const {
        QStringList rows;
        for (int row = 0; row < Grid()->rowCount(); ++row) {
            QString text;
            for (int col = 0; col < Grid()->columnCount(); ++col) {
                const QTableWidgetItem* item = Grid()->item(row, col);
                // A cell without an item adds nothing, so the cells after it move left in the
                // row's text.
                text += item ? item->text() : QString();
            }
            rows << text;
        }
        return rows;
    }
    void Choose(char32_t character) const {
        QTest::mouseClick(PaletteButton(character), Qt::LeftButton);
    }
    void ChooseSelect() const { QTest::mouseClick(Button("ButtonEditorSelect"), Qt::LeftButton); }

    // ---- The character list ----
    QTableView* List() const { return Editor->GridFont; }
    // Clicks the character's row in the list; the engine's index of the code serves as the row, so
    // the font must hold the code.
    void Pick(int32_t code) const {
        const int row = Document.Engine().IndexOfCode(code);
        const QModelIndex index = List()->model()->index(row, 0);
        // A row out of view has no point in the viewport to click, so it is scrolled in first.
        List()->scrollTo(index);
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {},
                          List()->visualRect(index).center());
    }

    // The store's text of a character.
    QString Stored(int32_t code) const {
        // Reads the engine and not the grid, so a test can tell what was stored from what is
        // drawn.
        const lettering::TBldEngine& engine = Document.Engine();
        return QString::fromStdU32String(engine.CharTextAt(engine.IndexOfCode(code)));
    }
    QStringList MessageTexts() const {
        QStringList texts;
        for (const TShownMessage& message : Messages) texts << message.Text;
        return texts;
    }
    void Click(const char* button) const { QTest::mouseClick(Button(button), Qt::LeftButton); }

    // Declared first and so destroyed last; the folder and the fonts in it go with it.
    QTemporaryDir Folder;
    TAppContext Context;
    TFontDocument Document;
    // Declared after Context and Document, which it refers to, so it is destroyed before them.
    std::unique_ptr<TFontEditor> Editor;
    QList<TShownMessage> Messages;
    QList<int> Answers;
    QMessageBox::StandardButton DefaultAnswer = QMessageBox::Ok;
    QList<TFileDialogAnswer> DialogAnswers;
    // One entry per dialog, holding the filters it offered; DialogFolders runs in step with it.
    QList<QStringList> DialogFilters;
    QStringList DialogFolders;
    int DialogsShown = 0;
    QList<int> HelpTopics;
    // Empty stands for a colour dialog closed without a choice.
    std::optional<QColor> ChosenColor;
};
