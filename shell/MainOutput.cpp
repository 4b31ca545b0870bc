// The lettering command and the output: lettering the current source into BldEdit1, the output
// font settings, saving, printing and the editing commands, which all work on the output.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include "BldEdit.h"
#include "ColorGroup.h"
#include "Common.h"
#include "HtmlPageDialog.h"
#include "LetteringJob.h"
#include "LetteringRun.h"
#include "Main.h"
#include "OutputFiles.h"
#include "Pictures.h"
#include "SpinEdit.h"

namespace {

// What the system says when there is no printer to print on.
const QString NoDefaultPrinter = QStringLiteral("Aucune imprimante par défaut sélectionnée");

}  // namespace

// ---- The Text settings tab and the output tab ----

void TMain::CreateTextSettingsTab() {
    // The page is built in two passes: the widgets are created as children of the tab, then placed
    // in the grid. The wallpaper comes first and is left out of the grid, so it takes no cell from
    // the controls.
    QWidget* tab = TBTextSettings =
        NewTab(PCControlTop, "TBTextSettings", QStringLiteral("Text settings"), QString());
    ImgTBText = CreateWallpaper(tab, "ImgTBText");
    LabelTextSettingsFont =
        NewLabel(tab, "LabelTextSettingsFont", QStringLiteral("Font settings"), true);
    LabelTextSettingsName = NewLabel(tab, "LabelTextSettingsName", QStringLiteral("Name :"));
    ComboTextFont = NewComboBox(tab, "ComboTextFont");
    // Only a starting entry: InitCBFontFiles clears the list and fills it with the installed
    // families.
    SetComboText(ComboTextFont, QStringLiteral("Courier New"));
    LabelTextSettingsSize = NewLabel(tab, "LabelTextSettingsSize", QStringLiteral("Size :"));
    SpinTextFontSize = NewSpinEdit(tab, "SpinTextFontSize", 1, 70, 8);
    LabelTextSettingsMargin = NewLabel(tab, "LabelTextSettingsMargin", QStringLiteral("Margin :"));
    SpinTextFrameWidth = NewSpinEdit(tab, "SpinTextFrameWidth", 0, 200, 0);
    CBTextBold = NewCheckBox(tab, "CBTextBold", false);
    LabelTextSettingsBold = NewLabel(tab, "LabelTextSettingsBold", QStringLiteral("Bold"));

    // The controls keep to columns 0 to 4 and rows 0 to 3. Column 5 is empty and takes the spare
    // width, so the controls stay together at the left when the window is widened.
    auto* grid = new QGridLayout(tab);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    grid->addWidget(LabelTextSettingsFont, 0, 0, 1, 2);
    grid->addWidget(LabelTextSettingsName, 1, 0);
    grid->addWidget(ComboTextFont, 1, 1);
    grid->addWidget(LabelTextSettingsSize, 1, 2);
    grid->addWidget(SpinTextFontSize, 1, 3);
    grid->addWidget(LabelTextSettingsMargin, 2, 0);
    grid->addWidget(SpinTextFrameWidth, 2, 1, Qt::AlignLeft);
    auto* bold = new QHBoxLayout();
    bold->setSpacing(4);
    bold->addWidget(CBTextBold);
    bold->addWidget(LabelTextSettingsBold);
    bold->addStretch(1);
    grid->addLayout(bold, 2, 2, 1, 2);
    GBColors = new TColorGroup(tab);
    grid->addWidget(GBColors, 0, 4, 4, 1, Qt::AlignTop);
    grid->setColumnMinimumWidth(1, 160);
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(3, 1);
}

// NoContextMenu makes the editor leave a right click to its parents, and the custom policy of
// PCMemos turns it into a signal. With the default policy the editor would show its own standard
// menu instead.
void TMain::CreateOutput() {
    PCMemos = new QTabWidget(this);
    PCMemos->setObjectName(QStringLiteral("PCMemos"));
    PCMemos->setContextMenuPolicy(Qt::CustomContextMenu);
    TBTextOutput = NewTab(PCMemos, "TBTextOutput", QStringLiteral("Text output"), QString());
    BldEdit1 = new TBldEdit(TBTextOutput);
    BldEdit1->setObjectName(QStringLiteral("BldEdit1"));
    BldEdit1->setContextMenuPolicy(Qt::NoContextMenu);
    auto* layout = new QVBoxLayout(TBTextOutput);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(BldEdit1);
    TBTextOutput->installEventFilter(this);
}

