// The main window's frame: widgets, menus, status bar, start-up, folders, the settings file,
// wallpaper, help, dropped files and the orderly close.
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QColorDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <climits>

#include "About.h"
#include "BldEdit.h"
#include "ColorGroup.h"
#include "Common.h"
#include "FontSeeding.h"
#include "HelpViewer.h"
#include "LetteringRun.h"
#include "Main.h"
#include "Pictures.h"
#include "SpinEdit.h"

// Builds the main window and carries it from start-up to close. The constructor creates the menus,
// tabs, dialogs and status bar, then connects them, and the first show event runs the start-up
// proper: folders, settings file, language, wallpaper, font lists and the first font. File dialogs
// go through a replaceable runner and leave their result in one shared answer, while errors from
// guarded operations become notices. An event filter on the child widgets handles resizing,
// shortcuts and dropped files for them. Closing writes the settings back, provided that start-up
// succeeded.
TMain* Main = nullptr;

namespace {

// Index from 1 of a filter that the dialog names by its caption alone (its patterns are hidden);
// 0 when it has no such filter.
int FilterIndexOf(const QFileDialog& dialog, const QString& filter) {
    // The index counts from 1, so entry 0 of the list gives 1 and 0 is left free to mean "not
    // found". A filter matches either whole or by caption: "Text" finds "Text (*.txt)" because the
    // entry starts with "Text (".
    const QStringList filters = dialog.nameFilters();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        if (filters[i] == filter || filters[i].startsWith(filter + QStringLiteral(" ("))) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// Cancelling, or accepting with nothing selected, returns the answer as it was constructed. With a
// selection, the first file counts and the filter is reported by its index from 1, as the user
// left it in the dialog.
TFileDialogAnswer RunFileDialogModally(QFileDialog& dialog) {
    TFileDialogAnswer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
    answer.Accepted = true;
    answer.FileName = dialog.selectedFiles().constFirst();
    answer.FilterIndex = FilterIndexOf(dialog, dialog.selectedNameFilter());
    return answer;
}

// The about window's author line, held scrambled (UnscrambleText gives the line).
const char ScrambledAuthorLine[] =
    "\x66\x67\x70\x65\x7a\x79\x70\x63\x70\x71\x35\x76\x7c\x66\x66\x74\x79\x56\x35\x67\x7a"
    "\x73\x6c\x79\x52\x35\x70\x7d\x61\x35\x6c\x77\x35\x70\x71\x74\x58";

// Help topics of the parts of the window.
const char* const HelpContextProperty = "helpContext";

}  // namespace

// RunOpenDialog and RunSaveDialog both call the dialog through this pointer, so replacing it
// changes how the two file dialogs are answered without touching their callers.
TFileDialogRunner FileDialogRunner = RunFileDialogModally;

// The order of the steps matters. The widgets, the lettering run and the dialogs must exist before
// ConnectControls, which dereferences them and puts the event filter on the child widgets found at
// that moment. FormCreate follows, once everything is connected. The settings, fonts and folders
// wait for the first show event.
TMain::TMain(QWidget* parent)
    : QMainWindow(parent),
      ColorDialogRunner([](QColorDialog& dialog) { return dialog.exec() == QDialog::Accepted; }),
      HtmlPageDialogRunner([](QDialog& dialog) { return dialog.exec(); }),
      FLetteringRun(new TLetteringRun(this)) {
    Main = this;
    setObjectName(QStringLiteral("Main"));
    QFont windowFont(QStringLiteral("Tahoma"));
    windowFont.setPixelSize(11);
    setFont(windowFont);
    resize(677, 537);

    CreateMenus();
    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    PCControlTop = new QTabWidget(central);
    PCControlTop->setObjectName(QStringLiteral("PCControlTop"));
    PCControlTop->setFixedHeight(145);
    // The custom policy makes the tab widget emit customContextMenuRequested, which
    // ConnectControls uses to open the output's popup menu there.
    PCControlTop->setContextMenuPolicy(Qt::CustomContextMenu);
    centralLayout->addWidget(PCControlTop);
    CreateHomeTab();
    CreateGlyforDriveTab();
    CreateTextSettingsTab();
    CreateOutput();
    // The stretch factor of 1 gives the memo pages the height left over, as the tabs above have a
    // fixed height of 145.
    centralLayout->addWidget(PCMemos, 1);
    setCentralWidget(central);
    CreateStatusBar();

    // Both dialogs are created once and reused for every run, so RunOpenDialog and RunSaveDialog
    // reset the folder, file name and filter each time.
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    for (QFileDialog* dialog : {OpenDialog1, SaveDialog1}) {
        // The captions carry their own patterns; Qt's would repeat them.
        dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails |
                           QFileDialog::DontConfirmOverwrite);
    }
    OpenDialog1->setNameFilters(QtFilters(OpenDialogFilter));
    SaveDialog1->setNameFilters(QtFilters(SaveDialogFilter));
    AboutWindow = new TAbout(this);
    RegisterLanguageWindow(this);
    RegisterLanguageWindow(AboutWindow);

    ConnectControls();
    FormCreate();
}

TMain::~TMain() {
    // Widgets going away still signal (a field losing the focus); none may reach this window now.
    for (QObject* child : findChildren<QObject*>()) {
        child->removeEventFilter(this);
        disconnect(child, nullptr, this, nullptr);
    }
    // The global pointer is cleared only if it still names this window; a window constructed later
    // has replaced it and stays registered.
    if (Main == this) Main = nullptr;
}

// The engine belongs to the output editor, so this may be called only while BldEdit1 exists.
lettering::TBldEngine& TMain::Engine() {
    return BldEdit1->Engine();
}

// ---- Widgets ----

QAction* TMain::NewAction(const char* name, const QString& caption, const QKeySequence& shortcut) {
    // The action is added to the window itself as well as to whatever menu takes it later. That
    // keeps its shortcut working without a menu, as the Escape action of the status bar needs, and
    // lets eventFilter find it among actions().
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    return action;
}

