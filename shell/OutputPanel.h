// The lower tab set ("PCMemos") with the output page and its lettering control "BldEdit1": saving
// the output as formatted text (RTF) or plain text, printing it, and the editing commands of the
// Edit menu and the pop-up menu, which all work on the output whatever has the focus.
#pragma once

#include <QTabWidget>
#include <functional>
#include <memory>

#include "ExportDialog.h"
#include "WindowContext.h"

class QAction;
class QPrinter;
class TBldEdit;
class TFileDialogs;
class TFontDocument;
class TLetteringRun;
class TSession;

class TOutputPanel : public QTabWidget {
    Q_OBJECT

public:
    TOutputPanel(TAppContext& context, TFontDocument& document, TFileDialogs& dialogs,
                 QWidget* parent = nullptr);
    ~TOutputPanel() override;

    TBldEdit& Output() const { return *BldEdit1; }
    // The saving of the output: a large one runs on a worker thread, reports its progress and
    // can be cancelled, as a lettering run can.
    TLetteringRun& SaveRun() const { return *FSaveRun; }
    // Outputs of this many characters or more are saved on a worker thread; smaller ones at once.
    qsizetype BackgroundSaveCharacters = 4'000'000;
    // Exports of this many characters or more run on a worker thread: drawing a picture takes
    // longer than writing a text.
    qsizetype BackgroundExportCharacters = 100'000;
    // What the last export chose, kept in the session.
    void SaveSession(TSession& session) const;
    void RestoreSession(const TSession& session);
    // The file the output was last saved to; empty before the first save.
    const QString& OutputFileName() const { return FOutputFileName; }
    // Shows the save note again in the current language, when it is shown.
    void RetranslateSaveNote();

public slots:
    void TBTextOutputShow();
    void MenuSaveClick();
    void MenuSaveAsClick();
    void SaveAsTextOutput();
    // "Export...": the export's dialog, then the file's; the export runs as a save does, a large
    // one on a worker thread from a snapshot of the output, with its progress and Cancel.
    void MenuExportClick();
    void Imprimer1Click();
    void MiseEnPage1Click();
    // Enables the editing items of a menu by the output's state.
    void SetEditItems(QAction* undo, QAction* redo, QAction* cut, QAction* copy, QAction* paste,
                      QAction* del);
    void Annuler1Click();
    void Refaire1Click();
    void Couper1Click();
    void Copier1Click();
    void Coller1Click();
    void Supprimer1Click();
    void SelectionnerTout1Click();
    // "HTML page...": the page settings dialog; false when the user cancels it.
    bool MenuHtmlPageClick();

signals:
    // A text for the status bar's save panel: the name the output was saved under.
    void SaveNote(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // "Save : <file name>".
    QString SaveNoteText() const;
    // Writes the output as the save filter's kind: 1 RTF (with its colours), HtmlFilterIndex an
    // HTML page, any other plain text; then saved runs. A large output is written on a worker
    // thread from a snapshot of it, while the window goes on.
    void WriteOutputFile(const QString& fileName, int kind, std::function<void()> saved = {});

    TAppContext& FContext;
    TFontDocument& FDocument;
    TFileDialogs& FDialogs;
    QWidget* TBTextOutput;
    TBldEdit* BldEdit1;
    QString FOutputFileName;
    // The printer and page settings "Printer setup" chose; null until then, when printing goes
    // to the system's default printer.
    std::unique_ptr<QPrinter> FPrinter;
    TLetteringRun* FSaveRun;
    TExportChoice FExportChoice;
};