// The tests run from left to right, so a table that was not created yet, or has no window yet,
// counts as hidden.
bool TMain::CharactersTableVisible() const {
    return FCharactersTable && FCharactersTable->Window() &&
           FCharactersTable->Window()->isVisible();
}

bool TMain::FontEditorVisible() const {
    return FFontEditor && FFontEditor->Window() && FFontEditor->Window()->isVisible();
}

// Every change of font, size, weight or margin ends here, as does the Convert button. It may be
// called at any time: without a loaded font, or while the options are being changed in several
// steps, it returns and leaves the output as it is.
void TMain::ConvertToBigText() {
    lettering::TBldEngine& engine = Engine();
    if (!engine.FontLoaded() || !FFontReady) return;
    if (CharactersTableVisible() || FontEditorVisible()) {
        // Must come before the engine is copied below, since the job letters with the state the
        // copy was given. The engine is set directly as well, so this does not depend on what the
        // box's handler does.
        CBLettering->setChecked(true);
        engine.SetLetterize(true);
    }
    // The font is tested again because ticking the box may have run handlers in between.
    if (!FOptionsSettled || !engine.FontLoaded()) return;

    // The run letters with a copy of the engine, so that the options may change meanwhile; its
    // result replaces the output in one go when it is complete.
    auto job = std::make_shared<TLetteringJob>();
    // The copy is cut off from the live output and from the message callback: the job may run on
    // another thread, where widgets must not be touched.
    job->Engine = std::make_shared<lettering::TBldEngine>(engine);
    job->Engine->SetOutput(nullptr);
    job->Engine->ProcessMessages = nullptr;
    // The margin and the source are read from the widgets now, on the window's own thread, and
    // travel in the job as plain values.
    job->Margin = SpinTextFrameWidth->Value();
    // One source is taken, in this order: the characters table, the font editor, the input text.
    // With both windows open the table wins.
    if (CharactersTableVisible()) {
        job->Source = TLetteringJob::TSource::Codes;
        job->Codes = FCharactersTable->TextCodes();
    } else if (FontEditorVisible()) {
        job->Source = TLetteringJob::TSource::Picture;
        job->Text = FFontEditor->TransferText();
    } else {
        job->Source = TLetteringJob::TSource::Text;
        job->Text = MemoInput->toPlainText().toStdU32String();
    }
    // An estimate equal to BackgroundLetteringCells already goes to the thread; smaller runs are
    // done without one.
    const bool onThread = job->EstimatedCells() >= BackgroundLetteringCells;
    // Both functions hold the job by shared pointer, so it lives until the last of them is
    // released, even though this method has returned long before. The gradient is taken back only
    // on completion, so a run that does not get that far leaves the live engine's colours where
    // they were.
    FLetteringRun->Start([job](TRunControl& control) { return job->Run(control); }, onThread,
                         [this, job](std::unique_ptr<QTextDocument> document) {
                             // The random colours run on from where this run left them.
                             Engine().Gradient = job->Engine->Gradient;
                             ShowLettered(std::move(document));
                         });
}

// Ownership of the finished document passes to the output here; the caller's pointer is empty
// afterwards.
void TMain::ShowLettered(std::unique_ptr<QTextDocument> document) {
    BldEdit1->ShowOutputDocument(std::move(document));
}

// The output is emptied first, so that an earlier result does not stand beside the error as if it
// belonged to the current source.
void TMain::LetteringFailed(const QString& reason) {
    BldEdit1->ClearText();
    ShowNotice(mkError, QStringLiteral("The lettering failed: %1").arg(reason));
}

// The bar goes back to 0 at both ends of a run, so the next one does not open with the last value
// of the one before.
void TMain::ShowRunProgress(bool running) {
    ProgressLettering->setValue(0);
    ProgressLettering->setVisible(running);
    ButtonCancelLettering->setVisible(running);
    MenuCancelLettering->setEnabled(running);
}

void TMain::ButtonConvertClick() {
    // No return is needed after the notice: ConvertToBigText stops by itself when no font is
    // loaded.
    if (!Engine().FontLoaded()) ShowNotice(mkInformation, FLoadFontFirst);
    ConvertToBigText();
}