QMenu* TMain::NewMenu(QWidget* parent, const char* name, const QString& caption) {
    auto* menu = new QMenu(caption, parent);
    menu->setObjectName(QString::fromLatin1(name));
    // A menu and its entry in the parent menu are separate objects, so the entry gets its own
    // name: "MenuFile" gives "MenuFileAction".
    menu->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Action"));
    return menu;
}

void TMain::CreateMenus() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    MenuFile = NewMenu(MainMenu1, "MenuFile", QStringLiteral("File"));
    MenuOpenFont = NewAction("MenuOpenFont", QStringLiteral("Open font..."));
    MenuSave = NewAction("MenuSave", QStringLiteral("Save"));
    MenuSaveAs = NewAction("MenuSaveAs", QStringLiteral("Save output as..."),
                           QKeySequence(Qt::CTRL | Qt::Key_S));
    MenuConvertFigToXml =
        NewAction("MenuConvertFigToXml", QStringLiteral("Convert Fig font to xml format..."));
    MenuPrinterSetup = NewAction("MenuPrinterSetup", QStringLiteral("Printer setup"));
    MenuPrint = NewAction("MenuPrint", QStringLiteral("Print"), QKeySequence(Qt::CTRL | Qt::Key_P));
    MenuExit = NewAction("MenuExit", QStringLiteral("Exit"));
    MenuFile->addAction(MenuOpenFont);
    MenuFile->addSeparator();
    MenuFile->addAction(MenuSave);
    MenuFile->addAction(MenuSaveAs);
    MenuFile->addSeparator();
    MenuFile->addAction(MenuConvertFigToXml);
    MenuFile->addSeparator();
    MenuFile->addAction(MenuPrinterSetup);
    MenuFile->addAction(MenuPrint);
    MenuFile->addSeparator();
    MenuFile->addAction(MenuExit);

    MenuEdit = NewMenu(MainMenu1, "MenuEdit", QStringLiteral("Edit"));
    MenuUndo = NewAction("MenuUndo", QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    MenuRedo = NewAction("MenuRedo", QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::Key_R));
    MenuCut = NewAction("MenuCut", QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
    MenuCopy = NewAction("MenuCopy", QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    MenuPaste = NewAction("MenuPaste", QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    MenuDelete = NewAction("MenuDelete", QStringLiteral("Delete"));
    MenuSelectAll = NewAction("MenuSelectAll", QStringLiteral("Select all"),
                              QKeySequence(Qt::CTRL | Qt::Key_A));
    MenuEnableLettering = NewAction("MenuEnableLettering", QStringLiteral("Enable lettering"));
    MenuEnableLettering->setCheckable(true);
    MenuEdit->addAction(MenuUndo);
    MenuEdit->addAction(MenuRedo);
    MenuEdit->addSeparator();
    MenuEdit->addAction(MenuCut);
    MenuEdit->addAction(MenuCopy);
    MenuEdit->addAction(MenuPaste);
    MenuEdit->addAction(MenuDelete);
    MenuEdit->addSeparator();
    MenuEdit->addAction(MenuSelectAll);
    MenuEdit->addSeparator();
    MenuEdit->addAction(MenuEnableLettering);

    MenuTools = NewMenu(MainMenu1, "MenuTools", QStringLiteral("Tools"));
    MenuCharactersTable = NewAction("MenuCharactersTable", QStringLiteral("Characters table..."));
    MenuFontEditor = NewAction("MenuFontEditor", QStringLiteral("Font Editor..."));
    MenuTools->addAction(MenuCharactersTable);
    MenuTools->addAction(MenuFontEditor);

    MenuLettering = NewAction("MenuLettering", QStringLiteral("Leterring..."));

    MenuPreferences = NewMenu(MainMenu1, "MenuPreferences", QStringLiteral("Preferences"));
    MenuLanguage = NewAction("MenuLanguage", QStringLiteral("Language"));
    MenuWallpaper = NewAction("MenuWallpaper", QStringLiteral("Wallpaper"));
    MenuHtmlPage = NewAction("MenuHtmlPage", QStringLiteral("HTML page..."));
    MenuPreferences->addAction(MenuLanguage);
    MenuPreferences->addAction(MenuWallpaper);
    MenuPreferences->addAction(MenuHtmlPage);

    MenuHelp = NewMenu(MainMenu1, "MenuHelp", QStringLiteral("?"));
    MenuHelpMain =
        NewAction("MenuHelpMain", QStringLiteral("Help contents"), QKeySequence(Qt::Key_F1));
    MenuAbout = NewAction("MenuAbout", QStringLiteral("About Glyfor..."));
    MenuHelp->addAction(MenuHelpMain);
    MenuHelp->addSeparator();
    MenuHelp->addAction(MenuAbout);

    MainMenu1->addMenu(MenuFile);
    MainMenu1->addMenu(MenuEdit);
    MainMenu1->addMenu(MenuTools);
    // Lettering sits on the menu bar as an action rather than a menu, so one click on it starts
    // ButtonConvertClick.
    MainMenu1->addAction(MenuLettering);
    MainMenu1->addMenu(MenuPreferences);
    MainMenu1->addMenu(MenuHelp);

    PopUpOutput = NewMenu(this, "PopUpOutput", QString());
    // The popup's actions have no shortcuts. They share the handlers of the main menu's actions,
    // and giving both the same key would make it ambiguous to Qt, which then triggers neither.
    PopSave = NewAction("PopSave", QStringLiteral("Save"));
    PopSaveAs = NewAction("PopSaveAs", QStringLiteral("Save as..."));
    PopUndo = NewAction("PopUndo", QStringLiteral("Undo"));
    PopRedo = NewAction("PopRedo", QStringLiteral("Redo"));
    PopCut = NewAction("PopCut", QStringLiteral("Cut"));
    PopCopy = NewAction("PopCopy", QStringLiteral("Copy"));
    PopPaste = NewAction("PopPaste", QStringLiteral("Paste"));
    PopDelete = NewAction("PopDelete", QStringLiteral("Delete"));
    PopSelectAll = NewAction("PopSelectAll", QStringLiteral("Select all"));
    PopEnableLettering = NewAction("PopEnableLettering", QStringLiteral("Enable Lettering"));
    PopEnableLettering->setCheckable(true);
    PopUpOutput->addAction(PopSave);
    PopUpOutput->addAction(PopSaveAs);
    PopUpOutput->addSeparator();
    PopUpOutput->addAction(PopUndo);
    PopUpOutput->addAction(PopRedo);
    PopUpOutput->addSeparator();
    PopUpOutput->addAction(PopCut);
    PopUpOutput->addAction(PopCopy);
    PopUpOutput->addAction(PopPaste);
    PopUpOutput->addAction(PopDelete);
    PopUpOutput->addSeparator();
    PopUpOutput->addAction(PopSelectAll);
    PopUpOutput->addSeparator();
    PopUpOutput->addAction(PopEnableLettering);

    MenuUndo->setIcon(ResourcePicture(QStringLiteral("undo.png")));
    MenuRedo->setIcon(ResourcePicture(QStringLiteral("redo_disabled.png")));
    PopUndo->setIcon(MenuUndo->icon());
    PopRedo->setIcon(MenuRedo->icon());
}

QLabel* TMain::NewLabel(QWidget* parent, const char* name, const QString& caption, bool bold) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    if (bold) {
        QFont boldFont = label->font();
        boldFont.setBold(true);
        label->setFont(boldFont);
    }
    return label;
}

QCheckBox* TMain::NewCheckBox(QWidget* parent, const char* name, bool checked) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

QComboBox* TMain::NewComboBox(QWidget* parent, const char* name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    // The list must be editable, because ConnectUserChange connects to its line edit. With
    // NoInsert, text that the user types and confirms is not added to the list as a new entry.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(20);
    return combo;
}

TSpinEdit* TMain::NewSpinEdit(QWidget* parent, const char* name, int minValue, int maxValue,
                              int value) {
    auto* spin = new TSpinEdit(minValue, maxValue, value, parent);
    spin->setObjectName(QString::fromLatin1(name));
    return spin;
}

QWidget* TMain::NewTab(QTabWidget* tabs, const char* name, const QString& caption,
                       const QString& picture) {
    auto* tab = new QWidget(tabs);
    tab->setObjectName(QString::fromLatin1(name));
    if (picture.isEmpty()) {
        tabs->addTab(tab, caption);
    } else {
        tabs->addTab(tab, ResourcePicture(picture), caption);
    }
    return tab;
}

QLabel* TMain::CreateWallpaper(QWidget* tab, const char* name) {
    auto* image = new QLabel(tab);
    image->setObjectName(QString::fromLatin1(name));
    // The pixmap stretches to the label's size, so following the tab needs only a new geometry.
    // Lowering the label keeps it behind the tab's controls.
    image->setScaledContents(true);
    image->setGeometry(tab->rect());
    image->lower();
    // The picture follows the tab's size; the tab's layout does not manage it.
    tab->installEventFilter(this);
    return image;
}

QFrame* TMain::NewSeparator(QWidget* parent, const char* name) {
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFixedWidth(1);
    // The frame has no frame style of its own; the filled background, one pixel wide and white
    // through the Window colour, is the visible line.
    line->setAutoFillBackground(true);
    QPalette white = line->palette();
    white.setColor(QPalette::Window, Qt::white);
    line->setPalette(white);
    return line;
}

void TMain::CreateStatusBar() {
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // One width for each of the four panels. The code here writes the lettering state to panel 0,
    // the colouring state to panel 1 and the saved file's name to panel 2.
    const int widths[4] = {100, 100, 200, 50};
    for (int i = 0; i < 4; ++i) {
        StatusPanels[i] = new QLabel(StatusBar1);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setFixedWidth(widths[i]);
        StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        StatusBar1->addWidget(StatusPanels[i]);
    }
    ProgressLettering = new QProgressBar(StatusBar1);
    ProgressLettering->setObjectName(QStringLiteral("ProgressLettering"));
    ProgressLettering->setRange(0, 100);
    ProgressLettering->setFixedWidth(120);
    ButtonCancelLettering = new QPushButton(QStringLiteral("Cancel"), StatusBar1);
    ButtonCancelLettering->setObjectName(QStringLiteral("ButtonCancelLettering"));
    ButtonCancelLettering->setToolTip(QStringLiteral("Stop the lettering (Escape)"));
    StatusBar1->addPermanentWidget(ProgressLettering);
    StatusBar1->addPermanentWidget(ButtonCancelLettering);
    // Escape belongs to an action that no menu shows; it works because NewAction adds it to the
    // window. ShowRunProgress(false) then puts the status bar in the same state as the end of a
    // run does.
    MenuCancelLettering = NewAction("MenuCancelLettering", QString(), QKeySequence(Qt::Key_Escape));
    ShowRunProgress(false);
}

void TMain::SetComboText(QComboBox* combo, const QString& text) {
    // The list's entry follows the text, so that the field losing the focus picks nothing anew.
    const QSignalBlocker blocker(combo);
    // The index has to be set before the text. For text that is not in the list findText gives -1,
    // and selecting -1 empties the edit field, so the reverse order would lose the text.
    combo->setCurrentIndex(combo->findText(text));
    combo->setEditText(text);
}

// A list's change handler runs for what the user picks or types, never for what the program sets.
void TMain::ConnectUserChange(QComboBox* combo, void (TMain::*handler)()) {
    // Two signals cover the user's actions: textActivated for an entry picked from the list and
    // textEdited for typing. Neither is emitted when the program calls SetComboText, so code that
    // sets a list and wants the effect must call the handler itself, as FormShow does.
    connect(combo, &QComboBox::textActivated, this, handler);
    connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, combo, handler] {
        const int entry = combo->findText(combo->currentText());
        // Typing the full name of another entry moves the list's index to it. The comparison with
        // the current index avoids setting the text again when the entry is already selected,
        // which would disturb the cursor while the user types.
        if (entry >= 0 && entry != combo->currentIndex()) SetComboText(combo, combo->currentText());
        (this->*handler)();
    });
}

