// The font editor window: the loaded font's characters listed at the left, one big character drawn
// cell by cell in the glyph grid of the "Font Editor" tab, characters added and deleted by code,
// the font's header values, layout, colours and comments in the "Font properties && comments" tab,
// a new font, and saving as an XML font or a FIGfont. Its member functions are defined by concern:
// FontEditor.cpp (window, opening, closing, menus, saving), FontEditorGlyph.cpp (the glyph grid and
// its tools), FontEditorList.cpp (the character list and the "List" tab) and
// FontEditorProperties.cpp (the properties tab and the height change).
#pragma once

#include <QColor>
#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "BldEngine.h"
#include "GlyphCells.h"

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTableView;
class QToolBar;
class QWidget;
class TAppContext;
class TCharListModel;
class TColorStringGrid;
class TFontDocument;

class TFontEditor : public QMainWindow {
    Q_OBJECT

public:
    TFontEditor(TAppContext& context, TFontDocument& document, QWidget* parent = nullptr);
    ~TFontEditor() override;

    // ---- What the main window uses ----
    // The picture "Transfer all" last sent to the output.
    const lettering::Text& TransferText() const { return FTransferText; }
    // When the font has edits that are not saved (its steps are not at the saved one), asks
    // whether to save them: Save saves (false when the save does not happen), Discard goes on,
    // Cancel answers false.
    bool MaybeSave();
    // Closes the window without asking again: the one who calls it has asked with MaybeSave.
    // Closing it otherwise asks the same, Discard putting the font back as it was saved.
    void CloseAsked();
    // The texts made of language texts and values, after the language changed.
    void RetranslateShownTexts();

    // ---- Published operations ----
    void LoadCharInFontEditor(int32_t code);
    lettering::Text ReadCharInFontEditor() const;
    // Writes the grid into the font as character code, as one step named by the action; steps of
    // one stroke (the same nonzero number) make one step.
    void SaveCharacter(int32_t code, const QString& action, int stroke = 0);
    void RazGridEditor();
    void InitFontEditor();
    void DisabledCharDelimiter();
    void InitGridList();
    void InitBoxFontLayout();
    void InitColor();
    // Copies the properties tab into the font; false, after saying which box, when the hardblank,
    // opacity or delimiter box is empty (the font is then unchanged).
    bool SetContentFile();
    void SaveBigFont();

    // Runs the colour dialog from a colour; nothing when it is cancelled. Window tests replace it.
    std::function<std::optional<QColor>(const QColor& initial)> ColorDialogRunner;

    // ---- Read by the tests ----
    int32_t CharCode() const { return FCharCode; }
    const lettering::Text& DrawString() const { return FDrawString; }
    const TGlyphCells& Cells() const { return FCells; }
    // The cells selected in the glyph grid (in drawing mode the current cell).
    TCellRect SelectedCells() const;
    bool SelectionMode() const;

    // ---- Menus ----
    QMenu* MenuFile;
    QAction* MenuFENewFont;
    QAction* MenuFESave;
    QAction* MenuFESaveFontAs;
    QAction* MenuFEClose;
    QMenu* MenuFEEdit;
    QAction* MenuFEUndo;
    QAction* MenuFERedo;
    QToolBar* ToolBarFE;
    QMenu* MenuHelpFE;
    QAction* MenuHelpFontEditor;
    QMenu* PopupFontEditor;
    QAction* PopUpFESelect;
    QAction* PopUpFECut;
    QAction* PopUpFECopy;
    QAction* PopUpFEPaste;

    // ---- Character list ----
    QSplitter* SplitterMain;
    QWidget* PanelGridList;
    QLabel* LabelFontUnicodeList;
    QTableView* GridFont;

    // ---- Tabs ----
    QTabWidget* PCMain;
    QWidget* TBFontEditor;
    QWidget* TBFontProperties;

