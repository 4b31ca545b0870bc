/*
 * Builds the main window and carries events between its tabs, the output, the font document and
 * the lettering controller. The constructor makes and connects the parts; the first show event
 * then does the start-up work that needs folders, settings and a font. Changes of input, options,
 * colours, margin or font lead to ConvertToBigText, which starts a run, and the finished document
 * comes back through ShowLettered. Opening a font follows a fixed order: settle unsaved edits,
 * close the tool windows, load, then let the panels take up the font. Closing saves the settings
 * and the session, provided start-up had finished.
 */
#include "Main.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <climits>

#include "About.h"
#include "BackgroundLettering.h"
#include "BldEdit.h"
#include "CataloguePanel.h"
#include "CharactersTable.h"
#include "ColorGroup.h"
#include "Common.h"
#include "FontEditor.h"
#include "FontGallery.h"
#include "FontSeeding.h"
#include "HelpViewer.h"
#include "KeyRouting.h"
#include "LanguageFile.h"
#include "LetteringController.h"
#include "LetteringJob.h"
#include "OptionsPanel.h"
#include "OutputPanel.h"
#include "PanelParts.h"
#include "Pictures.h"
#include "Session.h"
#include "SettingsFile.h"
#include "TextSettingsPanel.h"
#include "Wallpaper.h"

namespace {

// Declared ahead because ConnectControls hands it to the font gallery, while its definition stands
// further down with the code that opens fonts.
QString LoadFailureText(const TMessageTexts& texts, lettering::TLoadFailure failure);

// The about window's author line, held scrambled (UnscrambleText gives the line).
const char ScrambledAuthorLine[] =
    "\x66\x67\x70\x65\x7a\x79\x70\x63\x70\x71\x35\x76\x7c\x66\x66\x74\x79\x56\x35\x67\x7a"
    "\x73\x6c\x79\x52\x35\x70\x7d\x61\x35\x6c\x77\x35\x70\x71\x74\x58";

// Help topics of the parts of the window.
const char* const HelpContextProperty = "helpContext";
// The general topic, also given to the tab control as a whole. HelpChm falls back on it for topic
// 0, and HelpSummaryClick passes over it in favour of the shown tab's own topic.
constexpr int HelpContentsTopic = 10;

}  // namespace

// The order counts: CreateStatusBar also makes the lettering controller, and ConnectControls needs
// the panels, the actions and that controller to exist. Work that can fail for want of folders or
// settings is left to FormShow.
TMain::TMain(TAppContext& context, TFontDocument& document, QWidget* parent)
    : QMainWindow(parent), FContext(context), FDocument(document), FDialogs(context, this) {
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
    // Makes the tab control emit customContextMenuRequested, which ConnectControls answers with
    // the output's popup menu.
    PCControlTop->setContextMenuPolicy(Qt::CustomContextMenu);
    centralLayout->addWidget(PCControlTop);
    FCatalogue = new TCataloguePanel(FContext, PCControlTop);
    AddTab(PCControlTop, FCatalogue, QStringLiteral("Home"), QStringLiteral("home.png"));
    FOptions = new TOptionsPanel(FDocument, PCControlTop);
    AddTab(PCControlTop, FOptions, QStringLiteral("Glyfor Drive"),
           QStringLiteral("glyfor_drive.png"));
    // Made before the text settings tab, which is given this panel's output control, although it
    // is laid out below the tabs.
    FOutput = new TOutputPanel(FContext, FDocument, FDialogs, central);
    FTextSettings = new TTextSettingsPanel(FOutput->Output(), PCControlTop);
    AddTab(PCControlTop, FTextSettings, QStringLiteral("Text settings"), QString());
    // The stretch of 1 gives the output the height left over by the fixed tabs.
    centralLayout->addWidget(FOutput, 1);
    setCentralWidget(central);
    CreateStatusBar();

    AboutWindow = new TAbout(this);
    FContext.RegisterLanguageWindow(this);
    FContext.RegisterLanguageWindow(AboutWindow);
    // The function holds a pointer to this window, which is why the destructor takes it out of the
    // context again.
    FContext.ShowHelp = [this](int topic) { ShowHelpTopic(topic); };

    ConnectControls();
    FormCreate();
}

// The child widgets are deleted by the base classes, after the members of this class are gone. A
// handler called at that point would work on destroyed members, so filters and connections are cut
// here, while the window is still whole.
TMain::~TMain() {
    // Widgets going away still signal (a field losing the focus); none may reach this window now.
    for (QObject* child : findChildren<QObject*>()) {
        child->removeEventFilter(this);
        // With null for signal and slot, Qt cuts every connection from the child to this window,
        // including the lambdas that have the window as their context.
        disconnect(child, nullptr, this, nullptr);
    }
    // The document was passed in by reference and need not be among the children found above, so
    // it is cut off by itself.
    disconnect(&FDocument, nullptr, this, nullptr);
    FContext.ShowHelp = nullptr;
}

const QString& TMain::OutputFileName() const {
    return FOutput->OutputFileName();
}

bool TMain::FontReady() const {
    return FOptions->FontReady();
}

bool TMain::OptionsSettled() const {
    return FOptions->OptionsSettled();
}

bool TMain::KerningFontSeen() const {
    return FOptions->KerningFontSeen();
}

// ---- Widgets ----