// Every binding of a control's event to its handler.
void TMain::ConnectControls() {
    connect(MenuOpenFont, &QAction::triggered, this, &TMain::MenuOpenFontClick);
    connect(MenuSave, &QAction::triggered, this, &TMain::MenuSaveClick);
    connect(MenuSaveAs, &QAction::triggered, this, &TMain::MenuSaveAsClick);
    connect(MenuConvertFigToXml, &QAction::triggered, this, &TMain::ConvertFigFonttoBigFontClick);
    connect(MenuPrinterSetup, &QAction::triggered, this, &TMain::MiseEnPage1Click);
    connect(MenuPrint, &QAction::triggered, this, &TMain::Imprimer1Click);
    connect(MenuExit, &QAction::triggered, this, &TMain::Quitter1Click);
    connect(MenuEdit, &QMenu::aboutToShow, this, &TMain::MenuEditClick);
    connect(MenuUndo, &QAction::triggered, this, &TMain::Annuler1Click);
    connect(MenuRedo, &QAction::triggered, this, &TMain::Refaire1Click);
    connect(MenuCut, &QAction::triggered, this, &TMain::Couper1Click);
    connect(MenuCopy, &QAction::triggered, this, &TMain::Copier1Click);
    connect(MenuPaste, &QAction::triggered, this, &TMain::Coller1Click);
    connect(MenuDelete, &QAction::triggered, this, &TMain::Supprimer1Click);
    connect(MenuSelectAll, &QAction::triggered, this, &TMain::SelectionnerTout1Click);
    connect(MenuEnableLettering, &QAction::triggered, this, &TMain::MenuEnableLetteringClick);
    connect(MenuCharactersTable, &QAction::triggered, this, &TMain::Showcodetocharacters1Click);
    connect(MenuFontEditor, &QAction::triggered, this, &TMain::MenuFontEditorClick);
    connect(MenuLettering, &QAction::triggered, this, &TMain::ButtonConvertClick);
    connect(MenuLanguage, &QAction::triggered, this, &TMain::MenuLanguageClick);
    connect(MenuWallpaper, &QAction::triggered, this, &TMain::MenuWallpaperClick);
    connect(MenuHelpMain, &QAction::triggered, this, &TMain::HelpSummaryClick);
    connect(MenuAbout, &QAction::triggered, this, &TMain::MenuAboutClick);
    connect(MenuHtmlPage, &QAction::triggered, this, &TMain::MenuHtmlPageClick);
    // Cancelling goes straight to the lettering run, and its Begun and Ended signals switch the
    // progress display. The display therefore follows the run itself, whether it was finished or
    // cancelled.
    connect(MenuCancelLettering, &QAction::triggered, FLetteringRun, &TLetteringRun::Cancel);
    connect(ButtonCancelLettering, &QPushButton::clicked, FLetteringRun, &TLetteringRun::Cancel);
    connect(FLetteringRun, &TLetteringRun::Begun, this, [this] { ShowRunProgress(true); });
    connect(FLetteringRun, &TLetteringRun::Ended, this, [this] { ShowRunProgress(false); });
    connect(FLetteringRun, &TLetteringRun::ProgressChanged, ProgressLettering,
            &QProgressBar::setValue);
    connect(FLetteringRun, &TLetteringRun::Failed, this, &TMain::LetteringFailed);
    // A change of colours first brings the status panel in line with the engine and then letters
    // the text again, so that the output shows the new colours.
    connect(GBColors, &TColorGroup::Changed, this, [this] {
        SetStatusPanel(1, Engine().ColorizeText() ? FColorOn : QString());
        ConvertToBigText();
    });

    // When the user switches the filter in the open dialog, the suffix that Qt appends to a bare
    // name has to follow it. The signal may carry the caption alone, which FilterIndexOf also
    // resolves.
    connect(SaveDialog1, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        SaveDialog1->setDefaultSuffix(SaveExtension(FilterIndexOf(*SaveDialog1, filter)));
    });

    connect(PopUpOutput, &QMenu::aboutToShow, this, &TMain::PopUpOutputPopup);
    connect(PopSave, &QAction::triggered, this, &TMain::MenuSaveClick);
    connect(PopSaveAs, &QAction::triggered, this, &TMain::MenuSaveAsClick);
    connect(PopUndo, &QAction::triggered, this, &TMain::Annuler1Click);
    connect(PopRedo, &QAction::triggered, this, &TMain::Refaire1Click);
    connect(PopCut, &QAction::triggered, this, &TMain::Couper1Click);
    connect(PopCopy, &QAction::triggered, this, &TMain::Copier1Click);
    connect(PopPaste, &QAction::triggered, this, &TMain::Coller1Click);
    connect(PopDelete, &QAction::triggered, this, &TMain::Supprimer1Click);
    connect(PopSelectAll, &QAction::triggered, this, &TMain::SelectionnerTout1Click);
    connect(PopEnableLettering, &QAction::triggered, this, &TMain::MenuEnableLetteringClick);
    for (QTabWidget* tabs : {PCControlTop, PCMemos}) {
        connect(tabs, &QWidget::customContextMenuRequested, this,
                [this, tabs](const QPoint& position) {
                    PopUpOutput->popup(tabs->mapToGlobal(position));
                });
    }
    // Choosing the text settings tab brings the output page forward, so that the user sees what
    // the settings change.
    connect(PCControlTop, &QTabWidget::currentChanged, this, [this] {
        if (PCControlTop->currentWidget() == TBTextSettings) TBTextSettingsShow();
    });

    // Combo boxes follow the user only: the program fills them without running their handlers.
    ConnectUserChange(CBFontKind, &TMain::CBFontKindChange);
    ConnectUserChange(CBBigFontFile, &TMain::CBBigFontFileChange);
    connect(ButtonLettering, &QPushButton::clicked, this, &TMain::ButtonConvertClick);

    connect(CBKerning, &QCheckBox::toggled, this, &TMain::CBKerningClick);
    connect(CBFitting, &QCheckBox::toggled, this, &TMain::CBFittingClick);
    // The horizontal and vertical rule boxes are joined in one list and share a handler, so a box
    // that either function returns is connected without further code here.
    for (QCheckBox* box : HorizontalRuleBoxes() + VerticalRuleBoxes()) {
        connect(box, &QCheckBox::toggled, this, &TMain::CBSmushCompatibilityClick);
    }
    connect(SEHorizontalSpring, &TSpinEdit::Change, this, &TMain::SEHorizontalSpringChange);
    connect(SEVerticalSpring, &TSpinEdit::Change, this, &TMain::SEVerticalSpringChange);
    connect(CBPrintDirection, &QCheckBox::toggled, this, &TMain::CBPrintDirectionClick);
    connect(CBTextReverse, &QCheckBox::toggled, this, &TMain::CBTextReverseClick);
    connect(CBMarkInsertedLines, &QCheckBox::toggled, this, &TMain::CBMarkInsertedLinesClick);
    connect(CBLettering, &QCheckBox::toggled, this, &TMain::CBLetteringClick);

    ConnectUserChange(ComboTextFont, &TMain::ComboTextFontChange);
    connect(SpinTextFontSize, &TSpinEdit::Change, this, &TMain::SpinTextFontSizeChange);
    connect(SpinTextFrameWidth, &TSpinEdit::Change, this, &TMain::ButtonTextMarginApplyClick);
    connect(CBTextBold, &QCheckBox::toggled, this, &TMain::CBOutputTextBoldClick);

    // The menu shortcuts are the window's: they reach the output whichever control has the focus.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

