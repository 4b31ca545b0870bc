// The characters table: every character of the loaded font in a strip (code and character), a
// preview of the picked one, and a current text composed from them one character at a time, line
// breaks included. The current text is lettered in the window, and, while the window is on screen,
// it is what the main output letters (the window announces it with CurrentTextChanged).
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "BldEngine.h"
#include "ColorStringGrid.h"

class QLabel;
class QFrame;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class TAppContext;
class TFontDocument;

class TCharactersTable : public QWidget {
    Q_OBJECT

public:
    // Size of the window as it first opens.
    static constexpr int DesignWidth = 620;
    static constexpr int DesignHeight = 440;
    // Help topic of the window.
    static constexpr int HelpTopic = 100;
    // The kinds of ActualizeCurrentTextList.
    static constexpr uint8_t ckInsert = 0;
    static constexpr uint8_t ckReplace = 1;
    static constexpr uint8_t ckDelete = 2;

    TCharactersTable(TAppContext& context, TFontDocument& document, QWidget* parent = nullptr);

    // The main window's input text, read at each opening: the current text starts from it.
    std::function<QString()> InputText;

    // The current text, 13 ending a line; the main window letters it while this window is visible.
    const lettering::TTextUnicode& TextCodes() const { return FTextCodes; }
    int32_t PreselectedCode() const { return FPreselectedCode; }
    int32_t TextIndex() const { return FTextIndex; }
    // What the two grids show in a cell (empty for a cell with nothing to show).
    QString FontCellText(int ACol, int ARow) const;
    QString CurrentTextCellText(int ACol, int ARow) const;

    // ---- Controls ----
    QTabWidget* PCMain;
    QWidget* TBFontCurrent;
    QWidget* TBMemoFontProperties;
    QFrame* PanelMemoCharacter;
    QLabel* LabelCharList;
    TColorStringGrid* GridFont;
    QPlainTextEdit* MemoCharacter;
    QPushButton* ButtonAddChar;
    QPushButton* ButtonLineBreak;
    QPushButton* ButtonReplace;
    QPushButton* ButtonSupress;
    QPushButton* ButtonReset;
    QPushButton* ButtonTransfertAll;
    QPushButton* ButtonHelpCharTable;
    QFrame* PanelGridUnicode;
    QLabel* LabelUnicodeList;
    TColorStringGrid* GridCurrentText;
    QFrame* PanelMemoText;
    QLabel* LabelCurrentText;
    QPlainTextEdit* MemoText;
    QPlainTextEdit* MemoFontProperties;
    QStatusBar* StatusBar1;
    QLabel* StatusPanels[3];

public slots:
    // ---- Operations ----
    // Called by the main window before another font opens.
    void Reset();
    void InitGridFont();
    void InitGridCurrentText();
    void RefreshGridCurrentText();
    // The current text := the text's characters as code points: 13 for a carriage return, line
    // feeds dropped, 0 for any other control character.
    void GetUnicode(const QString& Text);
    // Tells the main output of the current text, while this window is on screen.
    void PublishCurrentText();
    void AddChar();
    void ReplaceChar();
    void SupressChar();
    void ActualizeCurrentTextList(uint8_t Kind, int32_t Position, int32_t Code);
    // The texts made of language texts and values, after the language changed.
    void RetranslateShownTexts();

    // ---- Handlers ----
    void FormCreate();
    void FormShow();
    void FormClose();
    void TBFontCurrentShow();
    void GridFontSelectCell(int ACol, int ARow);
    void GridCurrentTextSelectCell(int ACol, int ARow);
    void ButtonAddCharClick();
    void ButtonLineBreakClick();
    void ButtonReplaceClick();
    void ButtonSupressClick();
    void ButtonResetClick();
    void ButtonTransfertOnMainFormClick();
    void ButtonHelpCharTableClick();

signals:
    // While this window is on screen its current text is what the main output letters.
    void CurrentTextChanged(const lettering::TTextUnicode& codes);
    // Off screen: the main output letters the input text again.
    void Hidden();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GridFontDrawCell(TColorStringGrid* Sender, int32_t ACol, int32_t ARow, QPainter& ACanvas,
                          const QRect& ARect, TGridDrawState AState);
    void GridCurrentTextDrawCell(TColorStringGrid* Sender, int32_t ACol, int32_t ARow,
                                 QPainter& ACanvas, const QRect& ARect, TGridDrawState AState);
    void GridCurrentTextGetCellColor(TColorStringGrid* Sender, int32_t ARow, int32_t ACol,
                                     TGridDrawState AState, QBrush& ABrush, TCellFont& AFont);

    void CreatePanelMemoCharacter();
    void CreateCurrentTextPanels();
    QPushButton* NewButton(const char* name, const QString& caption, const QString& hint);
    // The code Add and Replace use: a line break in line-break mode, else the picked character.
    int32_t CodeToEnter() const;
    bool LineBreakMode() const;
    // One row per entry (at least one row), FTextIndex's row selected, none when FTextIndex
    // lies past the last one, where the next add appends.
    void ShowCurrentTextRows();
    void ShowLetteredText();
    // The strip, the comments and the count follow the font while the window is open.
    void FollowFont();
    // A character of the font changed (the font editor, an undone step).
    void FollowCharacter(int32_t code);
    // The name of the file "Save" writes, "Untitled" for a new font.
    QString FontFileCaption() const;
    void ShowFileName();
    void ShowCharCount();

    // Window state, in the order the window holds it.
    int32_t FPreselectedCode = -1;
    int32_t FTextIndex = 0;
    lettering::TTextUnicode FTextCodes;
    // A pick made with the arrow keys leaves the focus in the strip.
    bool FPickingByKey = false;

    TAppContext& FContext;
    TFontDocument& FDocument;
};
