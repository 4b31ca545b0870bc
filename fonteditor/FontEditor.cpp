// The font editor window: building it, opening and closing it, its menus and saving the font.

#include "FontEditor.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QUndoStack>

#include "AppContext.h"
#include "CharListModel.h"
#include "ColorStringGrid.h"
#include "Common.h"
#include "FontDocument.h"

using lettering::Text;

namespace {

const QString UntitledName = QStringLiteral("Untitled");
const QString XmlFilter = QStringLiteral("xml font files (*.xml)");
const QString FigFilter = QStringLiteral("Fig font files (*.flf)");

// The product's web address, named in the comment of every new font.
const QString ProductWebAddress = QStringLiteral("https://glyfor.org");

QString DefaultComment() {
    return QStringLiteral("This font has been created using Glyfor's Font Editor (see ") +
           ProductWebAddress +
           QStringLiteral(
               ").\r\n"
               "Permission is granted to distribute this font on the Internet.\r\n"
               "Permission is hereby given to modify this font, as long as the\r\n"
               "modifier's name is placed on a comment line.");
}

bool IsFigFontName(const QString& fileName) {
    return QFileInfo(fileName).suffix().compare(QStringLiteral("flf"), Qt::CaseInsensitive) == 0;
}

}  // namespace

TFontEditor::TFontEditor(TAppContext& context, TFontDocument& document, QWidget* parent)
    : QMainWindow(parent, Qt::Window), FContext(context), FDocument(document) {
    setObjectName(FontEditorWindowName);
    setWindowTitle(QStringLiteral("Font Editor"));
    FCharList = new TCharListModel(FDocument.Engine(), this);
    ColorDialogRunner = [this](const QColor& initial) -> std::optional<QColor> {
        const QColor color = QColorDialog::getColor(initial, this);
        if (!color.isValid()) return std::nullopt;
        return color;
    };
    CreateMenus();
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    SplitterMain = new QSplitter(Qt::Horizontal, central);
    SplitterMain->setObjectName(QStringLiteral("SplitterMain"));
    layout->addWidget(SplitterMain);
    setCentralWidget(central);
    CreateCharacterList();
    PCMain = new QTabWidget(SplitterMain);
    PCMain->setObjectName(QStringLiteral("PCMain"));
    SplitterMain->addWidget(PCMain);
    SplitterMain->setStretchFactor(0, 0);
    SplitterMain->setStretchFactor(1, 1);
    SplitterMain->setCollapsible(0, false);
    SplitterMain->setCollapsible(1, false);
    CreateEditorTab();
    CreatePropertiesTab();
    CreateStatusBar();
    ConnectControls();
    ConnectDocument();
    resize(860, 640);
    SplitterMain->setSizes({170, 690});
    FormCreate();
    FContext.RegisterLanguageWindow(this);
}

TFontEditor::~TFontEditor() {
    // Controls going away still send events; none may reach this window now.
    GridEditor->viewport()->removeEventFilter(this);
    GridEditor->removeEventFilter(this);
    PanelGridList->removeEventFilter(this);
    for (QSpinBox* spin : {SEFontHeight, SEBaseline}) {
        spin->removeEventFilter(this);
        if (auto* field = spin->findChild<QLineEdit*>()) field->removeEventFilter(this);
    }
}

// ---- Building the window ----