    // "Font Editor" tab
    TColorStringGrid* GridEditor;
    QSlider* TBZoom;
    QLabel* LabelZoom;
    QCheckBox* CBShowGrid;
    QCheckBox* CBEditorColor;
    QPushButton* ButtonEditorCut;
    QPushButton* ButtonEditorCopy;
    QPushButton* ButtonEditorPaste;
    QPushButton* ButtonEditorUndo;
    QPushButton* ButtonClearCharacter;
    QPushButton* ButtonTransfertAll;
    QTabWidget* PCCharacters;
    QWidget* TBCharacters;
    QWidget* TBList;
    QWidget* PanelButtons;
    QButtonGroup* PaletteGroup;
    QPushButton* ButtonEditorSelect;
    QPushButton* ButtonSpace;
    QPushButton* ButtonAnd;
    QGroupBox* GBCharWidth;
    QLineEdit* EditCharWidth;
    QPushButton* ButtonWidthHigh;
    QPushButton* ButtonWidthLow;
    // "List" tab
    QLabel* LabelListUnicode;
    QLineEdit* EditUnicode;
    QPushButton* ButtonAddChar;
    QPushButton* ButtonDeleteChar;

    // "Font properties && comments" tab
    QLabel* Label1;
    QLabel* TBLabelAuthor;
    QLineEdit* EditAuthor;
    QLabel* TBLabelYear;
    QLineEdit* EditYear;
    QLabel* TBLabelStyle;
    QComboBox* CBStyle;
    QLabel* LabelSignature;
    QComboBox* CBFontSignature;
    QLabel* LabelPrintDirection;
    QComboBox* CBPrintDirection;
    QLabel* LabelHardblank;
    QLineEdit* EditHardblank;
    QLabel* LabelCharDelimiter;
    QLineEdit* EditCD;
    QLabel* LabelCharOpacity;
    QLineEdit* EditOpacity;
    QLabel* LabelFontHeight;
    QSpinBox* SEFontHeight;
    QPushButton* ButtonInputBgnColor;
    QLabel* LabelBaseline;
    QSpinBox* SEBaseline;
    QLabel* LabelBeginColor;
    QLineEdit* EditBgnColor;
    QPushButton* FontColorBegin;
    QLabel* LabelEndColor;
    QLineEdit* EditEndColor;
    QPushButton* FontColorEnd;
    QLabel* LabelHSpringOptions;
    QComboBox* CBSpringHorizontal;
    QLabel* LabelHVSpringOptions;
    QComboBox* CBSpringVertical;
    QLabel* LabelComments;
    QPlainTextEdit* MemoFontComments;

    QLabel* StatusPanels[3];

public slots:
    // ---- Window (FontEditor.cpp) ----
    void FormCreate();
    void FormShow();
    void FormClose();
    void MenuFENewFontClick();
    void MenuFESaveClick();
    void MenuFESaveFontAsClick();
    void MenuFECloseClick();
    void MenuHelpFontEditorClick();

    // ---- Glyph grid (FontEditorGlyph.cpp) ----
    void GridEditorMouseDown(Qt::MouseButton button, const QPoint& position);
    void GridEditorMouseMove(Qt::MouseButtons buttons, const QPoint& position);
    void GridEditorMouseUp();
    void GridEditorSelectCell(int col, int row);
    void SubCharactersAddClick(QAbstractButton* button);
    void ButtonEditorSelectClick();
    void PopUpFESelectClick();
    void ButtonEditorCutClick();
    void ButtonEditorCopyClick();
    void ButtonEditorPasteClick();
    void ButtonEditorUndoClick();
    void ButtonClearCharacterClick();
    void ButtonWidthClick(bool wider);
    void TBZoomChange();
    void CBShowGridClick();
    void CBEditorColorClick();
    void ButtonTransfertOnMainFormClick();
    void TBFontEditorShow();

    // ---- Character list and "List" tab (FontEditorList.cpp) ----
    void PanelGridListResize();
    void GridFontSelectCell(int row);
    void ButtonAddCharClick();
    void ButtonDeleteCharClick();