// ---- Creation and start-up ----

void TMain::FormCreate() {
    // The window is centred on the area that all screens span together. On a single 1920 by 1080
    // screen at the origin, a 677 by 537 window goes to x = 960 - 338 = 622 and y = 540 - 268 =
    // 272. Without a screen, a rectangle of the window's initial size stands in.
    const QRect desktop = screen() ? screen()->virtualGeometry() : QRect(0, 0, 677, 537);
    move(desktop.left() + desktop.width() / 2 - width() / 2,
         desktop.top() + desktop.height() / 2 - height() / 2);
    // Each list starts with its first entry selected. SetComboText keeps the change handlers from
    // running, so no font is loaded at this point.
    for (QComboBox* combo : {CBBigFontFile, ComboTextFont, CBFontKind}) {
        SetComboText(combo, combo->itemText(0));
    }
    setAcceptDrops(true);
    InitHelpContext();
}

void TMain::InitHelpContext() {
    // Only the larger parts get a topic; the controls inside them inherit it through
    // HelpContextOf. The output page has its own 90, which takes precedence over the 80 of the
    // page control around it.
    PCControlTop->setProperty(HelpContextProperty, 10);
    TBHome->setProperty(HelpContextProperty, 70);
    TBGlyforDrive->setProperty(HelpContextProperty, 60);
    TBTextSettings->setProperty(HelpContextProperty, 90);
    TBTextOutput->setProperty(HelpContextProperty, 90);
    PCMemos->setProperty(HelpContextProperty, 80);
}

