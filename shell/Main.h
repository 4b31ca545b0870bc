// The main window: the input editor, the font catalogue, the lettering options, the output font
// settings and the lettering control that shows the lettered text. Its member functions are
// defined by concern: MainFrame.cpp (frame, menus, start-up, settings, drops, close),
// MainCatalogue.cpp, MainOptions.cpp, MainOutput.cpp and MainLanguage.cpp.
#pragma once

#include <QKeySequence>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "BldEngine.h"
#include "ColorButton.h"
#include "LanguageTexts.h"
#include "OutputSettings.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QFileDialog;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QMimeData;
class QPlainTextEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTextDocument;
class TAbout;
class TBldEdit;
class TColorGroup;
class THelpViewer;
class TLetteringRun;
class TSpinEdit;

// What the main window needs of the characters table window: it letters the table's codes instead
// of the input while the table is open, and resets the table when another font opens.
class TCharactersTableView {
public:
    virtual ~TCharactersTableView() = default;
    virtual QWidget* Window() = 0;
    virtual const lettering::TTextUnicode& TextCodes() const = 0;
    virtual void Reset() = 0;
};

// What the main window needs of the font editor window: while it is open, the output shows the
// picture it last transferred.
class TFontEditorView {
public:
    virtual ~TFontEditorView() = default;
    virtual QWidget* Window() = 0;
    virtual const lettering::Text& TransferText() const = 0;
};

// Answer of a file dialog: the chosen file and the filter it was chosen with (from 1).
struct TFileDialogAnswer {
    bool Accepted = false;
    QString FileName;
    int FilterIndex = 1;
};

// Runs a prepared file dialog. The default runs it modally; window tests replace it to answer.
using TFileDialogRunner = std::function<TFileDialogAnswer(QFileDialog& dialog)>;
extern TFileDialogRunner FileDialogRunner;

class TMain : public QMainWindow {
    Q_OBJECT

public:
    explicit TMain(QWidget* parent = nullptr);
    ~TMain() override;

    // ---- Menus ----
    QMenuBar* MainMenu1;
    QMenu* MenuFile;
    QAction* MenuOpenFont;
    QAction* MenuSave;
    QAction* MenuSaveAs;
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
    QAction* MenuLettering;
    QMenu* MenuPreferences;
    QAction* MenuLanguage;
    QAction* MenuWallpaper;
    QAction* MenuHtmlPage;
    QMenu* MenuHelp;
    QAction* MenuHelpMain;
    QAction* MenuAbout;
    QMenu* PopUpOutput;
    QAction* PopSave;
    QAction* PopSaveAs;
    QAction* PopUndo;
    QAction* PopRedo;
    QAction* PopCut;
    QAction* PopCopy;
    QAction* PopPaste;
    QAction* PopDelete;
    QAction* PopSelectAll;
    QAction* PopEnableLettering;

    // ---- Upper tab set ----
    QTabWidget* PCControlTop;
    QWidget* TBHome;
    QWidget* TBGlyforDrive;
    QWidget* TBTextSettings;
    QLabel* ImgTBStart;
    QLabel* ImgTbFontDrive;
    QLabel* ImgTBText;

    // Home tab
    QLabel* LabelOpenFont;
    QComboBox* CBBigFontFile;
    QLabel* LabelFontKind;
    QComboBox* CBFontKind;
    QPushButton* ButtonLettering;
    QLabel* LabelTextInput;
    QPlainTextEdit* MemoInput;

    // Glyfor Drive tab: kerning group
    QCheckBox* CBKerning;
    QLabel* LabelKerning;
    TSpinEdit* SEHorizontalSpring;
    QLabel* LabelHorizontalSpring;
    QCheckBox* CBUniversalSmushH;
    QLabel* LabelKerningUniversal;
    QCheckBox* CBLowLineH;
    QLabel* LabelKerningLowline;
    QCheckBox* CBEqualH;
    QLabel* LabelKerningEqual;
    QCheckBox* CBHierarchyH;
    QLabel* LabelKerningHierarchy;
    QCheckBox* CBPairH;
    QLabel* LabelKerningPair;
    QCheckBox* CBHardblankH;
    QLabel* LabelKerningHardblank;
    QCheckBox* CBBigXH;
    QLabel* LabelKerningBigX;
    QFrame* PanelSepFontDrive01;
    // fitting group
    QCheckBox* CBFitting;
    QLabel* LabelFitting;
    TSpinEdit* SEVerticalSpring;
    QLabel* LabelVerticalSpring;
    QCheckBox* CBUniversalSmushV;
    QLabel* LabelFittingUniversal;
    QCheckBox* CBLowlineV;
    QLabel* LabelFittingLowline;
    QCheckBox* CBEqualV;
    QLabel* LabelFittingEqual;
    QCheckBox* CBHierarchyV;
    QLabel* LabelFittingHierarchy;
    QCheckBox* CBMiddleLowV;
    QLabel* LabelFittingMiddleLow;
    QCheckBox* CBSupersmushV;
    QLabel* LabelFittingSupersmush;
    QFrame* PanelSepFontDrive02;
    // options group
    QLabel* LabelKorvaFontDriveOptions;
    QCheckBox* CBPrintDirection;
    QLabel* LabelRightToLeft;
    QCheckBox* CBTextReverse;
    QLabel* LabelInverse;
    QCheckBox* CBMarkInsertedLines;
    QLabel* LabelShowLineSpring;
    QCheckBox* CBLettering;
    QLabel* LabelEnableLettering;