// ---- Output font ----

void TMain::InitCBFontFiles() {
    // Only fixed-pitch families are listed, since the columns of lettered text line up only when
    // all characters have the same width.
    ComboTextFont->clear();
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isFixedPitch(family)) ComboTextFont->addItem(family);
    }
    bool hasCourierNew = false;
    // The comparison ignores case, as systems may spell the family differently. Without Courier
    // New the first listed family is chosen; if the list is empty, itemText(0) gives an empty
    // string.
    for (int i = 0; i < ComboTextFont->count(); ++i) {
        if (ComboTextFont->itemText(i).compare(QStringLiteral("courier new"),
                                               Qt::CaseInsensitive) == 0) {
            hasCourierNew = true;
        }
    }
    SetComboText(ComboTextFont,
                 hasCourierNew ? QStringLiteral("Courier New") : ComboTextFont->itemText(0));
}

void TMain::ComboTextFontChange() {
    // The output takes the new font before the text is lettered again; the size and bold handlers
    // keep the same order.
    BldEdit1->SetFontName(ComboTextFont->currentText());
    ConvertToBigText();
}

void TMain::SpinTextFontSizeChange() {
    BldEdit1->SetFontSize(SpinTextFontSize->Value());
    ConvertToBigText();
}

void TMain::CBOutputTextBoldClick() {
    BldEdit1->SetFontBold(CBTextBold->isChecked());
    ConvertToBigText();
}

void TMain::ButtonTextMarginApplyClick() {
    ConvertToBigText();
}

// ---- Saving ----

void TMain::WriteOutputFile(const QString& fileName, int kind) {
    // The kind is the filter index of the save dialog: 1 is RTF, HtmlFilterIndex is HTML and any
    // other value gives plain text, such as the 4 that MenuSaveClick passes.
    if (kind == 1) {
        SaveOutputAsRtf(fileName, BldEdit1->PlainText(), BldEdit1->FontName(), BldEdit1->FontSize(),
                        BldEdit1->FontBold(), BldEdit1->LineColours());
    } else if (kind == HtmlFilterIndex) {
        lettering::TBldEngine& engine = Engine();
        // Coloured as the output shows: a margin or a plain output gives a plain page.
        const bool coloured = !BldEdit1->LineColours().empty();
        // The engine's own colour option is borrowed for this one page and put back afterwards, so
        // that saving does not change what the user chose.
        const bool colorizeHtml = engine.ColorizeHtml();
        engine.SetColorizeHtml(coloured);
        const lettering::Text fragment = engine.MakeHtmlPage(BldEdit1->Text());
        engine.SetColorizeHtml(colorizeHtml);
        const lettering::Text page = lettering::HtmlDocument(fragment, FAppName.toStdU32String());
        SaveOutputBytes(fileName, QByteArray::fromStdString(lettering::EncodeUtf8(page)));
    } else {
        SaveOutputAsText(fileName, BldEdit1->PlainText());
    }
}

void TMain::MenuHtmlPageClick() {
    EditHtmlPage();
}

// Returns false when the dialog is cancelled, which SaveAsTextOutput takes as a cancelled save.
// The engine's page settings are replaced only on acceptance.
bool TMain::EditHtmlPage() {
    THtmlPageDialog dialog(Engine().FHtmlPage,
                           [this](QColorDialog& colors) { return ColorDialogRunner(colors); },
                           this);
    RegisterLanguageWindow(&dialog);
    if (HtmlPageDialogRunner(dialog) != QDialog::Accepted) return false;
    Engine().FHtmlPage = dialog.Page();
    return true;
}

void TMain::MenuSaveAsClick() {
    SaveAsTextOutput();
}

void TMain::SaveAsTextOutput() {
    if (!RunSaveDialog(FDataFolder, 1, QStringLiteral("rtf"))) return;
    // A copy, because FDialogAnswer is a member that a later dialog may overwrite while this save
    // still needs its values.
    const TFileDialogAnswer answer = FDialogAnswer;
    if (!ConfirmOverwrite(answer.FileName)) return;
    if (answer.FilterIndex == HtmlFilterIndex && !EditHtmlPage()) return;
    RunGuarded([this, &answer] {
        WriteOutputFile(answer.FileName, answer.FilterIndex);
        // Remembered only after the write has returned: if it throws, "Save" keeps to the previous
        // file.
        FOutputFileName = answer.FileName;
        SetStatusPanel(2, QStringLiteral("Save : ") + QFileInfo(answer.FileName).fileName());
    });
}