int TMain::HelpContextOf(const QWidget* widget) {
    // The search climbs from the widget through its parents and stops at the first topic it meets.
    // A button on the home tab gives 70, although the tab control further up has 10. The result is
    // 0 when no widget on the way has a topic, and also for a null widget.
    for (; widget; widget = widget->parentWidget()) {
        const QVariant context = widget->property(HelpContextProperty);
        if (context.isValid()) return context.toInt();
    }
    return 0;
}

void TMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Qt sends a show event each time the window is shown again, but start-up may run only once.
    // The flag is set before FormShow, so neither an event during start-up nor a failed attempt
    // can start it a second time.
    if (FStarted) return;
    FStarted = true;
    try {
        FormShow();
        // Reached only when FormShow returned without an exception. FormClose checks this flag
        // before it writes the settings file.
        FStartupDone = true;
    } catch (const std::exception& error) {
        // A start-up that cannot find its folders or settings ends the program (the program entry
        // asks StartupFailed right after showing the window).
        FStartupFailed = true;
        // A shell error carries its message as a QString; other exceptions offer what(), which is
        // read as UTF-8.
        const auto* shellError = dynamic_cast<const EShellError*>(&error);
        ShowNotice(mkError, shellError ? shellError->Message() : QString::fromUtf8(error.what()));
    }
}