QAction* TMain::NewAction(const char* name, const QString& caption, const QKeySequence& shortcut) {
    // The action is added to the window itself as well as being owned by it. That makes its
    // shortcut work without any menu, as F10 and Escape need, and lets eventFilter find its key
    // through actions().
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
    // A menu and its entry in the bar are two objects and get two names, such as MenuFile and
    // MenuFileAction.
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
    MenuExport = NewAction("MenuExport", QStringLiteral("Export..."),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    MenuConvertFigToXml =
        NewAction("MenuConvertFigToXml", QStringLiteral("Convert Fig font to xml format..."));
    MenuPrinterSetup = NewAction("MenuPrinterSetup", QStringLiteral("Printer setup"));
    MenuPrint = NewAction("MenuPrint", QStringLiteral("Print"), QKeySequence(Qt::CTRL | Qt::Key_P));
    MenuExit = NewAction("MenuExit", QStringLiteral("Exit"));
    MenuFile->addAction(MenuOpenFont);
    MenuFile->addSeparator();
    MenuFile->addAction(MenuSave);
    MenuFile->addAction(MenuSaveAs);
    MenuFile->addAction(MenuExport);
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
    MenuFontGallery = NewAction("MenuFontGallery", QStringLiteral("Font gallery..."));
    MenuTools->addAction(MenuFontGallery);

    MenuLettering = NewAction("MenuLettering", QStringLiteral("Leterring..."));

    MenuPreferences = NewMenu(MainMenu1, "MenuPreferences", QStringLiteral("Preferences"));
    MenuLanguage = NewAction("MenuLanguage", QStringLiteral("Language"));
    MenuWallpaper = NewAction("MenuWallpaper", QStringLiteral("Wallpaper"));
    MenuHtmlPage = NewAction("MenuHtmlPage", QStringLiteral("HTML page..."));
    MenuLetterAsYouType = NewAction("MenuLetterAsYouType", QStringLiteral("Letter as you type"));
    MenuLetterAsYouType->setCheckable(true);
    MenuPreferences->addAction(MenuLanguage);
    MenuPreferences->addAction(MenuWallpaper);
    MenuPreferences->addAction(MenuHtmlPage);
    MenuPreferences->addSeparator();
    MenuPreferences->addAction(MenuLetterAsYouType);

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
    // An action placed straight in the bar, not a menu: a click on it starts the lettering at
    // once.
    MainMenu1->addAction(MenuLettering);
    MainMenu1->addMenu(MenuPreferences);
    MainMenu1->addMenu(MenuHelp);
    // F10 reaches the menu bar, opening its first menu, as desktop programs do.
    MenuBarKey = NewAction("MenuBarKey", QString(), QKeySequence(Qt::Key_F10));

    PopUpOutput = NewMenu(this, "PopUpOutput", QString());
    // The popup's twins of the File and Edit actions carry no shortcut. Two enabled actions with
    // the same key in one window make the key ambiguous to Qt, and neither would be triggered.
    PopSave = NewAction("PopSave", QStringLiteral("Save"));
    PopSaveAs = NewAction("PopSaveAs", QStringLiteral("Save as..."));
    PopExport = NewAction("PopExport", QStringLiteral("Export..."));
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
    PopUpOutput->addAction(PopExport);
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

// Builds the text panels, the progress bar with its Cancel button, and the lettering controller
// whose run drives those two. ConnectControls binds FLetteringRun, so this has to come first.
void TMain::CreateStatusBar() {
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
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
    // Permanent widgets stand at the right end of the bar and are not covered by its temporary
    // messages.
    StatusBar1->addPermanentWidget(ProgressLettering);
    StatusBar1->addPermanentWidget(ButtonCancelLettering);
    MenuCancelLettering = NewAction("MenuCancelLettering", QString(), QKeySequence(Qt::Key_Escape));
    // The three functions are the controller's way to the document: a snapshot to letter from, the
    // gradient the engine holds now, and ContinueGradient to hand a gradient back.
    FLettering = new TLetteringController(
        FContext,
        {[this] { return FDocument.Snapshot(); }, [this] { return FDocument.Engine().Gradient; },
         [this](const lettering::TGradient& gradient) { FDocument.ContinueGradient(gradient); }},
        this);
    FLetteringRun = &FLettering->Run();
    ShowRunProgress(false);
}

// The index must be from 0 to 3, the panels made by CreateStatusBar. Panel 0 tells that lettering
// is on, panel 1 that colour is on, and panel 2 carries the save note.
void TMain::SetStatusPanel(int index, const QString& text) {
    StatusPanels[index]->setText(text);
}

QString TMain::StatusPanel(int index) const {
    return StatusPanels[index]->text();
}

// Two marks mirror one option. setChecked emits toggled but not triggered, and the handlers of
// these actions are bound to triggered, so setting the marks does not call the option's handler
// again.
void TMain::SetLetteringChecks(bool checked) {
    MenuEnableLettering->setChecked(checked);
    PopEnableLettering->setChecked(checked);
}

// Every binding of a control's event to its handler.
void TMain::ConnectControls() {
    connect(MenuOpenFont, &QAction::triggered, this, &TMain::MenuOpenFontClick);
    connect(MenuSave, &QAction::triggered, FOutput, &TOutputPanel::MenuSaveClick);
    connect(MenuSaveAs, &QAction::triggered, FOutput, &TOutputPanel::MenuSaveAsClick);
    connect(MenuExport, &QAction::triggered, FOutput, &TOutputPanel::MenuExportClick);
    connect(MenuConvertFigToXml, &QAction::triggered, this, &TMain::ConvertFigFonttoBigFontClick);
    connect(MenuPrinterSetup, &QAction::triggered, FOutput, &TOutputPanel::MiseEnPage1Click);
    connect(MenuPrint, &QAction::triggered, FOutput, &TOutputPanel::Imprimer1Click);
    connect(MenuExit, &QAction::triggered, this, &TMain::Quitter1Click);
    connect(MenuEdit, &QMenu::aboutToShow, this, &TMain::MenuEditClick);
    connect(MenuUndo, &QAction::triggered, FOutput, &TOutputPanel::Annuler1Click);
    connect(MenuRedo, &QAction::triggered, FOutput, &TOutputPanel::Refaire1Click);
    connect(MenuCut, &QAction::triggered, FOutput, &TOutputPanel::Couper1Click);
    connect(MenuCopy, &QAction::triggered, FOutput, &TOutputPanel::Copier1Click);
    connect(MenuPaste, &QAction::triggered, FOutput, &TOutputPanel::Coller1Click);
    connect(MenuDelete, &QAction::triggered, FOutput, &TOutputPanel::Supprimer1Click);
    connect(MenuSelectAll, &QAction::triggered, FOutput, &TOutputPanel::SelectionnerTout1Click);
    connect(MenuEnableLettering, &QAction::triggered, FOptions,
            &TOptionsPanel::MenuEnableLetteringClick);
    connect(MenuCharactersTable, &QAction::triggered, this, &TMain::Showcodetocharacters1Click);
    connect(MenuFontEditor, &QAction::triggered, this, &TMain::MenuFontEditorClick);
    connect(MenuLettering, &QAction::triggered, this, &TMain::ButtonConvertClick);
    connect(MenuLanguage, &QAction::triggered, this, &TMain::MenuLanguageClick);
    connect(MenuWallpaper, &QAction::triggered, this, &TMain::MenuWallpaperClick);
    connect(MenuHelpMain, &QAction::triggered, this, &TMain::HelpSummaryClick);
    connect(MenuAbout, &QAction::triggered, this, &TMain::MenuAboutClick);
    connect(MenuHtmlPage, &QAction::triggered, FOutput, &TOutputPanel::MenuHtmlPageClick);
    connect(MenuCancelLettering, &QAction::triggered, FLetteringRun, &TLetteringRun::Cancel);
    connect(ButtonCancelLettering, &QPushButton::clicked, FLetteringRun, &TLetteringRun::Cancel);
    // Begun and Ended frame a run: the progress bar, the button and the Escape key are available
    // between them.
    connect(FLetteringRun, &TLetteringRun::Begun, this, [this] { ShowRunProgress(true); });
    connect(FLetteringRun, &TLetteringRun::Ended, this, [this] { ShowRunProgress(false); });
    connect(FLetteringRun, &TLetteringRun::ProgressChanged, ProgressLettering,
            &QProgressBar::setValue);
    connect(FLetteringRun, &TLetteringRun::Failed, this, &TMain::LetteringFailed);
    // Saving a large output shows its progress in the same place, and the same Cancel stops it.
    TLetteringRun* saveRun = &FOutput->SaveRun();
    connect(MenuCancelLettering, &QAction::triggered, saveRun, &TLetteringRun::Cancel);
    connect(ButtonCancelLettering, &QPushButton::clicked, saveRun, &TLetteringRun::Cancel);
    connect(saveRun, &TLetteringRun::Begun, this, [this] { ShowRunProgress(true); });
    connect(saveRun, &TLetteringRun::Ended, this, [this] { ShowRunProgress(false); });
    connect(saveRun, &TLetteringRun::ProgressChanged, ProgressLettering, &QProgressBar::setValue);
    connect(&FTextSettings->ColorGroup(), &TColorGroup::Changed, this, &TMain::ColorsChanged);
    // Bound to toggled and not to triggered, because RestoreSession sets this mark with setChecked
    // and that has to reach the controller just as a click does.
    connect(MenuLetterAsYouType, &QAction::toggled, this, &TMain::MenuLetterAsYouTypeClick);
    connect(MenuBarKey, &QAction::triggered, this,
            [this] { EnterMenuBar(MainMenu1, MenuFile->menuAction()); });
    connect(FCatalogue, &TCataloguePanel::InputChanged, this,
            [this] { FLettering->SetInputText(FCatalogue->InputText()); });
    // The lettering command runs a large text off the window's thread by itself.
    connect(FLettering, &TLetteringController::LetteringWanted, this, &TMain::ConvertToBigText);
    // The connections report later changes, so the controller is given the present input and
    // margin here.
    FLettering->SetInputText(FCatalogue->InputText());
    FLettering->SetMargin(FTextSettings->Margin());
    // Ownership of the finished document passes through this function to the output control.
    FLettering->Show = [this](std::unique_ptr<TOutputDocument> document) {
        ShowLettered(std::move(document));
    };
    // start() restarts a running timer, so dragging the window's edge letters once, 150 ms after
    // the last start, and not at each step of the drag.
    FAreaRefit.setSingleShot(true);
    FAreaRefit.setInterval(150);
    connect(&FAreaRefit, &QTimer::timeout, this, &TMain::ConvertToBigText);
    // The loop over the child widgets below may meet the output control again. Qt keeps a single
    // installation of the same filter on an object, so its events still come here once.
    FOutput->Output().installEventFilter(this);

    connect(PopUpOutput, &QMenu::aboutToShow, this, &TMain::PopUpOutputPopup);
    connect(PopSave, &QAction::triggered, FOutput, &TOutputPanel::MenuSaveClick);
    connect(PopSaveAs, &QAction::triggered, FOutput, &TOutputPanel::MenuSaveAsClick);
    connect(PopExport, &QAction::triggered, FOutput, &TOutputPanel::MenuExportClick);
    connect(PopUndo, &QAction::triggered, FOutput, &TOutputPanel::Annuler1Click);
    connect(PopRedo, &QAction::triggered, FOutput, &TOutputPanel::Refaire1Click);
    connect(PopCut, &QAction::triggered, FOutput, &TOutputPanel::Couper1Click);
    connect(PopCopy, &QAction::triggered, FOutput, &TOutputPanel::Copier1Click);
    connect(PopPaste, &QAction::triggered, FOutput, &TOutputPanel::Coller1Click);
    connect(PopDelete, &QAction::triggered, FOutput, &TOutputPanel::Supprimer1Click);
    connect(PopSelectAll, &QAction::triggered, FOutput, &TOutputPanel::SelectionnerTout1Click);
    connect(PopEnableLettering, &QAction::triggered, FOptions,
            &TOptionsPanel::MenuEnableLetteringClick);
    // The cast gives both entries one type, which the braced list needs.
    for (QTabWidget* tabs : {PCControlTop, static_cast<QTabWidget*>(FOutput)}) {
        connect(tabs, &QWidget::customContextMenuRequested, this,
                [this, tabs](const QPoint& position) {
                    // The signal gives the position in the tab widget's own coordinates, while
                    // popup takes screen coordinates.
                    PopUpOutput->popup(tabs->mapToGlobal(position));
                });
    }
    connect(PCControlTop, &QTabWidget::currentChanged, this, [this] {
        if (PCControlTop->currentWidget() == FTextSettings) TBTextSettingsShow();
    });

    connect(FCatalogue, &TCataloguePanel::FontChosen, this, &TMain::OpenCatalogueFont);
    connect(FCatalogue, &TCataloguePanel::LetteringClicked, this, &TMain::ButtonConvertClick);
    connect(FOptions, &TOptionsPanel::SettingChanged, this, &TMain::OptionsChanged);
    // The margin is handed over before the lettering starts, since the controller keeps its own
    // copy of it; the fit is read afresh by ConvertToBigText.
    connect(FTextSettings, &TTextSettingsPanel::SettingChanged, this, [this] {
        FLettering->SetMargin(FTextSettings->Margin());
        ConvertToBigText();
    });
    connect(FOutput, &TOutputPanel::SaveNote, this,
            [this](const QString& text) { SetStatusPanel(2, text); });
    connect(&FDocument, &TFontDocument::LetteringRequested, this, &TMain::ConvertToBigText);

    // The menu shortcuts are the window's: they reach the output whichever control has the focus,
    // but for the editing keys a text field keeps.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

    // The characters table, a window of its own, starts from the input text at each opening and
    // opens from "Tools" only while a font is loaded.
    FCharactersTable = new TCharactersTable(FContext, FDocument, this);
    // The tool windows are made after the loop that installs the event filter, so the keys and
    // drops of their fields do not pass through this window's eventFilter.
    FCharactersTable->InputText = [this] { return FLettering->InputText(); };
    // The font editor likewise lives for the run, hidden until "Tools" shows it.
    FFontEditor = new TFontEditor(FContext, FDocument, this);
    // Each tells the lettering what it shows while it is open.
    connect(FCharactersTable, &TCharactersTable::CurrentTextChanged, FLettering,
            &TLetteringController::SetTableCodes);
    connect(FCharactersTable, &TCharactersTable::Hidden, FLettering,
            &TLetteringController::TableClosed);
    connect(FFontEditor, &TFontEditor::PictureTransferred, FLettering,
            &TLetteringController::SetEditorPicture);
    connect(FFontEditor, &TFontEditor::Hidden, FLettering, &TLetteringController::EditorClosed);
    // The font gallery previews the fonts folder; the catalogue's tooltips share its previews.
    FGalleryPreviews = new TGalleryPreviews(this);
    FFontGallery = new TFontGallery(FContext, *FGalleryPreviews, this);
    // Read at the time of the question, so the reason comes in the language chosen by then.
    FFontGallery->FailureText = [this](lettering::TLoadFailure failure) {
        return LoadFailureText(FContext.Texts, failure);
    };
    connect(MenuFontGallery, &QAction::triggered, this, &TMain::MenuFontGalleryClick);
    connect(FCatalogue, &TCataloguePanel::GalleryClicked, this, &TMain::MenuFontGalleryClick);
    // The flag tells OpenGalleryFont what follows the loading: false letters the input with the
    // font, true opens the font editor.
    connect(FFontGallery, &TFontGallery::FontChosen, this,
            [this](const QString& fileName) { OpenGalleryFont(fileName, false); });
    connect(FFontGallery, &TFontGallery::FontEditRequested, this,
            [this](const QString& fileName) { OpenGalleryFont(fileName, true); });
    FCatalogue->FontTip = [this](const QString& fileName) { return FontTip(fileName); };
    connect(FGalleryPreviews, &TGalleryPreviews::PreviewReady, this, [this](int font) {
        // Previews become ready later than they were asked for, and for other fonts too; only the
        // one whose font the tooltip is showing renews the tooltip.
        if (FGalleryPreviews->Font(font).FileName == FCatalogue->TippedFont())
            FCatalogue->RefreshFontTip();
    });
    // Both start disabled because no font is loaded yet, and FontReplaced brings them up to date.
    // ShowToolWindow checks again, since it is also reached without the menu.
    MenuCharactersTable->setEnabled(false);
    MenuFontEditor->setEnabled(false);
    connect(&FDocument, &TFontDocument::FontReplaced, this, [this] {
        MenuCharactersTable->setEnabled(Engine().FontLoaded());
        MenuFontEditor->setEnabled(Engine().FontLoaded());
    });
    connect(&FDocument, &TFontDocument::ModifiedChanged, this, &QWidget::setWindowModified);
    connect(&FDocument, &TFontDocument::SaveFileNameChanged, this, &TMain::ShowFontCaption);
    // The output follows every edit of the font at once.
    const auto follow = [this] { FollowFontEdit(); };
    connect(&FDocument, &TFontDocument::CharacterChanged, this, follow);
    connect(&FDocument, &TFontDocument::CharacterAdded, this, follow);
    connect(&FDocument, &TFontDocument::CharacterRemoved, this, follow);
    connect(&FDocument, &TFontDocument::HeaderChanged, this, follow);
    // This signal can come in the middle of an opening. CloseToolWindows has then set FontReady to
    // false, so ConvertToBigText returns without lettering until the panels have taken up the
    // font.
    connect(&FDocument, &TFontDocument::FontReplaced, this, follow);
}

// ---- Creation and start-up ----

void TMain::FormCreate() {
    // Centres the window on the whole desktop, which may span several screens: on 1920 by 1080 a
    // window of 677 by 537 goes to 622, 272. RestoreWindowPlace may move it later.
    const QRect desktop = screen() ? screen()->virtualGeometry() : QRect(0, 0, 677, 537);
    move(desktop.left() + desktop.width() / 2 - width() / 2,
         desktop.top() + desktop.height() / 2 - height() / 2);
    setAcceptDrops(true);
    InitHelpContext();
}

// Tags parts of the window with help topics. A widget without a tag takes the topic of the nearest
// tagged parent, as HelpContextOf finds it, so new controls inside a panel need no entry here.
void TMain::InitHelpContext() {
    PCControlTop->setProperty(HelpContextProperty, 10);
    FCatalogue->setProperty(HelpContextProperty, 70);
    FOptions->setProperty(HelpContextProperty, 60);
    FTextSettings->setProperty(HelpContextProperty, 90);
    FOutput->setProperty(HelpContextProperty, 80);
    // The first output page has the topic of the text settings tab. Being nearer to the widgets on
    // that page, it wins over the 80 of the panel around it.
    FOutput->widget(0)->setProperty(HelpContextProperty, 90);
}

// Climbs from the widget to the first parent that carries a topic. The result is 0 for a null
// widget and when no parent has one, so 0 must not be used as a real topic.
int TMain::HelpContextOf(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        const QVariant context = widget->property(HelpContextProperty);
        if (context.isValid()) return context.toInt();
    }
    return 0;
}

void TMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events come again whenever the window is hidden and shown. The flag is set before
    // FormShow runs, so an event that comes during start-up, or after a failed one, does not start
    // it a second time.
    if (FStarted) return;
    FStarted = true;
    try {
        FormShow();
        // Reached only when FormShow has run to its end. FormClose saves the settings on this
        // condition, so a start-up broken off halfway does not overwrite the file with values that
        // were never read.
        FStartupDone = true;
    } catch (const std::exception& error) {
        // A start-up that cannot find its folders or settings ends the program (the program entry
        // asks StartupFailed right after showing the window).
        FStartupFailed = true;
        // An EShellError brings its own message for the user; what() of other exceptions is read
        // as UTF-8.
        const auto* shellError = dynamic_cast<const EShellError*>(&error);
        FContext.ShowNotice(mkError,
                            shellError ? shellError->Message() : QString::fromUtf8(error.what()));
    }
}