    // ---- Properties tab (FontEditorProperties.cpp) ----
    void ButtonInputBgnColorClick();
    void ButtonHtmlBeginColorClick();
    void ButtonHtmlEndColorClick();

signals:
    // While this window is on screen the main output shows the picture it transferred (empty
    // until the first transfer).
    void PictureTransferred(const lettering::Text& picture);
    // Off screen: the main output letters its own source again.
    void Hidden();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window (FontEditor.cpp and the files of each tab)
    void CreateMenus();
    void CreateCharacterList();
    void CreateEditorTab();
    void CreatePalette(QWidget* parent);
    void CreateListTab(QWidget* parent);
    void CreatePropertiesTab();
    void CreateStatusBar();
    void ConnectControls();
    void ConnectDocument();

    // Glyph grid helpers
    // Puts the cells into the grid widget: all of them, or one.
    void ShowCells();
    void ShowCell(int col, int row);
    void ShowCharWidth();
    // Writes the tool string into every cell of the line from one cell to another.
    void PaintLine(int fromCol, int fromRow, int toCol, int toRow);
    void SetSelectionMode(bool selecting);
    // The typed character replaces the current cell's one character; deleting leaves a blank.
    bool GridEditorKeyPress(QKeyEvent* event);
    // An edit of the grid's cells, written into the font as one step named by the action.
    void EditCells(const QString& action, const std::function<void()>& edit);
    void PutOnClipboard(const lettering::Text& text);
    // The tint of one cell; false when the cell keeps the grid's ordinary colours.
    bool GridEditorGetCellColor(int row, int col, QColor& background, QColor& text) const;
    lettering::Text Delimiter() const;

    // Character list helpers
    void SelectListRowOf(int32_t code);
    // Code of the box, or nothing when it is not a number.
    std::optional<int32_t> CodeOfEditUnicode() const;

    // Properties helpers
    void ShowFontValues();
    void SetFontColorSwatch(QPushButton* swatch, const QColor& color);
    void ChooseColor(QLineEdit* box, QPushButton* swatch);
    // A colour box holds #RRGGBB or nothing; anything else is refused with a message and the box
    // shows its last colour again. False when refused.
    bool CheckColorBox(QLineEdit* box, QPushButton* swatch);
    // The captions of the layout lists' own entries, in the chosen language.
    void ShowLayoutEntries();
    // Changes the height of every character to the height box's value after asking; false on No.
    bool ApplyFontHeight(bool reportSuccess);
    // At save time: a height box that differs from the font is applied after asking, or put back
    // to the font's height on No.
    void SettleFontHeight();

    // Saving helpers
    // Writes the font to the file: an XML font, or a FIGfont for a name ending in ".flf". False,
    // after showing why, when it cannot be written.
    bool WriteFont(const QString& fileName);
    // The window's title names the file "Save" writes, "Untitled" for a new font.
    void ShowFileName();
    void ShowCharCount();
    // The Undo and Redo entries: the language's prefix and the name of the step they undo or redo.
    void ShowStepEntries();
    // Asks about unsaved edits and saves on Save; the button chosen.
    int AskUnsaved();
    bool AskBeforeClosing();
    void RevertToSaved();
    void SetStatusPanel(int index, const QString& text);
    // Runs an edit of the font store made by this window: the document's signals it raises are
    // this window's own.
    void OwnFontEdit(const std::function<void()>& edit);
    void DocumentFontReplaced();
    void DocumentCharacterChanged(int32_t code);
    void DocumentCharactersChanged();
    void DocumentHeaderChanged();

    TAppContext& FContext;
    TFontDocument& FDocument;
    TCharListModel* FCharList = nullptr;
    TGlyphCells FCells;

    // State, in the order the window holds it.
    lettering::Text FDrawString = U" ";
    int32_t FCharCode = 32;
    int32_t FCellCol = 0;
    int32_t FCellRow = 0;
    bool FPainting = false;
    // Numbers the strokes, so that the cells of one stroke make one step.
    int FStroke = 0;
    int16_t FShownHeight = 0;
    lettering::Text FTransferText;

    // The text this window last put on the clipboard: closing empties the clipboard only while
    // it still holds it.
    QString FClipboardText;
    bool FOwnEdit = false;
    bool FClosingAsked = false;
    bool FCheckingColor = false;
    bool FFillingList = false;
};