void TMain::FormShow() {
    FFontReady = false;
    FAppName = QStringLiteral("Glyfor Classic");
    FAppVersion = QStringLiteral("1.0");
    FAppBuild = QStringLiteral("1.0.0.1");
    setWindowTitle(FAppName + u' ' + FAppVersion);
    AboutWindow->SetAppInfo(FAppName, FAppBuild);
    AboutWindow->LabelAppAuthor->setText(QString::fromLatin1(UnscrambleText(ScrambledAuthorLine)));
    PCControlTop->setCurrentWidget(TBHome);

    // The two base folders come first because the other paths are built from them. ProgramFolder
    // must end with a slash, as "language/" is appended directly, while DocumentsFolder gets its
    // slash here: "/docs" leads to "/docs/Glyfor Classic/fonts/".
    InitProgramFolder();
    InitDocumentsFolder();
    FDataFolder = DocumentsFolder + u'/' + FAppName + u'/';
    FLanguageFolder = ProgramFolder + QStringLiteral("language/");
    FFontsFolder = FDataFolder + QStringLiteral("fonts/");
    FWallpaperFolder = ProgramFolder + QStringLiteral("wallpaper/");
    ForceFolder(FDataFolder);
    ForceFolder(FLanguageFolder);
    ForceFolder(FFontsFolder);
    ForceFolder(FWallpaperFolder);
    ForceFolder(ProgramFolder);
    // The fonts folder is seeded before the font lists are built further down, so that the seeded
    // fonts are already there to be found.
    SeedFontsFolder(FFontsFolder);

    FIniFileName = FDataFolder + QStringLiteral("glyfor.ini");
    // These defaults must be in place before OpenIniFile. It writes the wallpaper name into a
    // newly created settings file, and keys that an existing file lacks keep the values set here.
    FLanguageCode = QStringLiteral("en");
    FLanguageFileName = FLanguageFolder + QStringLiteral("lang_en.lng");
    FWallpaperFileName = ProgramFolder + QStringLiteral("wallpaper/light_blue.jpg");
    SetComboText(CBBigFontFile, QStringLiteral("slant.flf"));
    OpenIniFile(FIniFileName);
    OpenLanguageFile(FLanguageFileName);
    LoadWallpaperAtStart(FWallpaperFileName);

    InitStartValues();
    InitCBFontFiles();
    GetAllListAllFonts();
    InitCBFontKind();
    InitCBBigFontFiles();

    SetComboText(ComboTextFont, BldEdit1->FontName());
    // Setting a control from code does not run the list handlers, and a check box signals only
    // when its state changes. The handler is therefore called directly to apply the starting
    // state.
    CBMarkInsertedLinesClick();
    SpinTextFontSize->SetValue(BldEdit1->FontSize());
    SpinTextFontSize->SetMaxValue(15);
    if (SpinTextFontSize->Value() > 15) SpinTextFontSize->SetValue(8);

    MemoInput->appendPlainText(QStringLiteral("Hello"));
    MemoInput->appendPlainText(QStringLiteral("world !"));
    MemoInput->setFocus();

    // The standard XML font replaces the preselected slant.flf when it is present in the fonts
    // folder. The handler call after it is needed because SetComboText runs none.
    if (QFileInfo(FFontsFolder + QStringLiteral("flx_standard.xml")).isFile()) {
        SetComboText(CBBigFontFile, QStringLiteral("flx_standard.xml"));
    }
    CBBigFontFileChange();

    if (CBLettering->isChecked()) SetStatusPanel(0, FLetteringOn);
    SetLetteringChecks(CBLettering->isChecked());
    // The colours and the page as the settings file kept them; off and the first page without.
    FOutputSettings.Give(Engine());
    GBColors->SetEngine(&Engine());
    GBColors->SetChooser([this](QColorDialog& dialog) { return ColorDialogRunner(dialog); });
    GBColors->ShowSettings(Engine());
    SetStatusPanel(1, Engine().ColorizeText() ? FColorOn : QString());
}

// ---- Settings file ----

void TMain::WriteSettings(const QString& fileName, const QString& languageCode,
                          const QString& wallpaperFileName, int runCount,
                          const TOutputSettings& output) {
    // The three values are inserted in a single arg call, so a path that happens to contain "%3"
    // is not taken for a placeholder. The output lines are appended afterwards for the same
    // reason.
    const QString text =
        QStringLiteral("[Files]\r\nLanguage=%1\r\nWallpaperFile=%2\r\nRns=%3\r\n\r\n")
            .arg(languageCode, wallpaperFileName, QString::number(runCount)) +
        output.Lines();
    // QSaveFile writes to a temporary file and replaces the real one at commit. If opening,
    // writing or committing fails, the previous settings file stays as it was and the caller gets
    // an EShellError with the file's name.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        throw EShellError(fileName + QStringLiteral(" : ") + file.errorString());
    }
}

void TMain::CreateIniFile(const QString& fileName) {
    // The run count of 0 marks the file as new: OpenIniFile then takes the system's language
    // instead of the "en" written here.
    WriteSettings(fileName, QStringLiteral("en"), FWallpaperFileName, 0, TOutputSettings());
}

void TMain::OpenIniFile(const QString& fileName) {
    // A missing file is created with the defaults and then read like any other, so both cases
    // follow the same path. If it cannot be created, the exception leaves FormShow and start-up
    // fails.
    if (!QFileInfo::exists(fileName)) CreateIniFile(fileName);
    for (const QString& rawLine : ReadTextFileLines(fileName)) {
        const QString line = TrimLine(rawLine);
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(QStringLiteral("//"))) {
            continue;
        }
        if (IsKeyLine(QStringLiteral("Language"), line)) FLanguageCode = GetLineValue(line);
        if (line.contains(QStringLiteral("WallpaperFile"))) FWallpaperFileName = GetLineValue(line);
        // A line that belongs to the output settings is consumed here and is not examined for the
        // run count.
        if (FOutputSettings.ReadLine(line)) continue;
        if (IsKeyLine(QStringLiteral("Rns"), line)) {
            // Only the program writes this value; anything but a number leaves the count as it is.
            bool ok = false;
            const int runCount = GetLineValue(line).toInt(&ok);
            if (ok) FRunCount = runCount;
        }
    }
    // A count of 0 means that no earlier run has saved its settings, so the system's language
    // overrides the one read. After that first run the count is saved as 1, and from then on the
    // Language line decides.
    if (FRunCount == 0) FLanguageCode = GetSystemLanguageCode();
    FLanguageFileName =
        ProgramFolder + QStringLiteral("language/lang_") + FLanguageCode + QStringLiteral(".lng");
    // A language without a file of its own falls back to the English file. FLanguageCode is not
    // changed here.
    if (!QFileInfo::exists(FLanguageFileName)) {
        FLanguageFileName = ProgramFolder + QStringLiteral("language/lang_en.lng");
    }
    // The count stops at INT_MAX, because going beyond it would overflow a signed integer. The new
    // value reaches the file only when SaveIniFile runs at close, so a session that ends without
    // it is not counted.
    if (FRunCount < INT_MAX) ++FRunCount;
    LoadWallpaperAtStart(FWallpaperFileName);
}

void TMain::SaveIniFile(const QString& fileName) {
    // The engine holds the current colours and page settings, so they are fetched from it before
    // writing; otherwise the file would get the values from start-up.
    FOutputSettings.Take(Engine());
    WriteSettings(fileName, FLanguageCode, FWallpaperFileName, FRunCount, FOutputSettings);
}