void TFontEditor::CreateMenus() {
    MenuFile = menuBar()->addMenu(QStringLiteral("File"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    auto action = [this](QMenu* menu, const char* name, const QString& caption) {
        auto* item = new QAction(caption, this);
        item->setObjectName(QString::fromLatin1(name));
        if (menu) menu->addAction(item);
        return item;
    };
    MenuFENewFont = action(MenuFile, "MenuFENewFont", QStringLiteral("New font..."));
    MenuFESave = action(MenuFile, "MenuFESave", QStringLiteral("Save"));
    MenuFESaveFontAs = action(MenuFile, "MenuFESaveFontAs", QStringLiteral("Save font as..."));
    MenuFile->addSeparator();
    MenuFEClose = action(MenuFile, "MenuFEClose", QStringLiteral("Close"));
    MenuHelpFE = menuBar()->addMenu(QStringLiteral("?"));
    MenuHelpFE->setObjectName(QStringLiteral("MenuHelpFE"));
    MenuHelpFontEditor = action(MenuHelpFE, "MenuHelpFontEditor", QStringLiteral("Show Help "));
    MenuHelpFontEditor->setShortcut(QKeySequence(Qt::Key_F1));
    MenuHelpFontEditor->setShortcutContext(Qt::WindowShortcut);

    // The grid's own history. Text boxes keep these keys for their own undo while they have the
    // focus.
    ActionGridUndo = action(nullptr, "ActionGridUndo", QStringLiteral("Undo"));
    ActionGridUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    ActionGridRedo = action(nullptr, "ActionGridRedo", QStringLiteral("Redo"));
    ActionGridRedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    addAction(ActionGridUndo);
    addAction(ActionGridRedo);

    PopupFontEditor = new QMenu(this);
    PopupFontEditor->setObjectName(QStringLiteral("PopupFontEditor"));
    PopUpFESelect = action(PopupFontEditor, "PopUpFESelect", QStringLiteral("Select"));
    PopUpFESelect->setCheckable(true);
    PopupFontEditor->addSeparator();
    PopUpFECut = action(PopupFontEditor, "PopUpFECut", QStringLiteral("Cut"));
    PopUpFECopy = action(PopupFontEditor, "PopUpFECopy", QStringLiteral("Copy"));
    PopupFontEditor->addSeparator();
    PopUpFEPaste = action(PopupFontEditor, "PopUpFEPaste", QStringLiteral("Paste"));
}

void TFontEditor::CreateStatusBar() {
    constexpr int widths[3] = {100, 150, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(statusBar());
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        StatusPanels[i]->setFixedWidth(widths[i]);
        statusBar()->addWidget(StatusPanels[i]);
    }
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
}

void TFontEditor::ConnectControls() {
    // The events of these reach eventFilter, once every control it looks at exists.
    GridEditor->viewport()->installEventFilter(this);
    GridEditor->installEventFilter(this);
    PanelGridList->installEventFilter(this);
    for (QSpinBox* spin : {SEFontHeight, SEBaseline}) {
        spin->installEventFilter(this);
        if (auto* field = spin->findChild<QLineEdit*>()) field->installEventFilter(this);
    }
    connect(MenuFENewFont, &QAction::triggered, this, &TFontEditor::MenuFENewFontClick);
    connect(MenuFESave, &QAction::triggered, this, &TFontEditor::MenuFESaveClick);
    connect(MenuFESaveFontAs, &QAction::triggered, this, &TFontEditor::MenuFESaveFontAsClick);
    connect(MenuFEClose, &QAction::triggered, this, &TFontEditor::MenuFECloseClick);
    connect(MenuHelpFontEditor, &QAction::triggered, this, &TFontEditor::MenuHelpFontEditorClick);
    connect(ActionGridUndo, &QAction::triggered, this, &TFontEditor::GridUndoClick);
    connect(ActionGridRedo, &QAction::triggered, this, &TFontEditor::GridRedoClick);
    connect(PopUpFESelect, &QAction::triggered, this, &TFontEditor::PopUpFESelectClick);
    connect(PopUpFECut, &QAction::triggered, this, &TFontEditor::ButtonEditorCutClick);
    connect(PopUpFECopy, &QAction::triggered, this, &TFontEditor::ButtonEditorCopyClick);
    connect(PopUpFEPaste, &QAction::triggered, this, &TFontEditor::ButtonEditorPasteClick);
    connect(PCMain, &QTabWidget::currentChanged, this, [this](int index) {
        if (PCMain->widget(index) == TBFontEditor) TBFontEditorShow();
    });
}

void TFontEditor::ConnectDocument() {
    connect(&FDocument, &TFontDocument::FontReplaced, this, &TFontEditor::DocumentFontReplaced);
    connect(&FDocument, &TFontDocument::CharacterChanged, this,
            &TFontEditor::DocumentCharacterChanged);
    connect(&FDocument, &TFontDocument::CharactersChanged, this,
            &TFontEditor::DocumentCharactersChanged);
}

// ---- Creation, opening, closing ----

void TFontEditor::FormCreate() {
    CBStyle->setCurrentIndex(0);
    CBStyle->setMaxVisibleItems(CBStyle->count());
    CBPrintDirection->setCurrentIndex(0);
    CBSpringHorizontal->setCurrentIndex(0);
    CBSpringVertical->setCurrentIndex(0);
    CBFontSignature->setCurrentIndex(0);
    FDrawString.assign(1, U' ');  // not = U" ": GCC 12 warns falsely on that assignment
    FCharCode = 32;
}

void TFontEditor::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A window shown again after being minimised is not opened anew.
    if (!event->spontaneous()) FormShow();
}

void TFontEditor::FormShow() {
    const lettering::TBldEngine& engine = FDocument.Engine();
    InitGridList();
    TBZoom->setValue(5);
    TBZoomChange();
    FTransferText.clear();
    FJustShown = true;
    MemoFontComments->clear();
    if (engine.FontLoaded()) {
        SetCaptions(QFileInfo(FDocument.FontFileName()).fileName());
        MemoFontComments->setPlainText(QString::fromStdU32String(engine.GetComments()));
        SetStatusPanel(0, QStringLiteral("Load : %1").arg(engine.CharCount()));
        ShowFontValues();
        InitFontEditor();
        InitBoxFontLayout();
    }
    InitColor();
    RazGridEditor();
    ShowCharWidth();
    FShownHeight = static_cast<int16_t>(SEFontHeight->value());
    FPainting = false;
    FCharModified = true;
    ButtonEditorSelect->setChecked(true);
    LoadCharInFontEditor(FCharCode);
    FCells.ClearHistory();
    ButtonEditorSelectClick();
    PCMain->setCurrentWidget(TBFontEditor);
    TBFontEditorShow();
    SelectListRowOf(FCharCode);
}

void TFontEditor::closeEvent(QCloseEvent* event) {
    FormClose();
    QMainWindow::closeEvent(event);
}

void TFontEditor::FormClose() {
    if (!FJustShown && FCharModified) SaveCharacter(FCharCode);
    // Only what this window put there: the user may have copied something elsewhere since.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!FClipboardText.isEmpty() && clipboard->text() == FClipboardText) clipboard->clear();
    FClipboardText.clear();
}

void TFontEditor::MenuFECloseClick() {
    close();
}

void TFontEditor::MenuHelpFontEditorClick() {
    if (FContext.ShowHelp) FContext.ShowHelp(110);
}

void TFontEditor::SetCaptions(const QString& fontName) {
    setWindowTitle(FContext.Texts.FontEditorCaption + QStringLiteral(" : ") + fontName);
    PCMain->setTabText(PCMain->indexOf(TBFontEditor), QStringLiteral("Font : ") + fontName);
}

void TFontEditor::SetStatusPanel(int index, const QString& text) {
    StatusPanels[index]->setText(text);
}

// ---- New font ----

void TFontEditor::MenuFENewFontClick() {
    lettering::TBldEngine& engine = FDocument.Engine();
    if (!engine.FontLoaded()) return;
    MemoFontComments->clear();
    OwnFontEdit([&] {
        engine.NewFont(engine.FFontValues.Height);
        // Steps recorded on the font before are no longer about this font.
        FDocument.UndoStack()->clear();
        FDocument.SetModified(true);
        FDocument.NotifyFontReplaced();
    });
    InitGridList();
    SetCaptions(QStringLiteral("New"));
    FDocument.SetEditorFileName(UntitledName);
    EditAuthor->clear();
    EditYear->setText(QString::number(QDate::currentDate().year()));
    CBStyle->setCurrentIndex(0);
    CBStyle->setEditText(CBStyle->itemText(0));
    MemoFontComments->setPlainText(DefaultComment());
}

// ---- Saving ----

void TFontEditor::MenuFESaveClick() {
    if (!FDocument.Engine().FontLoaded()) return;
    if (FDocument.EditorFileName() == UntitledName) {
        SaveBigFont();
        return;
    }
    SaveCharacter(FCharCode);
    SettleFontHeight();
    if (!SetContentFile()) return;
    WriteFont(FDocument.EditorFileName());
}

void TFontEditor::MenuFESaveFontAsClick() {
    SaveBigFont();
}

void TFontEditor::SaveBigFont() {
    if (!FDocument.Engine().FontLoaded()) return;
    SaveCharacter(FCharCode);
    SettleFontHeight();
    if (!SetContentFile()) return;

    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters({XmlFilter, FigFilter});
    dialog.selectNameFilter(XmlFilter);
    dialog.setDirectory(FContext.FontsFolder);
    dialog.selectFile(QString());
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    const TFileDialogAnswer answer = FContext.FileDialogRunner(dialog);
    if (!answer.Accepted || answer.FileName.isEmpty()) return;
    QString fileName = answer.FileName;
    if (QFileInfo(fileName).suffix().isEmpty() && !fileName.endsWith(u'.')) {
        fileName += answer.FilterIndex == 2 ? QStringLiteral(".flf") : QStringLiteral(".xml");
    }
    if (!FContext.ConfirmOverwrite(fileName)) return;
    if (!WriteFont(fileName)) return;
    FDocument.SetEditorFileName(fileName);
    SetCaptions(QFileInfo(fileName).fileName());
}

bool TFontEditor::WriteFont(const QString& fileName) {
    lettering::TBldEngine& engine = FDocument.Engine();
    try {
        // The file's extension chooses the kind, so that "Save" keeps writing the same kind.
        const std::string name = QFile::encodeName(fileName).toStdString();
        if (IsFigFontName(fileName)) {
            engine.SaveFontAsFlf(name);
        } else {
            engine.SaveFontAsXml(name);
        }
    } catch (const lettering::TEngineError& error) {
        FContext.ShowNotice(mkError, QString::fromUtf8(error.what()));
        return false;
    }
    // The writer may have added the conversion note to the comments; the characters table shows
    // them as saved too.
    MemoFontComments->setPlainText(QString::fromStdU32String(engine.GetComments()));
    OwnFontEdit([&] { FDocument.NotifyCharactersChanged(); });
    FDocument.SetModified(false);
    return true;
}

// ---- Unsaved edits ----

bool TFontEditor::GridDiffersFromFont() const {
    const lettering::TBldEngine& engine = FDocument.Engine();
    if (!isVisible() || !engine.FontLoaded() || engine.IndexOfCode(FCharCode) < 0) return false;
    TGlyphCells stored;
    stored.SetColCount(FCells.ColCount());
    stored.SetRowCount(FCells.RowCount());
    stored.Load(lettering::TBldEngine::SplitCharacterRows(engine.GetCharacterText(FCharCode)));
    return stored.Rows() != FCells.Rows();
}

bool TFontEditor::MaybeSave() {
    if (!FDocument.Engine().FontLoaded()) return true;
    if (!FDocument.IsModified() && !GridDiffersFromFont()) return true;
    QMessageBox box(this);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(FContext.Texts.FontEditorCaption);
    box.setText(QStringLiteral("The font has changes that are not saved. Save them?"));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (FContext.MessageBoxRunner(box)) {
        case QMessageBox::Save:
            MenuFESaveClick();
            return !FDocument.IsModified();
        case QMessageBox::Discard:
            return true;
        default:
            return false;
    }
}

// ---- Edits of the font made here ----

void TFontEditor::OwnFontEdit(const std::function<void()>& edit) {
    const bool wasOwn = FOwnEdit;
    FOwnEdit = true;
    edit();
    FOwnEdit = wasOwn;
}

void TFontEditor::DocumentFontReplaced() {
    if (FOwnEdit) return;
    // Another font (or the font as it was before an undone step): the window starts on it anew.
    FCells.ClearHistory();
    if (isVisible()) {
        FormShow();
    } else {
        FCharList->Refresh();
    }
}

void TFontEditor::DocumentCharacterChanged(int32_t code) {
    if (FOwnEdit || !isVisible()) return;
    GridFont->viewport()->update();
    // Changed elsewhere (an undone step of the font): the grid shows the character as it is now,
    // and the grid's own steps can bring back what it showed.
    if (code == FCharCode) {
        EditCells([&] { LoadCharInFontEditor(code); });
    }
}

void TFontEditor::DocumentCharactersChanged() {
    if (FOwnEdit) return;
    InitGridList();
}

// ---- Events of the grid, the list panel and the two number boxes ----

bool TFontEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == GridEditor->viewport()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                GridEditorMouseDown(mouse->button(), mouse->position().toPoint());
                break;
            }
            case QEvent::MouseMove: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                GridEditorMouseMove(mouse->buttons(), mouse->position().toPoint());
                break;
            }
            case QEvent::MouseButtonRelease:
                GridEditorMouseUp();
                break;
            default:
                break;
        }
        return false;
    }
    if (watched == GridEditor && event->type() == QEvent::KeyPress) {
        return GridEditorKeyPress(static_cast<QKeyEvent*>(event));
    }
    const bool numberBox = watched == SEFontHeight || watched == SEBaseline ||
                           watched->parent() == SEFontHeight || watched->parent() == SEBaseline;
    if (numberBox && event->type() == QEvent::KeyPress) {
        // SpinFontSizeKeyPress: typed characters are dropped; the value changes only by its
        // arrows. Selecting and copying the value change nothing.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Copy))
            return false;
        return !key->text().isEmpty() && key->key() != Qt::Key_Tab &&
               key->key() != Qt::Key_Backtab && key->key() != Qt::Key_Return &&
               key->key() != Qt::Key_Enter && key->key() != Qt::Key_Escape;
    }
    if (watched == PanelGridList && event->type() == QEvent::Resize) PanelGridListResize();
    return QMainWindow::eventFilter(watched, event);
}