// The order follows what each step needs: folders first, then the settings, which name the
// language and the wallpaper, then the lists, then a font, and last the session, the colours and
// the status bar. An exception leaves through showEvent, which reports it and marks the start-up
// as failed.
void TMain::FormShow() {
    // Keeps ConvertToBigText from lettering while the panels are being filled and their signals
    // arrive.
    FOptions->SetFontReady(false);
    FAppName = QStringLiteral("Glyfor Classic");
    FAppVersion = QStringLiteral("1.0");
    FAppBuild = QStringLiteral("1.0.0.1");
    setWindowTitle(FAppName + u' ' + FAppVersion);
    AboutWindow->SetAppInfo(FAppName, FAppBuild);
    AboutWindow->LabelAppAuthor->setText(QString::fromLatin1(UnscrambleText(ScrambledAuthorLine)));
    PCControlTop->setCurrentWidget(FCatalogue);

    // The program folder is the executable's, unless whoever made the context chose it (the
    // window tests give the program's folder in the build).
    TAppContext& c = FContext;
    if (c.ProgramFolder.isEmpty()) c.ProgramFolder = ExecutableFolder();
    c.DocumentsFolder = FindDocumentsFolder();
    // File names are appended directly to these folders, so they end in a slash; a ProgramFolder
    // chosen from outside must end in one too. The data folder is named after FAppName, and
    // changing that name would leave the user's settings and fonts behind in the old folder.
    c.DataFolder = c.DocumentsFolder + u'/' + FAppName + u'/';
    c.LanguageFolder = c.ProgramFolder + QStringLiteral("language/");
    c.FontsFolder = c.DataFolder + QStringLiteral("fonts/");
    c.WallpaperFolder = c.ProgramFolder + QStringLiteral("wallpaper/");
    for (const QString& folder :
         {c.DataFolder, c.LanguageFolder, c.FontsFolder, c.WallpaperFolder, c.ProgramFolder}) {
        // The data folder stands before the fonts folder in the list, because the second lies
        // inside the first.
        ForceFolder(folder, c.Texts.SCannotCreateDir);
    }
    SeedFontsFolder(c.FontsFolder, c.ProgramFolder);

    c.IniFileName = c.DataFolder + QStringLiteral("glyfor.ini");
    // Starting values for OpenIniFile: the wallpaper name goes into a newly made settings file,
    // and the values read from the file then replace them.
    FLanguageCode = QStringLiteral("en");
    FLanguageFileName = c.LanguageFolder + QStringLiteral("lang_en.lng");
    FWallpaperFileName = c.ProgramFolder + QStringLiteral("wallpaper/light_blue.jpg");
    FCatalogue->SetFontFileName(QStringLiteral("slant.flf"));
    OpenIniFile(c.IniFileName);
    OpenLanguageFile(FLanguageFileName);
    LoadWallpaperAtStart(FWallpaperFileName);

    InitStartValues();
    FTextSettings->InitCBFontFiles();
    FCatalogue->GetAllListAllFonts();
    FCatalogue->InitCBFontKind();
    FCatalogue->InitCBBigFontFiles();

    FTextSettings->ShowOutputFont();
    FOptions->CBMarkInsertedLinesClick();

    FCatalogue->WatchFontsFolder();

    // Sample input, which RestoreSession replaces when the session holds an input text.
    FCatalogue->AppendInput(QStringLiteral("Hello"));
    FCatalogue->AppendInput(QStringLiteral("world !"));
    FCatalogue->FocusInput();

    // The font of the last session, else the catalogue's.
    if (!OpenLastFont()) {
        // Without a last font, the name set earlier gives way to flx_standard.xml if that file is
        // in the fonts folder; otherwise the catalogue keeps its own choice.
        if (QFileInfo(c.FontsFolder + QStringLiteral("flx_standard.xml")).isFile()) {
            FCatalogue->SetFontFileName(QStringLiteral("flx_standard.xml"));
        }
        FCatalogue->CBBigFontFileChange();
    }
    // Comes after the font, because opening one runs DoAfterOpenFile in the options panel, and the
    // user's restored options have to be the later word.
    RestoreSession();
    RestoreWindowPlace();

    if (FOptions->LetteringEnabled()) SetStatusPanel(0, c.Texts.FLetteringOn);
    SetLetteringChecks(FOptions->LetteringEnabled());
    // The colours and the page as the settings file kept them: colours off without it.
    FOutputSettings.Give(FDocument);
    TColorGroup& colors = FTextSettings->ColorGroup();
    colors.SetDocument(&FDocument);
    colors.SetChooser([this](QColorDialog& dialog) { return FContext.ColorDialogRunner(dialog); });
    // The controls are filled from the engine, so the saved output settings must have been given
    // to the document before this, as is done above.
    colors.ShowSettings(Engine());
    SetStatusPanel(1, Engine().ColorizeText() ? c.Texts.FColorOn : QString());
}

