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
#include <QHideEvent>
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
#include <QToolBar>
#include <QUndoStack>

#include "WindowContext.h"
#include "CharListModel.h"
#include "ColorStringGrid.h"
#include "Common.h"
#include "FontDocument.h"
#include "WriterMessages.h"

using lettering::Text;

namespace {

const QString UntitledName = QStringLiteral("Untitled");

// The Undo and Redo entries' prefixes until a language file gives them.
const QString BuiltInUndo = QStringLiteral("&Undo");
const QString BuiltInRedo = QStringLiteral("&Redo");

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
    // A prefix the language gave the Undo and Redo entries stands before the step's name.
    ShowStepEntries();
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
    // A colour box losing the focus as the window goes would check itself in a window that is gone.
    for (QLineEdit* box : {EditBgnColor, EditEndColor}) disconnect(box, nullptr, this, nullptr);
}

// ---- Building the window ----

void TFontEditor::CreateMenus() {
    MenuFile = menuBar()->addMenu(QStringLiteral("&File"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    auto action = [this](QMenu* menu, const char* name, const QString& caption) {
        auto* item = new QAction(caption, this);
        item->setObjectName(QString::fromLatin1(name));
        if (menu) menu->addAction(item);
        return item;
    };
    MenuFENewFont = action(MenuFile, "MenuFENewFont", QStringLiteral("&New font..."));
    MenuFESave = action(MenuFile, "MenuFESave", QStringLiteral("&Save"));
    MenuFESaveFontAs = action(MenuFile, "MenuFESaveFontAs", QStringLiteral("Save font &as..."));
    MenuFile->addSeparator();
    MenuFEClose = action(MenuFile, "MenuFEClose", QStringLiteral("&Close"));
    // The keys of desktop editors, whichever control of this window has the focus.
    const std::pair<QAction*, QKeySequence> keys[] = {
        {MenuFENewFont, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {MenuFESave, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {MenuFESaveFontAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {MenuFEClose, QKeySequence(Qt::CTRL | Qt::Key_W)},
    };
    for (const auto& [item, key] : keys) {
        item->setShortcut(key);
        item->setShortcutContext(Qt::WindowShortcut);
    }
    MenuHelpFE = menuBar()->addMenu(QStringLiteral("&?"));
    MenuHelpFE->setObjectName(QStringLiteral("MenuHelpFE"));
    MenuHelpFontEditor = action(MenuHelpFE, "MenuHelpFontEditor", QStringLiteral("Show &Help "));
    MenuHelpFontEditor->setShortcut(QKeySequence(Qt::Key_F1));
    MenuHelpFontEditor->setShortcutContext(Qt::WindowShortcut);

    // The font's steps, named by the step they undo or redo. Text boxes keep these keys for their
    // own undo while they have the focus.
    MenuFEEdit = new QMenu(QStringLiteral("&Edit"), this);
    MenuFEEdit->setObjectName(QStringLiteral("MenuFEEdit"));
    menuBar()->insertMenu(MenuHelpFE->menuAction(), MenuFEEdit);
    QUndoStack* steps = FDocument.UndoStack();
    MenuFEUndo = action(nullptr, "MenuFEUndo", BuiltInUndo);
    MenuFEUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(MenuFEUndo, &QAction::triggered, steps, &QUndoStack::undo);
    MenuFERedo = action(nullptr, "MenuFERedo", BuiltInRedo);
    connect(MenuFERedo, &QAction::triggered, steps, &QUndoStack::redo);
    MenuFERedo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    MenuFEEdit->addAction(MenuFEUndo);
    MenuFEEdit->addAction(MenuFERedo);
    ToolBarFE = addToolBar(QStringLiteral("Edit"));
    ToolBarFE->setObjectName(QStringLiteral("ToolBarFE"));
    ToolBarFE->setMovable(false);
    ToolBarFE->addAction(MenuFEUndo);
    ToolBarFE->addAction(MenuFERedo);

    PopupFontEditor = new QMenu(this);
    PopupFontEditor->setObjectName(QStringLiteral("PopupFontEditor"));
    PopUpFESelect = action(PopupFontEditor, "PopUpFESelect", QStringLiteral("&Select"));
    PopUpFESelect->setCheckable(true);
    PopupFontEditor->addSeparator();
    PopUpFECut = action(PopupFontEditor, "PopUpFECut", QStringLiteral("Cu&t"));
    PopUpFECopy = action(PopupFontEditor, "PopUpFECopy", QStringLiteral("&Copy"));
    PopupFontEditor->addSeparator();
    PopUpFEPaste = action(PopupFontEditor, "PopUpFEPaste", QStringLiteral("&Paste"));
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
    connect(&FDocument, &TFontDocument::CharacterAdded, this,
            &TFontEditor::DocumentCharactersChanged);
    connect(&FDocument, &TFontDocument::CharacterRemoved, this,
            &TFontEditor::DocumentCharactersChanged);
    connect(&FDocument, &TFontDocument::HeaderChanged, this, &TFontEditor::DocumentHeaderChanged);
    connect(&FDocument, &TFontDocument::SaveFileNameChanged, this, &TFontEditor::ShowFileName);
    // The title's mark and the undo button follow the steps.
    connect(&FDocument, &TFontDocument::ModifiedChanged, this, &QWidget::setWindowModified);
    QUndoStack* steps = FDocument.UndoStack();
    ButtonEditorUndo->setEnabled(steps->canUndo());
    connect(steps, &QUndoStack::canUndoChanged, ButtonEditorUndo, &QWidget::setEnabled);
    // The entries follow every step: pushed, merged, undone, redone or cleared.
    connect(steps, &QUndoStack::indexChanged, this, &TFontEditor::ShowStepEntries);
    connect(steps, &QUndoStack::undoTextChanged, this, &TFontEditor::ShowStepEntries);
    connect(steps, &QUndoStack::redoTextChanged, this, &TFontEditor::ShowStepEntries);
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
    emit PictureTransferred(FTransferText);
    MemoFontComments->clear();
    if (engine.FontLoaded()) {
        ShowFileName();
        MemoFontComments->setPlainText(QString::fromStdU32String(engine.GetComments()));
        ShowFontValues();
        InitFontEditor();
        InitBoxFontLayout();
    }
    InitColor();
    RazGridEditor();
    ShowCharWidth();
    FShownHeight = static_cast<int16_t>(SEFontHeight->value());
    FPainting = false;
    setWindowModified(FDocument.IsModified());
    ButtonEditorSelect->setChecked(true);
    LoadCharInFontEditor(FCharCode);
    ButtonEditorSelectClick();
    PCMain->setCurrentWidget(TBFontEditor);
    TBFontEditorShow();
    SelectListRowOf(FCharCode);
}

void TFontEditor::hideEvent(QHideEvent* event) {
    // Minimised to the task bar, the window stays open.
    if (!event->spontaneous()) emit Hidden();
    QMainWindow::hideEvent(event);
}

void TFontEditor::closeEvent(QCloseEvent* event) {
    // The main window, which asked already, closes this window without a second question.
    if (!FClosingAsked && isVisible() && !AskBeforeClosing()) {
        event->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(event);
}

void TFontEditor::CloseAsked() {
    FClosingAsked = true;
    close();
    FClosingAsked = false;
}

void TFontEditor::FormClose() {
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

void TFontEditor::ShowFileName() {
    if (!FDocument.Engine().FontLoaded()) return;
    const QString file = FDocument.SaveFileName();
    QString name = QFileInfo(file).fileName();
    if (file.isEmpty()) {
        name = FContext.Texts.SUntitled.isEmpty() ? UntitledName : FContext.Texts.SUntitled;
    }
    setWindowTitle(FContext.Texts.FontEditorCaption + QStringLiteral(" : ") + name +
                   QStringLiteral("[*]"));
}

void TFontEditor::RetranslateShownTexts() {
    ShowFileName();
    ShowCharCount();
    ShowStepEntries();
    TBZoomChange();
    ShowLayoutEntries();
    // The message boxes are the main window's: their texts follow the language on their own.
    if (isVisible()) setWindowModified(FDocument.IsModified());
}

void TFontEditor::ShowStepEntries() {
    const QUndoStack* steps = FDocument.UndoStack();
    // "<prefix> <step>", as the language words both; the prefix alone when there is no step.
    const auto show = [this](QAction* item, const QString& key, const QString& builtIn,
                             bool enabled, int index) {
        QString text = FContext.LanguageTexts.Kept(FontEditorWindowName, key).value_or(builtIn);
        if (enabled) {
            const TFontStepName step = FDocument.StepName(index);
            text += u' ' + FontStepText(FContext.Texts, step.Action, step.Subject);
        }
        item->setText(text);
        item->setEnabled(enabled);
    };
    show(MenuFEUndo, QStringLiteral("MenuFEUndo"), BuiltInUndo, steps->canUndo(),
         steps->index() - 1);
    show(MenuFERedo, QStringLiteral("MenuFERedo"), BuiltInRedo, steps->canRedo(), steps->index());
}

void TFontEditor::ShowCharCount() {
    if (!FDocument.Engine().FontLoaded()) return;
    SetStatusPanel(0, FContext.Texts.FStatusLoad + u' ' +
                          QString::number(FDocument.Engine().CharCount()));
}

void TFontEditor::SetStatusPanel(int index, const QString& text) {
    StatusPanels[index]->setText(text);
}

// ---- New font ----

void TFontEditor::MenuFENewFontClick() {
    if (!FDocument.Engine().FontLoaded() || !MaybeSave()) return;
    MemoFontComments->clear();
    OwnFontEdit([&] { FDocument.NewFont(); });
    InitGridList();
    LoadCharInFontEditor(FCharCode);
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
    SettleFontHeight();
    if (!SetContentFile()) return;
    WriteFont(FDocument.EditorFileName());
}

void TFontEditor::MenuFESaveFontAsClick() {
    SaveBigFont();
}

void TFontEditor::SaveBigFont() {
    if (!FDocument.Engine().FontLoaded()) return;
    SettleFontHeight();
    if (!SetContentFile()) return;

    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QString xmlFilter = FContext.Texts.FFilterXmlFonts + QStringLiteral(" (*.xml)");
    const QString figFilter = FContext.Texts.FFilterFigFonts + QStringLiteral(" (*.flf)");
    dialog.setNameFilters({xmlFilter, figFilter});
    dialog.selectNameFilter(xmlFilter);
    dialog.setDirectory(FContext.FontsFolder);
    dialog.selectFile(QString());
    // A name typed without extension takes the chosen filter's, which then chooses the kind.
    const QString figCaption = FContext.Texts.FFilterFigFonts;
    auto suffixOf = [figCaption](const QString& filter) {
        // The dialog may name a filter by its caption alone.
        return filter.startsWith(figCaption) ? QStringLiteral("flf") : QStringLiteral("xml");
    };
    dialog.setDefaultSuffix(suffixOf(xmlFilter));
    connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog, suffixOf](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    const TFileDialogAnswer answer = FContext.FileDialogRunner(dialog);
    if (!answer.Accepted || answer.FileName.isEmpty()) return;
    QString fileName = answer.FileName;
    if (QFileInfo(fileName).suffix().isEmpty() && !fileName.endsWith(u'.')) {
        fileName += answer.FilterIndex == 2 ? QStringLiteral(".flf") : QStringLiteral(".xml");
    }
    if (!FContext.ConfirmOverwrite(fileName)) return;
    if (!WriteFont(fileName)) return;
    FDocument.SetEditorFileName(fileName);
}

bool TFontEditor::WriteFont(const QString& fileName) {
    try {
        OwnFontEdit([&] { FDocument.SaveFont(fileName); });
    } catch (const lettering::TWriterError& error) {
        FContext.ShowNotice(mkError, WriterFailureText(FContext.Texts, error));
        return false;
    } catch (const lettering::TEngineError& error) {
        FContext.ShowNotice(mkError, QString::fromUtf8(error.what()));
        return false;
    }
    // The writer may have added the conversion note to the comments.
    MemoFontComments->setPlainText(QString::fromStdU32String(FDocument.Engine().GetComments()));
    return true;
}

// ---- Unsaved edits ----

int TFontEditor::AskUnsaved() {
    QMessageBox box(this);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(FContext.Texts.FontEditorCaption);
    box.setText(FContext.Texts.FUnsavedEdits);
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = FContext.MessageBoxRunner(box);
    if (answer == QMessageBox::Save) MenuFESaveClick();
    return answer;
}

bool TFontEditor::MaybeSave() {
    if (!FDocument.Engine().FontLoaded() || !FDocument.IsModified()) return true;
    switch (AskUnsaved()) {
        case QMessageBox::Save:
            return !FDocument.IsModified();
        case QMessageBox::Discard:
            return true;
        default:
            return false;
    }
}

bool TFontEditor::AskBeforeClosing() {
    if (!FDocument.Engine().FontLoaded() || !FDocument.IsModified()) return true;
    switch (AskUnsaved()) {
        case QMessageBox::Save:
            return !FDocument.IsModified();
        case QMessageBox::Discard:
            RevertToSaved();
            return true;
        default:
            return false;
    }
}

void TFontEditor::RevertToSaved() {
    // The edits leave the font the other windows letter with too: it is the saved one again.
    QUndoStack* steps = FDocument.UndoStack();
    if (steps->cleanIndex() >= 0) {
        steps->setIndex(steps->cleanIndex());
        return;
    }
    // The saved state is no longer among the steps: the file it was saved to holds it.
    const QString saved = FDocument.EditorFileName();
    const bool savedHere = saved != UntitledName;
    if (FDocument.LoadFont(savedHere ? saved : FDocument.FontFileName()) && savedHere) {
        FDocument.SetEditorFileName(saved);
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
    if (isVisible()) {
        FormShow();
    } else {
        FCharList->Refresh();
    }
}

void TFontEditor::DocumentCharacterChanged(int32_t code) {
    if (FOwnEdit || !isVisible()) return;
    GridFont->viewport()->update();
    // Changed elsewhere (an undone or redone step): the grid shows that character as it is now,
    // picking it when another one was shown.
    if (code != FCharCode && FDocument.Engine().IndexOfCode(code) >= 0) {
        FCharCode = code;
        EditUnicode->setText(QString::number(code));
        SelectListRowOf(code);
    }
    if (code == FCharCode) LoadCharInFontEditor(code);
}

void TFontEditor::DocumentHeaderChanged() {
    if (FOwnEdit || !isVisible()) return;
    // The properties as an undone or redone step left them; a new end mark shows in the palette.
    ShowFontValues();
    InitBoxFontLayout();
    MemoFontComments->setPlainText(QString::fromStdU32String(FDocument.Engine().GetComments()));
    DisabledCharDelimiter();
    LoadCharInFontEditor(FCharCode);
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