// ---- Wallpaper ----

void TMain::LoadWallpaper(const QString& fileName) {
    // A name that is not a file is passed over silently and the tabs keep their present picture. A
    // file that exists but cannot be decoded throws, and the caller decides whether the user hears
    // of it: the menu shows a notice, start-up stays quiet.
    if (!QFileInfo(fileName).isFile()) return;
    QImageReader reader(fileName);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        throw EShellError(fileName + QStringLiteral(" : ") + reader.errorString());
    }
    const QPixmap pixmap = QPixmap::fromImage(picture);
    for (QLabel* image : {ImgTBStart, ImgTbFontDrive, ImgTBText}) image->setPixmap(pixmap);
}

void TMain::LoadWallpaperAtStart(const QString& fileName) {
    // A picture that does not read leaves the tabs plain; its name stays in the settings.
    try {
        LoadWallpaper(fileName);
    } catch (const EShellError&) {
    }
}

void TMain::MenuWallpaperClick() {
    // The filter number counts from 1, as in FilterIndexOf. Cancelling leaves both the picture and
    // the remembered name alone.
    if (!RunOpenDialog(FWallpaperFolder, 5)) return;
    const QString chosen = FDialogAnswer.FileName;
    RunGuarded([this, &chosen] {
        LoadWallpaper(chosen);
        // Only a picture that could be shown is remembered for the next start.
        FWallpaperFileName = chosen;
    });
}

// ---- Language ----

void TMain::MenuLanguageClick() {
    if (!RunOpenDialog(FLanguageFolder, 4)) return;
    FLanguageFileName = FDialogAnswer.FileName;
    RunGuarded([this] { OpenLanguageFile(FLanguageFileName); });
}

// ---- Dialogs ----

QStringList TMain::QtFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // The parts come in pairs of caption and patterns. "Fonts|*.flf;*.xml" becomes "Fonts (*.flf
    // *.xml)", since Qt separates patterns with spaces. A last caption without patterns is dropped
    // by the i + 1 test.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    return filters;
}

QString TMain::SaveExtension(int filterIndex) const {
    // As the system's save dialog does: the chosen filter's own extension, else the default one.
    const QStringList filters = SaveDialog1->nameFilters();
    if (filterIndex >= 1 && filterIndex <= filters.size()) {
        const QString filter = filters[filterIndex - 1];
        // Cuts the extension out of a filter with one plain pattern. In "Text (*.txt)", 12
        // characters long, the bracket is at 5, so mid(8, 3) gives "txt". Filters such as "(*.*)"
        // or "(*.htm *.html)" leave a star or a space in the result and use the default extension
        // instead.
        const qsizetype open = filter.lastIndexOf(QStringLiteral("(*."));
        const QString pattern = filter.mid(open + 3, filter.size() - open - 4);
        if (open >= 0 && !pattern.contains(u'*') && !pattern.contains(u' ')) return pattern;
    }
    return FSaveDefaultExtension;
}

QString TMain::WithDefaultExtension(const QString& fileName, int filterIndex) const {
    // A name that already has a suffix is kept, and so is one ending in a dot, by which the user
    // can ask for no extension. "art" becomes "art.txt" when the chosen filter stands for txt.
    if (!QFileInfo(fileName).suffix().isEmpty() || fileName.endsWith(u'.')) return fileName;
    return fileName + u'.' + SaveExtension(filterIndex);
}

bool TMain::RunOpenDialog(const QString& folder, int filterIndex) {
    OpenDialog1->setDirectory(folder);
    OpenDialog1->selectFile(QString());
    // value() gives an empty string for an index outside the list, where operator[] would be
    // invalid.
    OpenDialog1->selectNameFilter(OpenDialog1->nameFilters().value(filterIndex - 1));
    FDialogAnswer = FileDialogRunner(*OpenDialog1);
    return FDialogAnswer.Accepted && !FDialogAnswer.FileName.isEmpty();
}

bool TMain::RunSaveDialog(const QString& folder, int filterIndex, const QString& defaultExtension) {
    SaveDialog1->setDirectory(folder);
    SaveDialog1->selectFile(QString());
    // The default extension has to be stored before SaveExtension is called, because that falls
    // back on it when the filter has no single extension.
    FSaveDefaultExtension = defaultExtension;
    SaveDialog1->setDefaultSuffix(SaveExtension(filterIndex));
    SaveDialog1->selectNameFilter(SaveDialog1->nameFilters().value(filterIndex - 1));
    FDialogAnswer = FileDialogRunner(*SaveDialog1);
    if (!FDialogAnswer.Accepted || FDialogAnswer.FileName.isEmpty()) return false;
    // The extension follows the filter reported in the answer rather than the one passed in, since
    // the user may have switched it. An index of 0 leads to the default extension. Callers read
    // the completed name from FDialogAnswer.
    FDialogAnswer.FileName =
        WithDefaultExtension(FDialogAnswer.FileName, FDialogAnswer.FilterIndex);
    return true;
}

// ---- Help, tool windows, about ----

void TMain::ShowHelpTopic(int topic) {
    // The viewer is created at the first request and reused afterwards; the window owns it as its
    // parent. The help file is passed on each call, so a change of FHelpFile takes effect at the
    // next topic.
    if (!FHelpViewer) FHelpViewer = new THelpViewer(this);
    FHelpViewer->ShowTopic(FHelpFile, topic);
}

bool TMain::HelpChm(int command, int data) {
    // A topic of 0, which is also what HelpContextOf returns when it finds none, opens topic 10,
    // the same one as the help contents menu. Other commands do nothing, and the result is true
    // either way.
    if (command == HelpContextCommand) ShowHelpTopic(data != 0 ? data : 10);
    return true;
}

void TMain::HelpSummaryClick() {
    ShowHelpTopic(10);
}