void TMain::InitStartValues() {
    FOptions->InitStartValues();
}

// ---- Settings file ----

void TMain::WriteSettings(const QString& fileName, const QString& languageCode,
                          const QString& wallpaperFileName, int runCount,
                          const TOutputSettings& output, const QString& session) const {
    // The text is three parts in a row: files, output and session. OpenIniFile tells them apart by
    // their section headers, so a new part needs a header and a reader there.
    const TFileSettings files{languageCode, wallpaperFileName, runCount};
    WriteSettingsFile(fileName, files.Lines() + output.Lines() + session, FContext.Texts);
}

// The run count of 0 marks a file that has not been used yet. OpenIniFile sees it and takes the
// system's language in place of the "en" written here; from the first save at close the count is
// at least 1.
void TMain::CreateIniFile(const QString& fileName) {
    WriteSettings(fileName, QStringLiteral("en"), FWallpaperFileName, 0, TOutputSettings(),
                  QString());
}

void TMain::OpenIniFile(const QString& fileName) {
    if (!QFileInfo::exists(fileName)) CreateIniFile(fileName);
    // Filled with the present values first, so that a setting the file does not mention keeps its
    // default.
    TFileSettings files{FLanguageCode, FWallpaperFileName, FRunCount};
    ReadSettingsFile(
        fileName,
        {{TFileSettings::SectionHeader, [&files](const QString& line) { files.ReadLine(line); }},
         {TOutputSettings::SectionHeader,
          [this](const QString& line) { FOutputSettings.ReadLine(line); }},
         {TSession::SectionHeader, [this](const QString& line) { FSession.ReadLine(line); }}});
    FLanguageCode = files.LanguageCode;
    FWallpaperFileName = files.WallpaperFileName;
    FRunCount = files.RunCount;
    // On a first run the language comes from the system; after that the stored choice counts, even
    // if the system's language has changed.
    if (FRunCount == 0) FLanguageCode = GetSystemLanguageCode();
    // The code "fr" leads to lang_fr.lng in the language folder; when there is no such file the
    // English one is taken.
    FLanguageFileName = FContext.ProgramFolder + QStringLiteral("language/lang_") + FLanguageCode +
                        QStringLiteral(".lng");
    if (!QFileInfo::exists(FLanguageFileName)) {
        FLanguageFileName = FContext.ProgramFolder + QStringLiteral("language/lang_en.lng");
    }
    // Stops at INT_MAX, since adding to it would overflow a signed integer. This code asks only
    // whether the count is 0, so a count that stands still does no harm.
    if (FRunCount < INT_MAX) ++FRunCount;
    LoadWallpaperAtStart(FWallpaperFileName);
}