void TMain::MenuSaveClick() {
    if (FOutputFileName.isEmpty()) {
        SaveAsTextOutput();
        return;
    }
    // The extension as written: "Save" keeps to the two kinds it knows and writes nothing else.
    const QString name = QFileInfo(FOutputFileName).fileName();
    // Only the last dot counts: "a.b.txt" gives ".txt", and a name without a dot gives an empty
    // extension that matches no branch.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot >= 0 ? name.mid(dot) : QString();
    if (extension == QStringLiteral(".txt")) {
        RunGuarded([this] { WriteOutputFile(FOutputFileName, 4); });
    } else if (extension == QStringLiteral(".rtf")) {
        RunGuarded([this] { WriteOutputFile(FOutputFileName, 1); });
    } else if (extension == QStringLiteral(".html")) {
        // The page settings last accepted are used as they are, without asking again.
        RunGuarded([this] { WriteOutputFile(FOutputFileName, HtmlFilterIndex); });
    }
}

// ---- Printing ----

bool TMain::PrinterReady() {
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (printers.isEmpty()) {
        ShowNotice(mkError, NoDefaultPrinter);
        return false;
    }
    // The printer is created once and then kept, so the choices made in the setup dialog last. The
    // list is known not to be empty here, which constFirst needs.
    if (!FPrinter) {
        // The system's default printer, or the first one when none is marked as the default.
        const QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
        FPrinter = std::make_unique<QPrinter>(chosen.isNull() ? printers.constFirst() : chosen);
    }
    return true;
}

void TMain::Imprimer1Click() {
    if (!PrinterReady()) return;
    FPrinter->setDocName(FAppName);
    // Page coordinates then start at the printable area rather than at the edge of the paper.
    FPrinter->setFullPage(false);
    BldEdit1->print(FPrinter.get());
}

void TMain::MiseEnPage1Click() {
    if (!PrinterReady()) return;
    QPrintDialog dialog(FPrinter.get(), this);
    dialog.setWindowTitle(MenuPrinterSetup->text());
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // The choice is kept in the printer for the next "Print".
    dialog.exec();
}

// ---- Editing ----

void TMain::SetEditItems(QAction* undo, QAction* redo, QAction* cut, QAction* copy, QAction* paste,
                         QAction* del) {
    // Shared by the Edit menu and the popup, each passing its own actions, so both show the same
    // state at the moment they open.
    const bool canUndo = BldEdit1->CanUndo();
    undo->setEnabled(canUndo);
    undo->setIcon(ResourcePicture(canUndo ? QStringLiteral("undo.png")
                                          : QStringLiteral("undo_disabled.png")));
    redo->setEnabled(false);
    redo->setIcon(ResourcePicture(QStringLiteral("redo_disabled.png")));
    const bool selected = BldEdit1->HasSelection();
    cut->setEnabled(selected);
    copy->setEnabled(selected);
    del->setEnabled(selected);
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    // The clipboard may have no data object at all, hence the pointer test before hasText.
    paste->setEnabled(clipboard && clipboard->hasText());
}

void TMain::MenuEditClick() {
    SetEditItems(MenuUndo, MenuRedo, MenuCut, MenuCopy, MenuPaste, MenuDelete);
}

void TMain::PopUpOutputPopup() {
    SetEditItems(PopUndo, PopRedo, PopCut, PopCopy, PopPaste, PopDelete);
}

void TMain::Annuler1Click() {
    BldEdit1->undo();
}

void TMain::Refaire1Click() {
    BldEdit1->redo();
}

void TMain::Couper1Click() {
    BldEdit1->cut();
}

void TMain::Copier1Click() {
    BldEdit1->copy();
}

void TMain::Coller1Click() {
    BldEdit1->paste();
}

void TMain::Supprimer1Click() {
    // textCursor returns a copy, but its edits reach the document. Unlike cut, this leaves the
    // clipboard alone, and without a selection it does nothing.
    BldEdit1->textCursor().removeSelectedText();
}

void TMain::SelectionnerTout1Click() {
    BldEdit1->setFocus();
    BldEdit1->selectAll();
}
