// The main window's frame: menus, the upper tab set of the panels (font catalogue, lettering
// options, text settings), the output panel, the status bar, start-up, the settings file, the
// language files, wallpaper, help, dropped files, the lettering command and the orderly close.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "WindowContext.h"
#include "FileDialogs.h"
#include "FontDocument.h"
#include "OutputSettings.h"
#include "QtTranslation.h"
#include "Session.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QMimeData;
class QProgressBar;
class QPushButton;
class TOutputDocument;
class QTabWidget;
class TAbout;
class TCataloguePanel;
class TCharactersTable;
class TFontEditor;
class TFontGallery;
class TGalleryPreviews;
class TLetteringController;
class TLetteringRun;
class THelpViewer;
class TOptionsPanel;
class TOutputPanel;
class TTextSettingsPanel;

class TMain : public QMainWindow {
    Q_OBJECT

public:
    // The context and the document belong to the program's entry, which outlives the window.
    TMain(TAppContext& context, TFontDocument& document, QWidget* parent = nullptr);
    ~TMain() override;

    TAppContext& Context() const { return FContext; }
    TFontDocument& Document() { return FDocument; }
    const lettering::TBldEngine& Engine() const { return FDocument.Engine(); }

    // ---- Read by the other windows and the tests ----
    const QString& AppName() const { return FAppName; }
    const QString& LanguageCode() const { return FLanguageCode; }
    const QString& LanguageFileName() const { return FLanguageFileName; }
    const QString& WallpaperFileName() const { return FWallpaperFileName; }
    const QString& HelpFile() const { return FHelpFile; }
    const QString& OutputFileName() const;
    QString StatusPanel(int index) const;
    int RunCount() const { return FRunCount; }
    // True when the start-up at the first showing stopped on an error; the program then ends.
    bool StartupFailed() const { return FStartupFailed; }
    bool FontReady() const;
    bool OptionsSettled() const;
    bool KerningFontSeen() const;
    // A lettering that makes about this many cells or more runs on a worker thread.
    size_t BackgroundLetteringCells = 1'000'000;
    TLetteringRun& LetteringRun() const { return *FLetteringRun; }
    // What the output letters: the input text or a tool window's, the margin, letter-as-you-type.
    TLetteringController& Lettering() const { return *FLettering; }
    // The command of a help request for one topic (HelpChm).
    static constexpr int HelpContextCommand = 1;
    // Help topic of a part of the window; 0 when it has none.
    static int HelpContextOf(const QWidget* widget);

public slots:
    // ---- Frame ----
    void FormCreate();
    void FormShow();
    void InitHelpContext();
    // The program's help requests: a help-context command (1) opens the help file at the topic
    // given as data, or at the contents (10) for 0. Other commands are left alone. Always true.
    bool HelpChm(int command, int data);
    // F1 and "Help contents": the help at the topic of the part of the window in use.
    void HelpSummaryClick();
    void InitStartValues();
    void CreateIniFile(const QString& fileName);
    void OpenIniFile(const QString& fileName);
    void SaveIniFile(const QString& fileName);
    void LoadWallpaper(const QString& fileName);
    void MenuLanguageClick();
    void MenuWallpaperClick();
    void MenuLetterAsYouTypeClick();
    // The tool windows the main window holds as children named CharactersTable and FontEditor,
    // shown from "Tools" while a font is loaded.
    void Showcodetocharacters1Click();
    void CharactersTableForm();
    void MenuFontEditorClick();
    void MenuFontGalleryClick();
    // Opens a font the gallery shows, and letters with it or edits it.
    void OpenGalleryFont(const QString& fileName, bool edit);
    void FontEditorForm();
    void MenuAboutClick();
    void AboutForm();
    void Quitter1Click();
    void FormClose();
    void TBTextSettingsShow();
    void OpenLanguageFile(const QString& fileName);

    // ---- Opening fonts ----
    void MenuOpenFontClick();
    void OpenFontDirect(const QString& fileName);
    // False when the font editor's question about unsaved edits was cancelled: the font stays.
    bool DoBeforeOpenFile();
    // Before another font loads: the tool windows close, the table forgets its text.
    void CloseToolWindows();
    void ConvertFigFonttoBigFontClick();