// The session and the output settings are gathered from the live controls and the engine just
// before writing, so FSession and FOutputSettings need not be kept up to date while the window is
// in use.
void TMain::SaveIniFile(const QString& fileName) {
    SaveSession();
    FOutputSettings.Take(Engine());
    WriteSettings(fileName, FLanguageCode, FWallpaperFileName, FRunCount, FOutputSettings,
                  FSession.Lines());
}

// ---- The session ----

void TMain::SaveSession() {
    TSession& session = FSession;
    // With no font loaded, the entry read at start-up stays in the session, and the next start
    // tries that font again.
    if (Engine().FontLoaded()) session.SetText(SessionKey::LastFont, Document().FontFileName());
    session.SetText(SessionKey::FontKind, FCatalogue->FontKind());
    session.SetText(SessionKey::InputText, FCatalogue->InputText());
    session.SetFlag(SessionKey::LetterAsYouType, MenuLetterAsYouType->isChecked());
    FOptions->SaveSession(session);
    FTextSettings->SaveSession(session);
    FFontGallery->SaveSession(session);
    FOutput->SaveSession(session);
    // normalGeometry is the place the window has when it is not maximized. Saving the maximized
    // size instead would leave nothing to go back to after the next start.
    const QRect place = normalGeometry();
    session.SetNumbers(SessionKey::WindowPlace,
                       {place.x(), place.y(), place.width(), place.height()});
    session.SetFlag(SessionKey::WindowMaximized, isMaximized());
    FDialogs.SaveSession(session);
}

// Takes a place of exactly four numbers with a positive width and height; otherwise the centred
// place from FormCreate stays. Maximizing comes last, so that the saved place becomes the size the
// window returns to.
void TMain::RestoreWindowPlace() {
    const auto place = FSession.Numbers(SessionKey::WindowPlace);
    if (place && place->size() == 4 && (*place)[2] > 0 && (*place)[3] > 0) {
        const QRect saved((*place)[0], (*place)[1], (*place)[2], (*place)[3]);
        // A place left on a screen that is no longer there is not taken.
        const QRect desktop = screen() ? screen()->virtualGeometry() : saved;
        // A partial overlap is enough: a window starting at 1900 on a desktop 1920 wide is still
        // put back there.
        if (desktop.intersects(saved)) setGeometry(saved);
    }
    if (FSession.Flag(SessionKey::WindowMaximized).value_or(false)) showMaximized();
}

// False means that no font was saved or that its file is gone, and FormShow then opens a default.
// A font that is there but does not load still gives true, so no default is opened after its
// notice.
bool TMain::OpenLastFont() {
    const auto last = FSession.Text(SessionKey::LastFont);
    if (!last || !QFileInfo(*last).isFile()) return false;
    const QFileInfo font(*last);
    // Comparing QFileInfo objects asks whether both stand for the same location, not whether the
    // two strings are spelled alike.
    if (QFileInfo(font.absolutePath() + u'/') == QFileInfo(FContext.FontsFolder)) {
        // A font of the fonts folder: the lists show its kind and it, as when it was chosen.
        if (const auto kind = FSession.Text(SessionKey::FontKind)) FCatalogue->SetFontKind(*kind);
        // The list for the saved kind may not hold this font any more; the kind is then cleared
        // before the font is named.
        if (!FCatalogue->FontFileNames().contains(font.fileName())) FCatalogue->SetFontKind({});
        FCatalogue->SetFontFileName(font.fileName());
        FCatalogue->CBBigFontFileChange();
    } else {
        OpenFontDirect(*last);
    }
    return true;
}

void TMain::RestoreSession() {
    if (const auto text = FSession.Text(SessionKey::InputText)) FCatalogue->SetInputText(*text);
    FOptions->RestoreSession(FSession);
    // The menus and the status bar follow the lettering switch, as after any option.
    const bool lettering = FOptions->LetteringEnabled();
    SetLetteringChecks(lettering);
    SetStatusPanel(0, lettering ? FContext.Texts.FLetteringOn : QString());
    // The text settings are told of the lettering switch before their own values are restored, so
    // the restored values are the ones that stay. The margin is read from the panel after that.
    FTextSettings->FollowLettering(Engine().Letterize());
    FTextSettings->RestoreSession(FSession);
    FFontGallery->RestoreSession(FSession);
    FOutput->RestoreSession(FSession);
    FLettering->SetMargin(FTextSettings->Margin());
    FDialogs.RestoreSession(FSession);
    // Set last, since the toggle reaches the controller at once: with it still off, putting back
    // the input text above does not count as typing.
    MenuLetterAsYouType->setChecked(FSession.Flag(SessionKey::LetterAsYouType).value_or(false));
}

// ---- Wallpaper ----

void TMain::LoadWallpaper(const QString& fileName) {
    // A missing file is passed over quietly and the tabs keep what they show, while a file that is
    // there but cannot be read as a picture throws. LoadWallpaperAtStart and MenuWallpaperClick
    // each deal with that exception in their own way.
    if (!QFileInfo(fileName).isFile()) return;
    QImageReader reader(fileName);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        throw EShellError(fileName + QStringLiteral(" : ") + reader.errorString());
    }
    // Dark parts of a picture are lightened so that the labels over it stay readable.
    const QPixmap pixmap = QPixmap::fromImage(ReadableWallpaper(picture));
    FCatalogue->SetWallpaper(pixmap);
    FOptions->SetWallpaper(pixmap);
    FTextSettings->SetWallpaper(pixmap);
}

// Catches EShellError alone; another exception goes on up to showEvent and ends the start-up.
void TMain::LoadWallpaperAtStart(const QString& fileName) {
    // A picture that does not read leaves the tabs plain; its name stays in the settings.
    try {
        LoadWallpaper(fileName);
    } catch (const EShellError&) {
    }
}