    // Text settings tab
    QLabel* LabelTextSettingsFont;
    QLabel* LabelTextSettingsName;
    QComboBox* ComboTextFont;
    QLabel* LabelTextSettingsSize;
    TSpinEdit* SpinTextFontSize;
    QLabel* LabelTextSettingsMargin;
    TSpinEdit* SpinTextFrameWidth;
    QCheckBox* CBTextBold;
    QLabel* LabelTextSettingsBold;
    TColorGroup* GBColors;

    // ---- Lower tab set, output, status bar, dialogs ----
    QTabWidget* PCMemos;
    QWidget* TBTextOutput;
    TBldEdit* BldEdit1;
    QStatusBar* StatusBar1;
    QLabel* StatusPanels[4];
    // Shown while a lettering runs on its thread: its progress and the button that cancels it
    // (Escape does too, through MenuCancelLettering).
    QProgressBar* ProgressLettering;
    QPushButton* ButtonCancelLettering;
    QAction* MenuCancelLettering;
    QFileDialog* OpenDialog1;
    QFileDialog* SaveDialog1;
    TAbout* AboutWindow;

    // Filters of the two file dialogs, as the program holds them (they are not translated).
    static inline const QString OpenDialogFilter = QStringLiteral(
        "xml & Fig font files (*.xml, *.flf)|*.xml;*.flf|xml font files (*.xml)|*.xml|"
        "Fig font files (*.flf)|*.flf|Language files (*.lng)|*.lng|Tous les fichiers (*.*)|*.*");
    static inline const QString SaveDialogFilter = QStringLiteral(
        "Texte formaté (*.rtf)|*.rtf|All files (*.*)|*.*|xml font files (*.xml)|*.xml|"
        "Texte (*.txt)|*.txt|HTML page (*.html)|*.html");
    // Filter index of the HTML page in the save dialog.
    static constexpr int HtmlFilterIndex = 5;

    // Runs a prepared colour dialog; true when the user chose its colour. Tests replace it.
    TColorButton::TChooser ColorDialogRunner;
    // Runs the prepared page settings dialog and returns its result. Tests replace it.
    std::function<int(QDialog& dialog)> HtmlPageDialogRunner;
    // A lettering that makes about this many cells or more runs on a worker thread.
    size_t BackgroundLetteringCells = 1'000'000;
    TLetteringRun& LetteringRun() const { return *FLetteringRun; }

    // ---- Tool windows ----
    void SetCharactersTable(TCharactersTableView* view) { FCharactersTable = view; }
    void SetFontEditor(TFontEditorView* view) { FFontEditor = view; }
    const QString& EditorFileName() const { return FEditorFileName; }
    void SetEditorFileName(const QString& name) { FEditorFileName = name; }

    // ---- Language files ----
    // A window whose controls the language keys name registers here under its object name
    // (CharactersTable, FontEditor); what the language files set for it so far applies at once.
    void RegisterLanguageWindow(QWidget* window) { FLanguageTexts.RegisterWindow(window); }
    const TLanguageTexts& LanguageTexts() const { return FLanguageTexts; }

