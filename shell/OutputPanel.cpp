/*
 * Runs the output page: saving, exporting, printing and editing all act on the one lettering
 * control. Saves and exports take the same path: dialogs settle the file and its kind, a snapshot
 * and the settings are copied into a job, and FSaveRun runs that job at once or on a worker
 * thread, depending on the character count. Failures come back as text in the job's outcome. The
 * printer is kept between calls, so a setup made once serves the prints that follow.
 */
#include "OutputPanel.h"

#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "BackgroundLettering.h"
#include "BldEdit.h"
#include "Common.h"
#include "FileDialogs.h"
#include "FontDocument.h"
#include "HtmlPageDialog.h"
#include "OutputExport.h"
#include "OutputFiles.h"
#include "PanelParts.h"
#include "WriterMessages.h"
#include "Pictures.h"
#include "Session.h"

namespace {

// Also handed to WriteOutputHtml by the HTML save, so changing it alters saved pages as well as
// print jobs.
const QString PrintJobTitle = QStringLiteral("Glyfor Classic");

}  // namespace

TOutputPanel::TOutputPanel(TAppContext& context, TFontDocument& document, TFileDialogs& dialogs,
                           QWidget* parent)
    : QTabWidget(parent), FContext(context), FDocument(document), FDialogs(dialogs) {
    setObjectName(QStringLiteral("PCMemos"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    TBTextOutput = new QWidget(this);
    TBTextOutput->setObjectName(QStringLiteral("TBTextOutput"));
    AddTab(this, TBTextOutput, QStringLiteral("Text output"), QString());
    BldEdit1 = new TBldEdit(TBTextOutput);
    BldEdit1->setObjectName(QStringLiteral("BldEdit1"));
    // Leaves the right click to the parent widgets, so that it reaches the panel, whose own policy
    // is to announce a custom menu.
    BldEdit1->setContextMenuPolicy(Qt::NoContextMenu);
    document.SetProcessMessages(KeepWindowAlive);
    auto* layout = new QVBoxLayout(TBTextOutput);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(BldEdit1);
    // The page is a plain QWidget, so its Show event is caught from outside, in eventFilter.
    TBTextOutput->installEventFilter(this);
    // JobStarter is looked up when a job starts, not here, so a starter put into the context later
    // is still used.
    FSaveRun = new TLetteringRun(
        [this](std::function<void()> job) { FContext.JobStarter(std::move(job)); }, this);
    connect(FSaveRun, &TLetteringRun::Failed, this,
            [this](const QString& reason) { FContext.ShowNotice(mkError, reason); });
}

TOutputPanel::~TOutputPanel() {
    // The page is a child and is destroyed only after this destructor's body, in the base class.
    // Without this line, events sent during that teardown could still be directed to a panel
    // already partly gone.
    TBTextOutput->removeEventFilter(this);
}

bool TOutputPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only reacts to the event and then passes it on, so the page is shown as usual.
    if (watched == TBTextOutput && event->type() == QEvent::Show) TBTextOutputShow();
    return QTabWidget::eventFilter(watched, event);
}

void TOutputPanel::TBTextOutputShow() {
    BldEdit1->setFocus();
    if (!FOutputFileName.isEmpty()) {
        emit SaveNote(SaveNoteText());
    }
}

// ---- Saving ----

namespace {

// A save's or export's rows as the run's progress bar shows them; false once the run is cancelled.
TRowProgress RowProgress(TRunControl& control) {
    // Holds the control by reference, so the returned function must not outlive the job that made
    // it.
    return [&control](qsizetype done, qsizetype total) {
        // The lower bound of 1 avoids a division by zero for an output without rows. The
        // percentage is cut, not rounded: 1 of 3 rows shows 33.
        control.SetProgress(static_cast<int>(done * 100 / std::max<qsizetype>(total, 1)));
        return !control.Cancelled();
    };
}

}  // namespace

void TOutputPanel::WriteOutputFile(const QString& fileName, int kind,
                                   std::function<void()> saved) {
    // What the save reads is fixed now: the output may be edited or lettered anew meanwhile.
    std::shared_ptr<const TOutputDocument> output = BldEdit1->Snapshot();
    const QString fontName = BldEdit1->FontName();
    const int fontSize = BldEdit1->FontSize();
    const bool bold = BldEdit1->FontBold();
    const lettering::THtmlPage page = FDocument.Engine().FHtmlPage;
    const bool onThread = output->CharacterCount() >= BackgroundSaveCharacters;
    // Everything is captured by value, the texts included, because the job may still run after
    // this method has returned. It must not reach for the panel or its controls, which belong to
    // the window's thread.
    auto work = [output, fileName, kind, fontName, fontSize, bold, page,
                 texts = FContext.Texts](TRunControl& control) {
        const TRowProgress progress = RowProgress(control);
        TRunOutcome outcome;
        // Exceptions are turned into text inside the job, so that a failure travels back in the
        // outcome whichever thread ran it.
        try {
            outcome.Done = SaveOutputFile(fileName, [&](const TByteSink& sink) {
                // The writers hand their bytes to the sink piece by piece, and their result
                // becomes outcome.Done through SaveOutputFile.
                if (kind == 1)
                    return WriteOutputRtf(*output, fontName, fontSize, bold, sink, progress);
                if (kind == TFileDialogs::HtmlFilterIndex)
                    return WriteOutputHtml(*output, page, PrintJobTitle, sink, progress);
                return WriteOutputText(*output, sink, progress);
            }, texts);
        } catch (const EShellError& error) {
            outcome.Failure = error.Message();
        } catch (const std::exception& error) {
            outcome.Failure = QString::fromLocal8Bit(error.what());
        }
        return outcome;
    };
    // The run's callback type passes a document, which a save has no use for. A plain "Save" gives
    // no function, hence the test before the call.
    FSaveRun->Start(work, onThread, [saved = std::move(saved)](std::unique_ptr<TOutputDocument>) {
        if (saved) saved();
    });
}

bool TOutputPanel::MenuHtmlPageClick() {
    THtmlPageDialog dialog(FDocument.Engine().FHtmlPage, FContext.ColorDialogRunner, window());
    FContext.RegisterLanguageWindow(&dialog);
    if (FContext.DialogRunner(dialog) != QDialog::Accepted) return false;
    // WriteOutputFile reads the page from the document's engine, so an HTML save has to come here
    // before it starts.
    FDocument.SetHtmlPage(dialog.Page());
    return true;
}

void TOutputPanel::MenuSaveAsClick() {
    SaveAsTextOutput();
}

void TOutputPanel::SaveAsTextOutput() {
    // Each question can end the save before anything is written: the file dialog, then the
    // overwrite check, then the page settings for HTML.
    if (!FDialogs.RunSaveDialog(SessionKey::FolderSaveOutput, FContext.DataFolder, 1,
                                QStringLiteral("rtf")))
        return;
    const TFileDialogAnswer answer = FDialogs.Answer();
    if (!FContext.ConfirmOverwrite(answer.FileName)) return;
    if (answer.FilterIndex == TFileDialogs::HtmlFilterIndex && !MenuHtmlPageClick()) return;
    // The file name is taken over in the callback, not here, since a large save is still running
    // when this method returns. The name is copied because the answer is a local variable.
    WriteOutputFile(answer.FileName, answer.FilterIndex, [this, name = answer.FileName] {
        FOutputFileName = name;
        emit SaveNote(SaveNoteText());
    });
}

void TOutputPanel::MenuSaveClick() {
    if (FOutputFileName.isEmpty()) {
        SaveAsTextOutput();
        return;
    }
    // The extension as written: "Save" keeps to the kinds it knows and writes nothing else.
    const QString name = QFileInfo(FOutputFileName).fileName();
    // Only the last dot counts: "art.v2.txt" gives ".txt". A name without a dot gives an empty
    // extension, which matches no kind below.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot >= 0 ? name.mid(dot) : QString();
    if (extension == QStringLiteral(".txt")) {
        WriteOutputFile(FOutputFileName, 4);
    } else if (extension == QStringLiteral(".rtf")) {
        WriteOutputFile(FOutputFileName, 1);
    } else if (extension == QStringLiteral(".html")) {
        WriteOutputFile(FOutputFileName, TFileDialogs::HtmlFilterIndex);
    }
}

// ---- Exporting ----

void TOutputPanel::SaveSession(TSession& session) const {
    FExportChoice.SaveSession(session);
}

void TOutputPanel::RestoreSession(const TSession& session) {
    FExportChoice.RestoreSession(session);
}

void TOutputPanel::MenuExportClick() {
    // The dialog gets a copy, so cancelling it leaves the kept choice as it was.
    TExportChoice choice = FExportChoice;
    if (choice.FontFamily.isEmpty()) choice.FontFamily = BldEdit1->FontName();
    TExportDialog dialog(choice, FContext.Texts, FContext.ColorDialogRunner, window());
    FContext.RegisterLanguageWindow(&dialog);
    if (FContext.DialogRunner(dialog) != QDialog::Accepted) return;
    choice = dialog.Choice();
    // Kept as soon as the dialog is accepted, so the choices are there next time even if no file
    // is picked.
    FExportChoice = choice;
    const auto& formats = exporting::ExportFormats;
    const int count = static_cast<int>(std::size(formats));
    // The search stops at the last entry even when no format matches, so the index is valid for
    // the table either way.
    int index = 0;
    while (index + 1 < count && formats[index].Format != choice.Format) ++index;
    // Dialog filters count from 1 and the table from 0: the second format is index 1 and filter 2.
    // The way back below subtracts the 1 again.
    if (!FDialogs.RunSaveDialog(SessionKey::FolderExport, FContext.DataFolder,
                                TFileDialogs::ExportDialogFilter(FContext.Texts), index + 1,
                                QString::fromLatin1(formats[index].Name)))
        return;
    const TFileDialogAnswer answer = FDialogs.Answer();
    // The filter the file was chosen with names the format.
    if (answer.FilterIndex >= 1 && answer.FilterIndex <= count)
        choice.Format = formats[answer.FilterIndex - 1].Format;
    // Only the format can have changed since the choice was stored. It is kept before the
    // overwrite question, so refusing that does not lose it.
    FExportChoice.Format = choice.Format;
    if (!FContext.ConfirmOverwrite(answer.FileName)) return;

    // What the export reads is fixed now: the output may be edited or lettered anew meanwhile.
    std::shared_ptr<const TOutputDocument> output = BldEdit1->Snapshot();
    // The text colour is read here because a widget's palette belongs to the window's thread and
    // the job may run on another.
    const exporting::TExportLook look = choice.Look(BldEdit1->palette().color(QPalette::Text));
    const bool onThread = output->CharacterCount() >= BackgroundExportCharacters;
    auto work = [output, fileName = answer.FileName, format = choice.Format, look,
                 texts = FContext.Texts](TRunControl& control) {
        const TRowProgress progress = RowProgress(control);
        TRunOutcome outcome;
        try {
            outcome.Done = ExportOutput(*output, fileName, format, look, progress);
        } catch (const exporting::TExportError& error) {
            // This handler stands before the general one so that an export error gets its own
            // wording.
            outcome.Failure = ExportFailureText(texts, fileName, error);
        } catch (const std::exception& error) {
            outcome.Failure =
                FillPlaceholders(texts.FExportFailed, {QString::fromLocal8Bit(error.what())});
        }
        return outcome;
    };
    // No callback: an export leaves FOutputFileName alone, so "Save" still writes to the file last
    // saved.
    FSaveRun->Start(work, onThread, {});
}

// ---- Printing ----

QString TOutputPanel::SaveNoteText() const {
    return FContext.Texts.FStatusSave + u' ' + QFileInfo(FOutputFileName).fileName();
}

void TOutputPanel::RetranslateSaveNote() {
    if (!FOutputFileName.isEmpty()) emit SaveNote(SaveNoteText());
}

void TOutputPanel::Imprimer1Click() {
    if (!FPrinter) {
        // Nothing set up: the system's default printer, or the first one when none is marked.
        const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
        if (printers.isEmpty()) {
            // What the system says when there is no printer to print on, and what to do then.
            FContext.ShowNotice(mkError,
                                FContext.Texts.FNoPrinter + u'\n' + FContext.Texts.FPrintToPdf);
            return;
        }
        const QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
        // The printer stays for later prints, so a change of the system's default printer is not
        // noticed until "Printer setup" chooses anew.
        FPrinter = std::make_unique<QPrinter>(chosen.isNull() ? printers.constFirst() : chosen);
    }
    FPrinter->setDocName(PrintJobTitle);
    // Keeps the origin at the page margins instead of the paper's edge.
    FPrinter->setFullPage(false);
    BldEdit1->print(FPrinter.get());
}

void TOutputPanel::MiseEnPage1Click() {
    // Qt's dialog chooses among the system's printers and printing to a PDF file, which is what
    // is left without a printer.
    const bool setUpBefore = FPrinter != nullptr;
    // A new printer stands for the system's default printer, when there is one.
    auto printer = setUpBefore ? std::move(FPrinter) : std::make_unique<QPrinter>();
    // The dialog changes this printer directly, so the printer is declared first and outlives it.
    // Meanwhile FPrinter is null if it was set before, having been moved out.
    QPrintDialog dialog(printer.get(), this);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
    // Replaces the whole set of options, so Qt's default page range and collating choices are
    // switched off.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // Qt's dialog confirms with "Print", but here it only sets the printer up.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        // A native dialog may have no Qt button box, and the box may lack an Ok button; the label
        // then stays as it is.
        if (QPushButton* confirm = buttons->button(QDialogButtonBox::Ok))
            confirm->setText(FContext.Texts.FButtonOk);
    }
    const bool accepted = FContext.PrintDialogRunner(dialog) == QDialog::Accepted;
    // The choice is kept for the next "Print" (a cancelled dialog changes nothing); a printer
    // with nowhere to print is no choice.
    const bool usable = !printer->outputFileName().isEmpty() || !printer->printerName().isEmpty();
    // A printer that was set up before goes back in any case, since it was moved out above. A new
    // one is kept only when the dialog was accepted and it has a printer name or a file to print
    // to.
    if (setUpBefore || (accepted && usable)) FPrinter = std::move(printer);
}

// ---- Editing ----

void TOutputPanel::SetEditItems(QAction* undo, QAction* redo, QAction* cut, QAction* copy,
                                QAction* paste, QAction* del) {
    // The states hold only for the moment of the call, so the items need setting again whenever
    // the selection, the undo steps or the clipboard may have changed.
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
    // Qt may return null for the clipboard's data, so the pointer is tested before it is asked for
    // text.
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    paste->setEnabled(clipboard && clipboard->hasText());
}

void TOutputPanel::Annuler1Click() {
    BldEdit1->undo();
}

void TOutputPanel::Refaire1Click() {
    BldEdit1->redo();
}

void TOutputPanel::Couper1Click() {
    BldEdit1->cut();
}

void TOutputPanel::Copier1Click() {
    BldEdit1->copy();
}

void TOutputPanel::Coller1Click() {
    BldEdit1->paste();
}

void TOutputPanel::Supprimer1Click() {
    BldEdit1->DeleteSelection();
}

void TOutputPanel::SelectionnerTout1Click() {
    // The focus moves to the output first, so that the keys pressed next act on the selection just
    // made.
    BldEdit1->setFocus();
    BldEdit1->selectAll();
}