void TMain::MenuWallpaperClick() {
    if (!FDialogs.RunOpenDialog(SessionKey::FolderWallpaper, FContext.WallpaperFolder, 5)) return;
    const QString chosen = FDialogs.Answer().FileName;
    // The chosen name is a local captured by reference, so the function must run before RunGuarded
    // returns. Storing the name for later use would need a copy.
    FContext.RunGuarded([this, &chosen] {
        LoadWallpaper(chosen);
        // Only a picture that could be shown is remembered for the next start.
        FWallpaperFileName = chosen;
    });
}

// ---- Language ----

void TMain::MenuLanguageClick() {
    if (!FDialogs.RunOpenDialog(SessionKey::FolderLanguage, FContext.LanguageFolder, 4)) return;
    FLanguageFileName = FDialogs.Answer().FileName;
    FContext.RunGuarded([this] { OpenLanguageFile(FLanguageFileName); });
}

// The file is read into the context's texts first, and what is already on the screen is then
// renewed from them. The language code also picks the help file and Qt's own translation.
void TMain::OpenLanguageFile(const QString& fileName) {
    // A missing file only brings the messages back to their defaults.
    if (!ReadLanguageFile(fileName, FContext, FLanguageCode)) return;
    SetStatusPanel(0, FOptions->LetteringEnabled() ? FContext.Texts.FLetteringOn : QString());
    FHelpFile = HelpFileForLanguage(FContext.ProgramFolder, FLanguageCode);
    RetranslateShownTexts();
}

// Renews texts that were put together from the messages at an earlier moment and so do not change
// by themselves when the messages do. A new text of that sort, such as another status panel, has
// to be added here.
void TMain::RetranslateShownTexts() {
    FQtTranslation.Load(FLanguageCode);
    SetStatusPanel(1, Engine().ColorizeText() ? FContext.Texts.FColorOn : QString());
    // At start-up the language is read before a font is open, and the plain program title then
    // stays.
    if (Engine().FontLoaded()) ShowFontCaption();
    FCatalogue->RetranslateKinds();
    FOutput->RetranslateSaveNote();
    FFontEditor->RetranslateShownTexts();
    FCharactersTable->RetranslateShownTexts();
    // The viewer exists only after help has been asked for once; ShowHelpTopic gives a new one the
    // current texts.
    if (FHelpViewer)
        FHelpViewer->SetButtonTexts(FContext.Texts.FHelpBack, FContext.Texts.FHelpHome);
}

void TMain::ShowFontCaption() {
    // The font is named after the file "Save" writes; the mark shows while the font has edits
    // that are not saved.
    const QString file = FDocument.SaveFileName();
    QString name = QString::fromStdU32String(Engine().FFontValues.FontName);
    // With no save name the font is shown as untitled. A save name that differs from the loaded
    // file gives its base name, so saving as my.font.xml shows my.font. When both are the same,
    // the name held in the font itself is used.
    if (file.isEmpty()) {
        name = FContext.Texts.SUntitled.isEmpty() ? TFontDocument::DefaultEditorFileName
                                                  : FContext.Texts.SUntitled;
    } else if (file != FDocument.FontFileName()) {
        name = QFileInfo(file).completeBaseName();
    }
    // Qt shows its modified mark at the place of [*] while setWindowModified is on, and nothing
    // there otherwise. Without the placeholder the mark would have no place in the title.
    setWindowTitle(FAppName + QStringLiteral(" - ") + FContext.Texts.FCaptionFont + u' ' + name +
                   QStringLiteral("[*]"));
}

// ---- Help, about ----

void TMain::ShowHelpTopic(int topic) {
    // Made on first use and kept as a child of the window, so later topics open in the same
    // viewer.
    if (!FHelpViewer) {
        FHelpViewer = new THelpViewer(this);
        FHelpViewer->SetButtonTexts(FContext.Texts.FHelpBack, FContext.Texts.FHelpHome);
    }
    FHelpViewer->ShowTopic(FHelpFile, topic);
}

// Topic 0 stands for none and opens the contents. Other commands are accepted without doing
// anything, and the result is true either way.
bool TMain::HelpChm(int command, int data) {
    if (command == HelpContextCommand) ShowHelpTopic(data != 0 ? data : HelpContentsTopic);
    return true;
}

void TMain::HelpSummaryClick() {
    // The part in use: the one with the focus, else the tab shown.
    const QWidget* focus = QApplication::focusWidget();
    // Focus in another window or in a part without a topic gives 0. With the focus on the tab bar
    // the general topic 10 is found, and the shown tab decides instead: on "Home" that is 70.
    int topic = focus && focus->window() == this ? HelpContextOf(focus) : 0;
    if (topic == 0 || topic == HelpContentsTopic)
        topic = HelpContextOf(PCControlTop->currentWidget());
    HelpChm(HelpContextCommand, topic);
}

// Looks the window up by object name among the direct children, where ConnectControls put the
// characters table and the font editor, so both must keep this window as their parent. Raising and
// activating also bring forward a window that is already open behind another.
void TMain::ShowToolWindow(const QString& name) {
    if (!Engine().FontLoaded()) {
        FContext.ShowNotice(mkInformation, FContext.Texts.FLoadFontFirst);
        return;
    }
    QWidget* window = findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    if (!window) return;
    window->show();
    window->raise();
    window->activateWindow();
}

void TMain::Showcodetocharacters1Click() {
    CharactersTableForm();
}

void TMain::CharactersTableForm() {
    ShowToolWindow(CharactersTableWindowName);
}

void TMain::MenuFontEditorClick() {
    FontEditorForm();
}

void TMain::FontEditorForm() {
    ShowToolWindow(FontEditorWindowName);
}

void TMain::MenuAboutClick() {
    AboutForm();
}

void TMain::AboutForm() {
    AboutWindow->SetAppInfo(FAppName, FAppBuild);
    AboutWindow->exec();
}

// Goes through closeEvent, so unsaved font edits are asked about and the settings are saved as
// with any other way of closing.
void TMain::Quitter1Click() {
    close();
}

// The text settings act on the output control, so picking their tab brings up the first output
// page and puts the focus in it.
void TMain::TBTextSettingsShow() {
    FOutput->setCurrentIndex(0);
    FOutput->Output().setFocus();
}

// ---- Opening fonts ----

namespace {

// The reason a font did not load, in the chosen language.
QString LoadFailureText(const TMessageTexts& texts, lettering::TLoadFailure failure) {
    using lettering::TLoadFailure;
    // There is no default label, so a compiler that checks for it can warn when a new failure is
    // not listed. None, Unknown and unlisted values end in the general text below.
    switch (failure) {
    case TLoadFailure::TooLarge: return texts.FLoadTooLarge;
    case TLoadFailure::Unreadable: return texts.FLoadUnreadable;
    case TLoadFailure::NotAFont: return texts.FLoadNotAFont;
    case TLoadFailure::ZeroHeight: return texts.FLoadZeroHeight;
    case TLoadFailure::TooManyCharacters: return texts.FLoadTooManyCharacters;
    case TLoadFailure::NoCharacter: return texts.FLoadNoCharacter;
    case TLoadFailure::Damaged: return texts.FLoadDamaged;
    case TLoadFailure::DamagedZip: return texts.FLoadDamagedZip;
    case TLoadFailure::OutOfMemory: return texts.FLoadOutOfMemory;
    case TLoadFailure::None:
    case TLoadFailure::Unknown: break;
    }
    return texts.FLoadUnknown;
}

}  // namespace