    // ---- Read by the other windows and the tests ----
    const QString& AppName() const { return FAppName; }
    const QString& AppVersion() const { return FAppVersion; }
    const QString& AppBuild() const { return FAppBuild; }
    const QString& DataFolder() const { return FDataFolder; }
    const QString& FontsFolder() const { return FFontsFolder; }
    const QString& LanguageFolder() const { return FLanguageFolder; }
    const QString& WallpaperFolder() const { return FWallpaperFolder; }
    const QString& IniFileName() const { return FIniFileName; }
    const QString& LanguageCode() const { return FLanguageCode; }
    const QString& LanguageFileName() const { return FLanguageFileName; }
    const QString& WallpaperFileName() const { return FWallpaperFileName; }
    const QString& OutputFileName() const { return FOutputFileName; }
    const QString& HelpFile() const { return FHelpFile; }
    QString StatusPanel(int index) const;
    int RunCount() const { return FRunCount; }
    // True when the start-up at the first showing stopped on an error; the program then ends.
    bool StartupFailed() const { return FStartupFailed; }
    bool FontReady() const { return FFontReady; }
    bool OptionsSettled() const { return FOptionsSettled; }
    bool KerningFontSeen() const { return FKerningFontSeen; }
    lettering::TBldEngine& Engine();
    // The command of a help request for one topic (HelpChm).
    static constexpr int HelpContextCommand = 1;
    // Help topic of a part of the window; 0 when it has none.
    static int HelpContextOf(const QWidget* widget);

public slots:
    // ---- Frame (MainFrame.cpp) ----
    void FormCreate();
    void FormShow();
    void InitHelpContext();
    // The program's help requests: a help-context command (1) opens the help file at the topic
    // given as data, or at the contents (10) for 0. Other commands are left alone. Always true.
    bool HelpChm(int command, int data);
    void HelpSummaryClick();
    void InitStartValues();
    void CreateIniFile(const QString& fileName);
    void OpenIniFile(const QString& fileName);
    void SaveIniFile(const QString& fileName);
    void LoadWallpaper(const QString& fileName);
    void MenuLanguageClick();
    void MenuWallpaperClick();
    void Showcodetocharacters1Click();
    void CharactersTableForm();
    void MenuFontEditorClick();
    void FontEditorForm();
    void MenuAboutClick();
    void AboutForm();
    void Quitter1Click();
    void FormClose();
    void TBTextOutputShow();
    void TBTextSettingsShow();

    // ---- Language (MainLanguage.cpp) ----
    void OpenLanguageFile(const QString& fileName);

    // ---- Catalogue (MainCatalogue.cpp) ----
    void GetAllListAllFonts();
    void InitCBFontKind();
    void InitCBBigFontFiles();
    void CBFontKindChange();
    void CBBigFontFileChange();
    void MenuOpenFontClick();
    void OpenFontDirect(const QString& fileName);
    void DoBeforeOpenFile();
    void ConvertFigFonttoBigFontClick();

    // ---- Options (MainOptions.cpp) ----
    void CBKerningClick();
    void CBFittingClick();
    void CBSmushCompatibilityClick();
    void SEHorizontalSpringChange();
    void SEVerticalSpringChange();
    void CBPrintDirectionClick();
    void CBTextReverseClick();
    void CBMarkInsertedLinesClick();
    void CBLetteringClick();
    void MenuEnableLetteringClick();
    void EnableLettering(bool enabled);
    void DoAfterOpenFile();