void TMain::ShowToolWindow(QWidget* window) {
    // The tool windows need a loaded font, and that is checked first, so the user gets the notice
    // even when the window is null. A null window with a font loaded simply opens nothing.
    if (!Engine().FontLoaded()) {
        ShowNotice(mkInformation, FLoadFontFirst);
        return;
    }
    if (!window) return;
    // The help file is handed over as a property on each opening, so the tool window receives the
    // current one. Raising and activating matter when the window is already open behind others.
    window->setProperty("helpFile", FHelpFile);
    window->show();
    window->raise();
    window->activateWindow();
}

void TMain::Showcodetocharacters1Click() {
    CharactersTableForm();
}

void TMain::CharactersTableForm() {
    ShowToolWindow(FCharactersTable ? FCharactersTable->Window() : nullptr);
}

void TMain::MenuFontEditorClick() {
    FontEditorForm();
}

void TMain::FontEditorForm() {
    ShowToolWindow(FFontEditor ? FFontEditor->Window() : nullptr);
}

void TMain::MenuAboutClick() {
    AboutForm();
}

void TMain::AboutForm() {
    AboutWindow->SetAppInfo(FAppName, FAppBuild);
    AboutWindow->exec();
}

void TMain::Quitter1Click() {
    // Leaving by the menu takes the same way as the window's close button, through closeEvent and
    // FormClose.
    close();
}

// ---- Tabs ----

void TMain::TBTextOutputShow() {
    // Runs from eventFilter whenever the output page receives a show event. The status panel is
    // touched only if an output file has been named; "/docs/art.txt" shows as "Save : art.txt".
    BldEdit1->setFocus();
    if (!FOutputFileName.isEmpty()) {
        SetStatusPanel(2, QStringLiteral("Save : ") + QFileInfo(FOutputFileName).fileName());
    }
}

void TMain::TBTextSettingsShow() {
    // Switching pages makes TBTextOutput visible and so runs TBTextOutputShow. If the page was
    // already current there is no show event, which is why the focus is set here as well.
    PCMemos->setCurrentWidget(TBTextOutput);
    BldEdit1->setFocus();
}

void TMain::SetStatusPanel(int index, const QString& text) {
    // The index must be from 0 to 3; it is not checked.
    StatusPanels[index]->setText(text);
}

QString TMain::StatusPanel(int index) const {
    return StatusPanels[index]->text();
}

// ---- Errors ----

void TMain::RunGuarded(const std::function<void()>& operation) {
    // EShellError is caught ahead of std::exception so that its own message is used. The error
    // ends here and the caller goes on after the notice, but whatever the operation changed before
    // throwing stays changed.
    try {
        operation();
    } catch (const EShellError& error) {
        ShowNotice(mkError, error.Message());
    } catch (const std::exception& error) {
        ShowNotice(mkError, QString::fromUtf8(error.what()));
    }
}

// ---- Dropped files ----

bool TMain::AcceptsDroppedFiles(const QMimeData* data) const {
    if (!data || !data->hasUrls()) return false;
    // One local file among the dropped items is enough to accept the drop. OpenDroppedFiles then
    // skips the items that are not local.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) return true;
    }
    return false;
}

void TMain::OpenDroppedFiles(const QMimeData* data) {
    // One after the other: the last one stays loaded.
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) OpenFontDirect(url.toLocalFile());
    }
}

void TMain::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptDrops() && AcceptsDroppedFiles(event->mimeData())) event->acceptProposedAction();
}

void TMain::dropEvent(QDropEvent* event) {
    if (!acceptDrops() || !AcceptsDroppedFiles(event->mimeData())) return;
    event->acceptProposedAction();
    OpenDroppedFiles(event->mimeData());
}

bool TMain::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        // Fits the wallpaper label to the tab that was resized. The null test is needed because
        // the filter is already active on one tab while the constructor is still creating the
        // others.
        case QEvent::Resize:
            for (QLabel* image : {ImgTBStart, ImgTbFontDrive, ImgTBText}) {
                if (image && image->parentWidget() == watched) {
                    image->setGeometry(image->parentWidget()->rect());
                }
            }
            break;
        case QEvent::Show:
            if (watched == TBTextOutput) TBTextOutputShow();
            break;
        case QEvent::ShortcutOverride: {
            // Text fields would keep these keys for themselves; the window's menu takes them.
            const auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            for (QAction* action : actions()) {
                // Ignoring the override and stopping it here makes Qt treat the key as a shortcut
                // instead of passing it to the field: Ctrl+C in a text field then triggers the
                // window's Copy action. A disabled action does not match, so the field keeps the
                // key in that case.
                if (!action->shortcut().isEmpty() && action->shortcut() == pressed &&
                    action->isEnabled()) {
                    event->ignore();
                    return true;
                }
            }
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            // The text fields would take a dropped file as text; dropped files open as fonts.
            auto* drop = static_cast<QDropEvent*>(event);
            // Data without a local file, such as dragged text, goes on to the field as usual. For
            // files, returning true keeps the event from the field. The cast holds for all three
            // events, as Qt derives the drag events from QDropEvent.
            if (!acceptDrops() || !AcceptsDroppedFiles(drop->mimeData())) break;
            drop->acceptProposedAction();
            if (event->type() == QEvent::Drop) OpenDroppedFiles(drop->mimeData());
            return true;
        }
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Close ----

void TMain::closeEvent(QCloseEvent* event) {
    // The close is accepted whatever happens in FormClose; settings that cannot be written give a
    // notice but do not keep the window open.
    FormClose();
    event->accept();
}

void TMain::FormClose() {
    // Drops are refused first, because a notice about the settings file keeps processing events,
    // and a font dropped meanwhile would be opened in a closing window.
    setAcceptDrops(false);
    // After a failed start-up the settings in memory may be incomplete, and writing them would
    // replace the user's file.
    if (FStartupDone) {
        // The settings cannot be lost silently, but nothing else is left to keep at close.
        RunGuarded([this] { SaveIniFile(FIniFileName); });
    }
    FAllFonts.clear();
    FIndexedFonts.clear();
    FNewFonts.clear();
    FFontKinds.clear();
}