// Shows the notice of a failure itself, so callers need only the result. The callers close the
// tool windows before this call and run DoAfterOpenFile after it, whether or not the font loaded.
bool TMain::LoadFontFromFile(const QString& fileName) {
    // Starts as Unknown, so that a failure for which no reason is filled in still has a text to
    // show.
    lettering::TLoadFailure failure = lettering::TLoadFailure::Unknown;
    if (FDocument.LoadFont(fileName, nullptr, &failure)) return true;
    const QString reason = LoadFailureText(FContext.Texts, failure);
    FContext.ShowNotice(mkWarning, FContext.Texts.FUnexpectedError + u'\n' + fileName +
                                       QStringLiteral(" : ") + reason + u'.');
    return false;
}

void TMain::OpenCatalogueFont(const QString& fileName) {
    if (!DoBeforeOpenFile()) {
        // The list already stands on the font just picked; as the opening is called off, it is set
        // back to the font that stays loaded.
        FCatalogue->SetFontFileName(QFileInfo(FDocument.FontFileName()).fileName());
        return;
    }
    if (!QFileInfo(fileName).isFile()) return;
    LoadFontFromFile(fileName);
    DoAfterOpenFile();
}

// Gives full paths, the form in which OpenGalleryFont compares the chosen font with the loaded
// one.
QStringList TMain::FontsFolderFonts() const {
    QStringList fonts;
    for (const QString& name : FCatalogue->AllFontFileNames()) fonts << FContext.FontsFolder + name;
    return fonts;
}

void TMain::MenuFontGalleryClick() {
    // Fonts and text are handed over at each opening, so the gallery starts from the present list
    // of the folder and the present input.
    FFontGallery->SetFonts(FontsFolderFonts());
    FFontGallery->SetText(FCatalogue->InputText());
    FFontGallery->show();
    FFontGallery->raise();
    FFontGallery->activateWindow();
}

void TMain::OpenGalleryFont(const QString& fileName, bool edit) {
    if (!DoBeforeOpenFile()) return;
    if (LoadFontFromFile(fileName)) FCatalogue->SetFontFileName(QFileInfo(fileName).fileName());
    DoAfterOpenFile();
    // If the document does not hold the font asked for, as can be the case after a failed load,
    // neither the editor nor the lettering is started, since both would work on another font.
    if (!Engine().FontLoaded() || Document().FontFileName() != fileName) return;
    if (edit) {
        MenuFontEditorClick();
    } else {
        // The user chose the font by its lettering: the main window shows it.
        ConvertToBigText();
    }
}

// Answers at once with what is known. A preview that is not ready is asked for through Want, and
// the text is built without it; when PreviewReady comes, ConnectControls has the tooltip renewed.
QString TMain::FontTip(const QString& fileName) {
    int font = FGalleryPreviews->IndexOf(fileName);
    // The previews may not have been given any fonts yet, or the font may be new in the folder.
    // The list is set once more, and a font still not found gets an empty tip.
    if (font < 0) {
        FGalleryPreviews->SetFonts(FontsFolderFonts());
        font = FGalleryPreviews->IndexOf(fileName);
        if (font < 0) return QString();
    }
    // The previews are shared with the gallery, so the text they are made from is changed here
    // only while the gallery is hidden.
    if (FFontGallery->isHidden()) FGalleryPreviews->SetText(FCatalogue->InputText());
    TGalleryPreview preview;
    const bool ready = FGalleryPreviews->Preview(font, preview);
    if (!ready) FGalleryPreviews->Want({font});
    const TGalleryFont values = FGalleryPreviews->Font(font);
    const QString text = TFontGallery::PreviewText(
        values, ready ? &preview : nullptr,
        values.Failed ? LoadFailureText(FContext.Texts, values.Failure) : QString());
    // The pre element keeps the spaces and line breaks of the lettering. Escaping is needed
    // because lettering is often drawn with characters such as the less-than sign, which would be
    // read as markup.
    return QStringLiteral("<pre>") + text.toHtmlEscaped() + QStringLiteral("</pre>");
}

void TMain::MenuOpenFontClick() {
    // The tool windows stay as they are until the user has chosen a font.
    if (!FFontEditor->MaybeSave()) return;
    // DoBeforeOpenFile is split into its two steps here, with the dialog between them, so that
    // leaving the dialog closes nothing.
    if (!FDialogs.RunOpenDialog(SessionKey::FolderOpenFont, FContext.FontsFolder, 1)) return;
    CloseToolWindows();
    if (LoadFontFromFile(FDialogs.Answer().FileName)) {
        FCatalogue->SetFontFileName(QFileInfo(FDialogs.Answer().FileName).fileName());
    }
    DoAfterOpenFile();
}

void TMain::OpenFontDirect(const QString& fileName) {
    if (!DoBeforeOpenFile()) return;
    if (LoadFontFromFile(fileName)) FCatalogue->SetFontFileName(QFileInfo(fileName).fileName());
    DoAfterOpenFile();
}

// On false the tool windows are still open and FontReady is unchanged, so the caller can give up
// at that point.
bool TMain::DoBeforeOpenFile() {
    if (!FFontEditor->MaybeSave()) return false;
    CloseToolWindows();
    return true;
}

// To be called only after MaybeSave has agreed, as both callers do, because the font editor is
// closed here without a further question about unsaved edits.
void TMain::CloseToolWindows() {
    FFontEditor->CloseAsked();
    // Set before the characters table is closed: its Hidden signal reaches the controller, and a
    // lettering wanted as a result would otherwise still run with the old font.
    FOptions->SetFontReady(false);
    FCharactersTable->close();
    FCharactersTable->Reset();
}

// The counterpart of the closing steps, run after a failed load too, so that the options panel and
// the caption follow the font the document holds by then.
void TMain::DoAfterOpenFile() {
    FOptions->DoAfterOpenFile();
    FLettering->RequestLettering();
    ShowFontCaption();
}

// Nothing is written unless a font is loaded, it did not come from an .xml file, and the user has
// named a file and agreed to replace one that is already there.
void TMain::ConvertFigFonttoBigFontClick() {
    if (!Engine().FontLoaded()) {
        FContext.ShowNotice(mkInformation, FContext.Texts.FLoadFontFirst);
        return;
    }
    if (Engine().FFontValues.FileExt == U".xml") {
        FContext.ShowNotice(mkInformation, FContext.Texts.FFontAlreadyXml);
        return;
    }
    if (!FDialogs.RunSaveDialog(SessionKey::FolderConvertFont, FContext.FontsFolder, 3,
                                QStringLiteral("xml")))
        return;
    const QString fileName = FDialogs.Answer().FileName;
    if (!FContext.ConfirmOverwrite(fileName)) return;
    FContext.RunGuarded([this, &fileName] { FDocument.WriteFont(fileName); });
}

// ---- Lettering command ----

void TMain::OptionsChanged() {
    // The two menu marks, the status panel and the text settings all reflect one switch. They are
    // brought in line before the lettering starts, because ConvertToBigText reads the fit from the
    // text settings.
    const bool lettering = FOptions->LetteringEnabled();
    SetLetteringChecks(lettering);
    SetStatusPanel(0, lettering ? FContext.Texts.FLetteringOn : QString());
    FTextSettings->FollowLettering(Engine().Letterize());
    ConvertToBigText();
}

// The common way into lettering for options, colours, margin, resizing, font edits and the
// controller itself. It returns quietly when there is no font ready, so callers need not check.
// Nothing is returned either: the result arrives through the controller's Show, and a failure
// through LetteringFailed.
void TMain::ConvertToBigText() {
    if (!Engine().FontLoaded() || !FOptions->FontReady()) return;
    // The characters table's text and the font editor's picture are always lettered.
    if (FLettering->Source() != TLetteringController::TSource::Text) FDocument.SetLetterize(true);
    // Stands after SetLetterize, so lettering is switched on for the table or the editor even when
    // this call goes no further.
    if (!FOptions->OptionsSettled()) return;
    FLettering->SetFit(FTextSettings->Fit());
    // Remembers the width this lettering is made for. The Resize case of eventFilter compares it
    // with the present width to see whether a new lettering is needed.
    FAreaColumns = OutputAreaColumns();
    FLettering->SetAreaColumns(FAreaColumns);
    FLettering->Start(BackgroundLetteringCells);
}