    // ---- Lettering command and output (MainOutput.cpp) ----
    void ConvertToBigText();
    void ButtonConvertClick();
    void MenuSaveClick();
    void MenuSaveAsClick();
    void SaveAsTextOutput();
    void Imprimer1Click();
    void MiseEnPage1Click();
    void MenuEditClick();
    void PopUpOutputPopup();
    void Annuler1Click();
    void Refaire1Click();
    void Couper1Click();
    void Copier1Click();
    void Coller1Click();
    void Supprimer1Click();
    void SelectionnerTout1Click();
    void InitCBFontFiles();
    void ComboTextFontChange();
    void SpinTextFontSizeChange();
    void CBOutputTextBoldClick();
    void ButtonTextMarginApplyClick();
    void MenuHtmlPageClick();
    // Asks for the page settings; false when the user cancels.
    bool EditHtmlPage();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Widgets and connections, all built the same way.
    QAction* NewAction(const char* name, const QString& caption,
                       const QKeySequence& shortcut = QKeySequence());
    static QMenu* NewMenu(QWidget* parent, const char* name, const QString& caption);
    static QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption,
                            bool bold = false);
    static QCheckBox* NewCheckBox(QWidget* parent, const char* name, bool checked);
    static QComboBox* NewComboBox(QWidget* parent, const char* name);
    static TSpinEdit* NewSpinEdit(QWidget* parent, const char* name, int minValue, int maxValue,
                                  int value);
    static QWidget* NewTab(QTabWidget* tabs, const char* name, const QString& caption,
                           const QString& picture);
    static QFrame* NewSeparator(QWidget* parent, const char* name);
    QLabel* CreateWallpaper(QWidget* tab, const char* name);
    void CreateMenus();
    void CreateHomeTab();
    void CreateGlyforDriveTab();
    void CreateTextSettingsTab();
    void CreateOutput();
    void CreateStatusBar();
    void ConnectControls();
    void ConnectUserChange(QComboBox* combo, void (TMain::*handler)());
    static void SetComboText(QComboBox* combo, const QString& text);
    void SetStatusPanel(int index, const QString& text);
    // Shows the error of a stopped operation and goes on, as the application's error display does.
    void RunGuarded(const std::function<void()>& operation);
    bool AcceptsDroppedFiles(const QMimeData* data) const;
    void OpenDroppedFiles(const QMimeData* data);
    void ShowToolWindow(QWidget* window);
    void ShowHelpTopic(int topic);
    static void WriteSettings(const QString& fileName, const QString& languageCode,
                              const QString& wallpaperFileName, int runCount,
                              const TOutputSettings& output);
    void LoadWallpaperAtStart(const QString& fileName);

    // File dialogs: the answer is kept in FDialogAnswer.
    static QStringList QtFilters(const QString& filter);
    bool RunOpenDialog(const QString& folder, int filterIndex);
    bool RunSaveDialog(const QString& folder, int filterIndex, const QString& defaultExtension);
    // Extension a name typed without one gets with that save filter.
    QString SaveExtension(int filterIndex) const;
    QString WithDefaultExtension(const QString& fileName, int filterIndex) const;

    // Catalogue helpers
    QString IndexFileName() const;
    QString IndexFileText() const;
    QStringList ExistingFontsOfSection(const QString& indexText, const QString& kind) const;
    void LoadFontFromFile(const QString& fileName);

    // Options helpers
    QList<QCheckBox*> HorizontalRuleBoxes() const;
    QList<QLabel*> HorizontalRuleLabels() const;
    QList<QCheckBox*> VerticalRuleBoxes() const;
    QList<QLabel*> VerticalRuleLabels() const;
    static void SetLabelColor(QLabel* label, const QColor& color);
    static void SetSpinWarning(TSpinEdit* spin, bool warning);
    void SetLetteringChecks(bool checked);

    // Output helpers
    bool CharactersTableVisible() const;
    bool FontEditorVisible() const;
    // Writes the output as the save filter's kind: 1 RTF, HtmlFilterIndex an HTML page, any
    // other plain text.
    void WriteOutputFile(const QString& fileName, int kind);
    void ShowLettered(std::unique_ptr<QTextDocument> document);
    void LetteringFailed(const QString& reason);
    void ShowRunProgress(bool running);
    // False, after telling the user, when there is no printer to print on.
    bool PrinterReady();
    void SetEditItems(QAction* undo, QAction* redo, QAction* cut, QAction* copy, QAction* paste,
                      QAction* del);

    // State, in the order the window holds it.
    QString FLanguageCode = QStringLiteral("en");
    QString FIniFileName;
    QString FLanguageFileName;
    QString FWallpaperFileName;
    int FRunCount = 0;
    QString FOutputFileName;
    QStringList FAllFonts;
    QStringList FIndexedFonts;
    QStringList FNewFonts;
    QStringList FFontKinds;
    bool FOptionsSettled = true;
    bool FFontReady = false;
    QString FAppName = QStringLiteral("Glyfor Classic");
    QString FAppVersion = QStringLiteral("1.0");
    QString FAppBuild = QStringLiteral("1.0.0.1");
    QString FDataFolder;
    QString FLanguageFolder;
    QString FFontsFolder;
    QString FWallpaperFolder;
    bool FKerningFontSeen = false;
    QString FEditorFileName = QStringLiteral("Untitled");

    QString FHelpFile;
    TLanguageTexts FLanguageTexts;
    bool FStarted = false;
    bool FStartupDone = false;
    bool FStartupFailed = false;
    TFileDialogAnswer FDialogAnswer;
    QString FSaveDefaultExtension;
    THelpViewer* FHelpViewer = nullptr;
    std::unique_ptr<QPrinter> FPrinter;
    TCharactersTableView* FCharactersTable = nullptr;
    TFontEditorView* FFontEditor = nullptr;
    TLetteringRun* FLetteringRun;
    TOutputSettings FOutputSettings;
};

// The one main window of the run.
extern TMain* Main;