    // ---- Lettering command and menus of the output ----
    void ConvertToBigText();
    // How many cells of the output font the output area shows across.
    int OutputAreaColumns() const;
    // The full names of the fonts of the fonts folder.
    QStringList FontsFolderFonts() const;
    // The catalogue's tooltip of a font: its preview when it is ready.
    QString FontTip(const QString& fileName);
    void ButtonConvertClick();
    void MenuEditClick();
    void PopUpOutputPopup();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* NewAction(const char* name, const QString& caption,
                       const QKeySequence& shortcut = QKeySequence());
    static QMenu* NewMenu(QWidget* parent, const char* name, const QString& caption);
    void CreateMenus();
    void CreateStatusBar();
    void ConnectControls();
    void SetStatusPanel(int index, const QString& text);
    // An edit of the font (by the font editor or an undone step): the lettering shown is made
    // again with it.
    void FollowFontEdit();
    // The document of a finished lettering replaces the output.
    void ShowLettered(std::unique_ptr<TOutputDocument> document);
    // A lettering run that failed: the output empties and the user is told why.
    void LetteringFailed(const QString& reason);
    void ShowRunProgress(bool running);
    void ColorsChanged();
    void SetLetteringChecks(bool checked);
    // After an option changed: the menus, the status bar and the output size follow the lettering
    // switch, and the output is lettered again.
    void OptionsChanged();
    // Opens a font chosen in the catalogue: a name that is no file leaves the previous font, with
    // lettering paused until one opens.
    void OpenCatalogueFont(const QString& fileName);
    // Loads the font; on failure says which file and why, and the current font stays.
    bool LoadFontFromFile(const QString& fileName);
    void DoAfterOpenFile();
    bool AcceptsDroppedFiles(const QMimeData* data) const;
    void OpenDroppedFiles(const QMimeData* data);
    void ShowHelpTopic(int topic);
    void ShowToolWindow(const QString& name);
    // The settings file: the five lines of "[Files]", then the session's lines.
    void WriteSettings(const QString& fileName, const QString& languageCode,
                       const QString& wallpaperFileName, int runCount,
                       const TOutputSettings& output, const QString& session) const;
    // The session: what the window holds into FSession, and back at start-up.
    void SaveSession();
    void RestoreSession();
    void RestoreWindowPlace();
    // Opens the last session's font; false when there is none to open.
    bool OpenLastFont();
    void LoadWallpaperAtStart(const QString& fileName);
    // After a language file: the texts the window builds (caption, kinds, status bar, Qt's own).
    void RetranslateShownTexts();
    // "<program> - Font : <font name>".
    void ShowFontCaption();
    // True when the key is one of the Edit menu's that a text field of the window keeps for
    // itself: an editable field other than the output edits its own text with them.
    bool KeyBelongsToField(const QObject* watched, const QKeySequence& pressed) const;

    TAppContext& FContext;
    TFontDocument& FDocument;
    TFileDialogs FDialogs;
    TQtTranslation FQtTranslation;
    TSession FSession;

    // ---- Menus ----
    QMenuBar* MainMenu1;
    QMenu* MenuFile;
    QAction* MenuOpenFont;
    QAction* MenuSave;
    QAction* MenuSaveAs;
    QAction* MenuExport;
    QAction* MenuConvertFigToXml;
    QAction* MenuPrinterSetup;
    QAction* MenuPrint;
    QAction* MenuExit;
    QMenu* MenuEdit;
    QAction* MenuUndo;
    QAction* MenuRedo;
    QAction* MenuCut;
    QAction* MenuCopy;
    QAction* MenuPaste;
    QAction* MenuDelete;
    QAction* MenuSelectAll;
    QAction* MenuEnableLettering;
    QMenu* MenuTools;
    QAction* MenuCharactersTable;
    QAction* MenuFontEditor;
    QAction* MenuFontGallery;
    QAction* MenuLettering;
    QMenu* MenuPreferences;
    QAction* MenuLanguage;
    QAction* MenuWallpaper;
    QAction* MenuHtmlPage;
    QAction* MenuLetterAsYouType;
    QAction* MenuBarKey;
    QMenu* MenuHelp;
    QAction* MenuHelpMain;
    QAction* MenuAbout;
    QMenu* PopUpOutput;
    QAction* PopSave;
    QAction* PopSaveAs;
    QAction* PopExport;
    QAction* PopUndo;
    QAction* PopRedo;
    QAction* PopCut;
    QAction* PopCopy;
    QAction* PopPaste;
    QAction* PopDelete;
    QAction* PopSelectAll;
    QAction* PopEnableLettering;

    // ---- Panels ----
    QTabWidget* PCControlTop;
    TCataloguePanel* FCatalogue;
    TOptionsPanel* FOptions;
    TTextSettingsPanel* FTextSettings;
    TOutputPanel* FOutput;
    QStatusBar* StatusBar1;
    QLabel* StatusPanels[4];
    // Shown while a lettering runs on its thread: its progress and the button that cancels it
    // (Escape does too, through MenuCancelLettering).
    QProgressBar* ProgressLettering;
    QPushButton* ButtonCancelLettering;
    QAction* MenuCancelLettering;
    TLetteringController* FLettering;
    TLetteringRun* FLetteringRun;
    TOutputSettings FOutputSettings;
    TAbout* AboutWindow;
    TCharactersTable* FCharactersTable;
    TFontEditor* FFontEditor;
    TGalleryPreviews* FGalleryPreviews;
    TFontGallery* FFontGallery;
    THelpViewer* FHelpViewer = nullptr;

    // ---- State ----
    QString FLanguageCode = QStringLiteral("en");
    QString FLanguageFileName;
    QString FWallpaperFileName;
    int FRunCount = 0;
    QString FAppName = QStringLiteral("Glyfor Classic");
    QString FAppVersion = QStringLiteral("1.0");
    QString FAppBuild = QStringLiteral("1.0.0.1");
    QString FHelpFile;
    bool FStarted = false;
    bool FStartupDone = false;
    bool FStartupFailed = false;
    // The output area's width in columns at the last lettering, and the pause after a resize
    // before lettering fitted to it again.
    int FAreaColumns = 0;
    QTimer FAreaRefit;
};