// Counts whole columns by the width of an M, which fits a font with characters of one width: 805
// pixels at 8 a character give 100. Both lower limits of 1 matter, the first against dividing by
// zero and the second for a view narrower than one character.
int TMain::OutputAreaColumns() const {
    const QWidget& output = FOutput->Output();
    const int cell = std::max(QFontMetrics(output.font()).horizontalAdvance(QLatin1Char('M')), 1);
    // A scrolling view shows its text in its viewport, inside the scroll bars.
    const auto* scrolling = qobject_cast<const QAbstractScrollArea*>(&output);
    const int width = scrolling ? scrolling->viewport()->width() : output.contentsRect().width();
    return std::max(width / cell, 1);
}

void TMain::FollowFontEdit() {
    // Only a lettering shown is made again, and the font editor's picture is no lettering.
    if (FLettering->Source() == TLetteringController::TSource::Picture ||
        FOutput->Output().IsEmpty())
        return;
    ConvertToBigText();
}

void TMain::ShowLettered(std::unique_ptr<TOutputDocument> document) {
    FOutput->Output().ShowOutputDocument(std::move(document));
}

// The output is cleared first, so that an earlier lettering is not taken for the result of the run
// that failed.
void TMain::LetteringFailed(const QString& reason) {
    FOutput->Output().ClearText();
    // A copy, because replace changes the string in place and the text in the context must keep
    // its %s for the next failure.
    QString message = FContext.Texts.FLetteringFailed;
    FContext.ShowNotice(mkError, message.replace(QStringLiteral("%s"), reason));
}

// The Escape action is enabled only while a run goes on. eventFilter passes over disabled actions,
// so at rest Escape is left to the control with the focus.
void TMain::ShowRunProgress(bool running) {
    ProgressLettering->setValue(0);
    ProgressLettering->setVisible(running);
    ButtonCancelLettering->setVisible(running);
    MenuCancelLettering->setEnabled(running);
}

// The colours are worked into the output document during the run, so a change of colour needs a
// new lettering and not just a repaint.
void TMain::ColorsChanged() {
    SetStatusPanel(1, Engine().ColorizeText() ? FContext.Texts.FColorOn : QString());
    ConvertToBigText();
}

void TMain::MenuLetterAsYouTypeClick() {
    FLettering->SetLetterAsYouType(MenuLetterAsYouType->isChecked());
}

void TMain::ButtonConvertClick() {
    // The notice belongs to the user's own command. ConvertToBigText is also called by signals and
    // a timer, and stays silent without a font.
    if (!Engine().FontLoaded()) FContext.ShowNotice(mkInformation, FContext.Texts.FLoadFontFirst);
    ConvertToBigText();
}

// The items are brought up to date as the menu opens. PopUpOutputPopup does the same for the
// popup's own set of actions, so an edit command added to one has to be added to both.
void TMain::MenuEditClick() {
    FOutput->SetEditItems(MenuUndo, MenuRedo, MenuCut, MenuCopy, MenuPaste, MenuDelete);
}

void TMain::PopUpOutputPopup() {
    FOutput->SetEditItems(PopUndo, PopRedo, PopCut, PopCopy, PopPaste, PopDelete);
}

// ---- Dropped files ----

bool TMain::AcceptsDroppedFiles(const QMimeData* data) const {
    // One local file among the dropped addresses is enough, and OpenDroppedFiles skips the others.
    // Whether it is a font shows only when it is loaded.
    if (!data || !data->hasUrls()) return false;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) return true;
    }
    return false;
}

void TMain::OpenDroppedFiles(const QMimeData* data) {
    // One after the other: the last one stays loaded.
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        // OpenFontDirect settles unsaved edits for each file in turn; a refusal passes over that
        // file and the loop goes on with the next.
        if (url.isLocalFile()) OpenFontDirect(url.toLocalFile());
    }
}

// Qt sends the later drop only if the drag was accepted on entering. Drags that enter over a child
// widget are handled alike in eventFilter.
void TMain::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptDrops() && AcceptsDroppedFiles(event->mimeData())) event->acceptProposedAction();
}

void TMain::dropEvent(QDropEvent* event) {
    if (!acceptDrops() || !AcceptsDroppedFiles(event->mimeData())) return;
    event->acceptProposedAction();
    OpenDroppedFiles(event->mimeData());
}

// In an input field Ctrl+Z edits that field, while Ctrl+P still prints the output. The output
// control itself is left out, because the window's editing commands act on it anyway.
bool TMain::KeyBelongsToField(const QObject* watched, const QKeySequence& pressed) const {
    if (watched == &FOutput->Output() || !IsEditableField(watched)) return false;
    for (const QAction* action :
         {MenuUndo, MenuRedo, MenuCut, MenuCopy, MenuPaste, MenuDelete, MenuSelectAll}) {
        // An action may have no shortcut, as "Delete" has none here; without the first test an
        // empty key could be taken for a match.
        if (!action->shortcut().isEmpty() && action->shortcut() == pressed) return true;
    }
    return false;
}

// Returning true ends an event here, and leaving the switch passes it on to the base class and
// then to the watched control.
bool TMain::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // Text fields would keep the window's keys for themselves; the window's menu takes
            // them, but for the editing keys of a field the user types in.
            const auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            if (KeyBelongsToField(watched, pressed)) break;
            for (QAction* action : actions()) {
                if (!action->shortcut().isEmpty() && action->shortcut() == pressed &&
                    action->isEnabled()) {
                    // With this event Qt asks the focused control whether it wants the key for
                    // itself. Ignoring it and keeping it from the control means no, and Qt goes on
                    // to trigger the matching action.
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
            // The events for entering and moving derive from QDropEvent, so the one cast serves
            // the three cases. They must be accepted as well, or the drop itself would not come.
            if (!acceptDrops() || !AcceptsDroppedFiles(drop->mimeData())) break;
            drop->acceptProposedAction();
            if (event->type() == QEvent::Drop) OpenDroppedFiles(drop->mimeData());
            return true;
        }
        // Only a change in whole columns counts: with characters 8 pixels wide, going from 805 to
        // 807 pixels leaves 100 columns and the timer is not started. An empty output has nothing
        // to refit.
        case QEvent::Resize:
            // Lettering fitted to the output area follows its width, once the resizing pauses.
            if (watched == &FOutput->Output() &&
                FTextSettings->Fit().Width == TOutputFit::TWidth::Area &&
                !FOutput->Output().Document().IsEmpty() && OutputAreaColumns() != FAreaColumns)
                FAreaRefit.start();
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Close ----

void TMain::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open with its edits, and nothing has been closed or
    // saved at that point.
    if (!FFontEditor->MaybeSave()) {
        event->ignore();
        return;
    }
    FFontEditor->CloseAsked();
    FormClose();
    event->accept();
}

void TMain::FormClose() {
    // The drag handlers and eventFilter ask acceptDrops, so from here on no dropped file can start
    // opening a font.
    setAcceptDrops(false);
    if (FStartupDone) {
        // The settings cannot be lost silently, but nothing else is left to keep at close.
        FContext.RunGuarded([this] { SaveIniFile(FContext.IniFileName); });
    }
    // Must follow the save, since SaveSession still reads the font kind and the input text from
    // the catalogue.
    FCatalogue->ClearLists();
}
