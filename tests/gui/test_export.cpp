// File > Export... in the main window: the dialog driven as a user does, the exports read back with
// the colours the output shows, a large export on a worker thread that Cancel stops, a picture too
// large refused, the choices kept in the session; and the rows as the export job hands them on.
#include <QColorDialog>
#include <QImage>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QThread>
#include <QXmlStreamReader>
#include <cerrno>

#include "BackgroundLettering.h"
#include "ColorButton.h"
#include "ColorGroup.h"
#include "ExportDialog.h"
#include "GuiFixtures.h"
#include "LanguageTexts.h"
#include "OutputExport.h"
#include "OutputPanel.h"

namespace {

using exporting::TExportFormat;

// Holds the jobs the window sends to a worker thread until the test lets them run.
class THeldJobs {
public:
    // Replaces the context's way of starting jobs, so a job is stored instead of run. The lambda
    // keeps this, so the object must stay in place as long as the window may start a job.
    explicit THeldJobs(TTestHome& home) {
        home.Context.JobStarter = [this](std::function<void()> job) { Jobs << std::move(job); };
    }
    // Runs the oldest held job on a real second thread and returns when it has ended. At least one
    // job must be held, as takeFirst() needs a filled list; the callers check the size beforehand.
    void RunOne() {
        std::function<void()> job = Jobs.takeFirst();
        // The job is captured by reference, which holds because wait() below keeps this function,
        // and so the local, alive until the thread is done.
        QThread* worker = QThread::create([&job] { job(); });
        worker->start();
        // The test's own thread is blocked here, so whatever the job posts to it is delivered
        // later, once the test runs the event loop.
        worker->wait();
        delete worker;
    }
    QList<std::function<void()>> Jobs;
};

// What the user sets in the export dialog.
struct TUserChoice {
    int Format = 0;  // entry of the format list
    int Size = 40;
    QColor Background = Qt::yellow;
    // Applied only where the dialog has the check box enabled, that is, where the chosen format
    // can be transparent.
    bool Transparent = false;
};

// Each character of the rows with the colour it is drawn in (#RRGGBB; "" for none).
struct TCells {
    // Both lists have the same shape: Colours[r][c] belongs to the QChar Rows[r][c]. The readers
    // below fill them the same way, so an export can be compared with the output list by list.
    QStringList Rows;
    QList<QStringList> Colours;
};

// The rows as the output shows them: a character without a colour of its own in the text colour.
TCells OutputCells(const TBldEdit& output) {
    TCells cells;
    cells.Rows = output.Lines();
    // QColor::name() gives lower-case digits; all colours are brought to upper case so that they
    // compare as strings.
    const QString plain = output.palette().color(QPalette::Text).name().toUpper();
    for (int row = 0; row < cells.Rows.size(); ++row) {
        QStringList colours;
        for (int column = 0; column < cells.Rows[row].size(); ++column) {
            // An invalid colour means the character has none of its own, as with one typed by
            // hand.
            const QColor colour = output.TextColorAt(row, column);
            colours << (colour.isValid() ? colour.name().toUpper() : plain);
        }
        cells.Colours << colours;
    }
    return cells;
}

// The rows of an SVG export: one text element a row, each tspan's characters in its fill (the
// group's fill when it has none).
TCells SvgCells(const QByteArray& svg, QString* why) {
    TCells cells;
    QXmlStreamReader xml(svg);
    QString groupFill;
    QString fill;
    bool inSpan = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("g")) {
            // The group opens before the rows inside it, so its fill is known by the time a tspan
            // without one needs it.
            groupFill = xml.attributes().value(QLatin1String("fill")).toString().toUpper();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("text")) {
            cells.Rows << QString();
            // Opens the colour list together with the row, so an empty text element still counts
            // as a row.
            cells.Colours << QStringList();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("tspan")) {
            fill = xml.attributes().value(QLatin1String("fill")).toString().toUpper();
            if (fill.isEmpty()) fill = groupFill;
            inSpan = true;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("tspan")) {
            // Text between the elements, such as line breaks and indentation, is thereby not taken
            // for characters of a row.
            inSpan = false;
        } else if (xml.isCharacters() && inSpan && !cells.Rows.isEmpty()) {
            // The reader has already resolved the entities, and it may deliver one text in several
            // pieces, hence the appending.
            cells.Rows.last() += xml.text();
            for (qsizetype i = 0; i < xml.text().size(); ++i) cells.Colours.last() << fill;
        }
    }
    // The message is written only on an error, so callers pass an empty string and check that it
    // stayed empty.
    if (xml.hasError()) *why = xml.errorString();
    return cells;
}

// The rows of an HTML export: the pre element's text, the characters of a span in its colour,
// the others in none.
TCells HtmlCells(const QString& html) {
    // Starts with one empty row, because here rows are divided by line breaks and not opened by an
    // element of their own.
    TCells cells{{QString()}, {QStringList()}};
    const qsizetype open = html.indexOf(QStringLiteral("<pre"));
    // Looking for the bracket from the tag's start onwards skips the attributes of the pre
    // element.
    const qsizetype start = html.indexOf(u'>', open) + 1;
    const QString pre = html.mid(start, html.indexOf(QStringLiteral("</pre>")) - start);
    // Either a coloured span, with its colour in group 1 and its text in group 2, or bare text in
    // group 3. A text ends at the next "<", which works because a literal one is written as an
    // entity.
    static const QRegularExpression piece(
        QStringLiteral("<span style=\"color:(#[0-9A-F]{6})\">([^<]*)</span>|([^<]+)"));
    for (const QRegularExpressionMatch& match : piece.globalMatch(pre)) {
        const QString colour = match.captured(1);
        QString text = match.captured(1).isEmpty() ? match.captured(3) : match.captured(2);
        // The ampersand must come last: "&amp;lt;" stands for the text "&lt;", but if it were
        // replaced first, the next step would turn that into "<".
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        for (const QChar c : text) {
            // A break can stand in a span or outside; either way it opens a new row and is not
            // counted as a character.
            if (c == u'\n') {
                cells.Rows << QString();
                cells.Colours << QStringList();
                continue;
            }
            cells.Rows.last() += c;
            cells.Colours.last() << colour;
        }
    }
    return cells;
}

// The colour most pixels of the rectangle have, of those fully drawn that are not the background.
QColor DominantColour(const QImage& image, const QRect& rect, const QColor& background) {
    // Smoothed edges spread over many mixed shades with few pixels each, so the most frequent
    // value is the colour the character was drawn in.
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // On a transparent picture the edge pixels are partly transparent; requiring full
            // opacity leaves them out.
            if (qAlpha(pixel) == 255 && pixel != background.rgba()) ++counts[pixel];
        }
    }
    QRgb best = 0;
    int most = 0;
    for (auto count = counts.constBegin(); count != counts.constEnd(); ++count) {
        if (count.value() > most) {
            most = count.value();
            best = count.key();
        }
    }
    // A rectangle holding nothing but background gives an invalid colour.
    return most > 0 ? QColor::fromRgba(best) : QColor();
}

// An exporter that keeps what it is handed.
class TRecordingExporter : public exporting::TRowExporter {
public:
    void Begin(const exporting::TExportShape& shape) override { Shape = shape; }
    // Writes the runs of a row as one string that test data can spell out: a red run of two
    // characters from position 1 becomes "1+2 #FF0000". A row without runs gives an empty string.
    void Row(std::u32string_view text, const std::vector<lettering::TColourRun>& runs) override {
        // The row arrives as UTF-32 and is kept as UTF-16, so a character past the first plane
        // takes two places here but one in the run positions.
        Rows << QString::fromStdU32String(std::u32string(text));
        QStringList described;
        for (const lettering::TColourRun& run : runs) {
            described << QStringLiteral("%1+%2 %3")
                             .arg(run.Start)
                             .arg(run.Length)
                             .arg(QString::fromStdU32String(lettering::RGBToHtml(run.Color)));
        }
        Runs << described.join(u',');
    }
    void Finish() override { Finished = true; }

    exporting::TExportShape Shape;
    QStringList Rows;
    QStringList Runs;
    bool Finished = false;
};

}  // namespace

// Tests the export from the menu action to the file and, further down, the routines beneath it
// without a window. A window test starts the program in a temporary home, letters a text, sets the
// answers for the export and file dialogs, and only then triggers the action, since the dialogs
// are answered during that call. The written file is read back into TCells and compared with the
// output's own cells. The home and its recorders are shared by the slots and renewed by
// StartWithFont.
class TestExport : public QObject {
    Q_OBJECT

private:
    // Declared before the two recorders, so it is also destroyed after them when the test object
    // goes.
    std::unique_ptr<TTestHome> FHome;
    std::unique_ptr<TBoxRecorder> FBoxes;
    std::unique_ptr<TDialogScript> FDialogs;

    // The recorders hold on to the home they answer for: they go before it does.
    std::unique_ptr<TMain> StartWithFont(bool newHome = true) {
        // False keeps the home and its recorders, so the next window starts from what the previous
        // one left there.
        if (newHome) {
            FDialogs.reset();
            FBoxes.reset();
            FHome = std::make_unique<TTestHome>();
            FBoxes = std::make_unique<TBoxRecorder>(*FHome);
            FDialogs = std::make_unique<TDialogScript>(*FHome);
            // The font must be in its folder before StartMain, so that the new window can find it.
            WriteFile(FHome->FontsFolder() + QStringLiteral("font.flf"), SmallFigfont(3, 2, 1));
        }
        return StartMain(*FHome);
    }

    // Letters the text in colour.
    static void LetterInColour(TMain& window, const QString& text) {
        Control<QPlainTextEdit>(&window, "MemoInput")->setPlainText(text);
        // A click toggles the box, so this relies on colouring being off at the start; the check
        // below catches the opposite case.
        Control<TColorGroup>(&window, "GBColors")->CBColorizeText->click();
        // A failing QVERIFY leaves this helper only: the test is marked as failed, but its caller
        // goes on.
        QVERIFY(Output(&window)->Document().Coloured());
    }

    // Answers the export dialog as a user fills it in; records whether it was shown.
    void AnswerExportDialog(const TUserChoice& choice, int* shown = nullptr) {
        // Clicking the background button below opens a colour dialog from within the export
        // dialog, so that answer must be in place too. The colour is copied, as the lambda is used
        // after this function has returned.
        FHome->Context.ColorDialogRunner = [colour = choice.Background](QColorDialog& dialog) {
            dialog.setCurrentColor(colour);
            return true;
        };
        FHome->Context.DialogRunner = [choice, shown](QDialog& dialog) {
            if (dialog.objectName() != QStringLiteral("Export"))
                return static_cast<int>(QDialog::Rejected);
            // The counter is kept as a pointer, so the caller's variable must live as long as this
            // answer is in use.
            if (shown) ++*shown;
            dialog.show();
            // The format comes first because it decides which of the other controls are enabled.
            Control<QComboBox>(&dialog, "ComboExportFormat")->setCurrentIndex(choice.Format);
            auto* size = Control<QSpinBox>(&dialog, "SpinExportSize");
            // With the old number selected, the typed digits replace it; otherwise they would be
            // added to it.
            size->selectAll();
            QTest::keyClicks(size, QString::number(choice.Size));
            auto* background = Control<TColorButton>(&dialog, "ButtonExportBackground");
            // The colour is set before the transparent box is ticked, because a transparent
            // picture disables this button.
            if (background->isEnabled()) QTest::mouseClick(background, Qt::LeftButton);
            auto* transparent = Control<QCheckBox>(&dialog, "CBExportTransparent");
            if (transparent->isEnabled() && transparent->isChecked() != choice.Transparent)
                QTest::mouseClick(transparent, Qt::LeftButton);
            // Pressing the real button lets the dialog take over its choices and set the result
            // returned below.
            QTest::mouseClick(Control<QPushButton>(&dialog, "ButtonExportOk"), Qt::LeftButton);
            return dialog.result();
        };
    }

    // Gives the format's index in the table, which is also its entry in the dialog's format list.
    // The file dialog's filters count from 1, so callers add one. The loop has no end test: the
    // format must be in the table.
    static int FormatEntry(TExportFormat format) {
        int entry = 0;
        while (exporting::ExportFormats[entry].Format != format) ++entry;
        return entry;
    }

private slots:
    // PNG has two rows because transparency is checked in its pixels. Plain text is left out, as
    // it carries no colours.
    void ExportsKeepTheOutputsColours_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("transparent");
        QTest::newRow("png on a background") << static_cast<int>(TExportFormat::Png) << false;
        QTest::newRow("png transparent") << static_cast<int>(TExportFormat::Png) << true;
        QTest::newRow("svg") << static_cast<int>(TExportFormat::Svg) << false;
        QTest::newRow("pdf") << static_cast<int>(TExportFormat::Pdf) << false;
        QTest::newRow("html") << static_cast<int>(TExportFormat::Html) << false;
    }

    // Takes the output's cells first, exports through the menu, then reads the file back in a way
    // that fits the format: pixels for PNG, markup for SVG and HTML, extracted text for PDF.
    void ExportsKeepTheOutputsColours() {
        QFETCH(int, format);
        QFETCH(bool, transparent);
        auto window = StartWithFont();
        QVERIFY(window);
        // The text contains "<", ">" and "&", which the markup formats must escape, and blanks,
        // which must stay uncoloured in a picture.
        LetterInColour(*window, QStringLiteral("Hi <b> & you"));
        // A character typed by hand has no colour of its own: it shows in the text colour.
        TBldEdit* output = Output(window.get());
        output->setFocus();
        // Moves to the very beginning, so that the typed character lands at row 0, column 0, where
        // the next check looks for it.
        output->MoveCursor({});
        QTest::keyClicks(output, QStringLiteral("Z"));
        QVERIFY(!output->TextColorAt(0, 0).isValid());
        const TCells shown = OutputCells(*output);
        QVERIFY(shown.Rows.size() >= 3);

        const auto kind = static_cast<TExportFormat>(format);
        const QString extension = QLatin1String(exporting::ExportFormats[FormatEntry(kind)].Name);
        int asked = 0;
        AnswerExportDialog({FormatEntry(kind), 32, Qt::yellow, transparent}, &asked);
        // A name without extension takes the chosen filter's.
        const QString file = FHome->Path() + QStringLiteral("out");
        FDialogs->Choose(file, FormatEntry(kind) + 1);
        Action(window.get(), "MenuExport")->trigger();
        QCOMPARE(asked, 1);
        QCOMPARE(FDialogs->Asked.size(), 1);
        QCOMPARE(FDialogs->Asked[0].DefaultSuffix, extension);
        QVERIFY2(FDialogs->Asked[0].Filter.startsWith(FileDialogsCaption(kind)),
                 qPrintable(FDialogs->Asked[0].Filter));
        QCOMPARE(FBoxes->Texts(), QStringList());
        const QByteArray bytes = ReadFile(file + u'.' + extension);
        QVERIFY(!bytes.isEmpty());

        if (kind == TExportFormat::Png) {
            QImage image;
            QVERIFY(image.loadFromData(bytes, "PNG"));
            image = image.convertToFormat(QImage::Format_ARGB32);
            qsizetype columns = 0;
            // The longest row sets the picture's width; shorter rows are filled with background.
            for (const QString& row : shown.Rows) columns = std::max(columns, row.size());
            // The size must be a whole multiple of the grid. With a remainder, the cell rectangles
            // below would drift away from the characters.
            QCOMPARE(image.width() % columns, 0);
            QCOMPARE(image.height() % shown.Rows.size(), 0);
            const int cellWidth = image.width() / static_cast<int>(columns);
            const int cellHeight = image.height() / static_cast<int>(shown.Rows.size());
            const QColor background = transparent ? QColor(0, 0, 0, 0) : QColor(Qt::yellow);
            for (int row = 0; row < shown.Rows.size(); ++row) {
                for (int column = 0; column < columns; ++column) {
                    const QRect cell(column * cellWidth, row * cellHeight, cellWidth, cellHeight);
                    // Places past the end of a short row are expected to be empty, just like
                    // blanks.
                    const QChar c =
                        column < shown.Rows[row].size() ? shown.Rows[row][column] : QChar(u' ');
                    const QByteArray where = QStringLiteral("row %1 column %2 '%3'")
                                                 .arg(row)
                                                 .arg(column)
                                                 .arg(c)
                                                 .toLatin1();
                    if (c == u' ') {
                        // One pixel in the middle is enough for an empty cell, while a drawn
                        // character needs the count over its whole cell.
                        QVERIFY2(QColor::fromRgba(image.pixel(cell.center())) == background, where);
                    } else {
                        QVERIFY2(DominantColour(image, cell, background).name().toUpper() ==
                                     shown.Colours[row][column],
                                 where);
                    }
                }
            }
        } else if (kind == TExportFormat::Svg) {
            QString why;
            const TCells read = SvgCells(bytes, &why);
            QVERIFY2(why.isEmpty(), qPrintable(why));
            QCOMPARE(read.Rows, shown.Rows);
            QCOMPARE(read.Colours, shown.Colours);
        } else if (kind == TExportFormat::Html) {
            const TCells read = HtmlCells(QString::fromUtf8(bytes));
            QCOMPARE(read.Rows, shown.Rows);
            // Every visible character in a span of its colour, or outside the spans in the text
            // colour the page sets for the whole.
            const QString plain = output->palette().color(QPalette::Text).name().toUpper();
            QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral("color: ") + plain));
            for (int row = 0; row < shown.Rows.size(); ++row) {
                for (int column = 0; column < shown.Rows[row].size(); ++column) {
                    // A blank shows no colour, so it may stand inside or outside a span without
                    // any visible difference.
                    if (shown.Rows[row][column] == u' ') continue;
                    const QString colour = read.Colours[row][column];
                    QCOMPARE(colour.isEmpty() ? plain : colour, shown.Colours[row][column]);
                }
            }
        } else {
            QVERIFY(bytes.startsWith("%PDF-"));
            const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
            // Without this tool only the file's "%PDF-" beginning is checked, and the slot is
            // reported as skipped.
            if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
            QProcess extract;
            // "-" as the output name sends the text to standard output, and -layout keeps the
            // characters of a row together on a line.
            extract.start(pdftotext, {QStringLiteral("-layout"), file + QStringLiteral(".pdf"),
                                      QStringLiteral("-")});
            QVERIFY(extract.waitForFinished(60000));
            // The text's own blanks may come out wider or narrower.
            const QString text = QString::fromUtf8(extract.readAllStandardOutput()).remove(u' ');
            // The row is a copy because remove() changes it. Line breaks stay in the extracted
            // text, so each row must be found within one line.
            for (QString row : shown.Rows)
                QVERIFY2(text.contains(row.remove(u' ')), qPrintable(row + u'\n' + text));
        }
    }

    // Exports twice over the same old file. The first job is cancelled before it runs and must
    // leave the file alone; the second is let through and must write the output as it stood when
    // the action was triggered.
    void CancelledExportLeavesTheOldFile() {
        auto window = StartWithFont();
        QVERIFY(window);
        LetterInColour(*window, QStringLiteral("Hello"));
        auto* panel = Control<TOutputPanel>(window.get(), "PCMemos");
        // With the limit at zero even this short text counts as large, so the export goes through
        // JobStarter and into the held jobs.
        panel->BackgroundExportCharacters = 0;
        THeldJobs held(*FHome);
        auto* progress = Control<QProgressBar>(window.get(), "ProgressLettering");
        auto* cancel = Control<QPushButton>(window.get(), "ButtonCancelLettering");
        const QString file = FHome->Path() + QStringLiteral("large.svg");
        WriteFile(file, "old picture");
        FBoxes->Answer = QMessageBox::Yes;  // replace it

        AnswerExportDialog({FormatEntry(TExportFormat::Svg)});
        FDialogs->Choose(file, FormatEntry(TExportFormat::Svg) + 1);
        // From the output's pop-up menu this time.
        Action(window.get(), "PopExport")->trigger();
        // The job is stored but not yet running, which leaves the window in its busy state for the
        // checks and the click below.
        QCOMPARE(held.Jobs.size(), 1);
        QVERIFY(progress->isVisible());
        QVERIFY(cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
        // The display must clear at once on Cancel, without waiting for the job, which has not
        // even begun.
        QVERIFY(!progress->isVisible());
        // The cancelled job still runs and has to notice by itself that it must not replace the
        // file.
        held.RunOne();
        // Gives the event loop time to deliver whatever the job posted, so that a late write or
        // message would show in the checks.
        QTest::qWait(100);
        QCOMPARE(ReadFile(file), QByteArray("old picture"));
        // Hidden files are listed too, since a temporary file's name may begin with a dot.
        QCOMPARE(QDir(FHome->Path()).entryList(QDir::Files | QDir::Hidden).filter(".tmp"),
                 QStringList());

        // Let go, it writes the output as it was when the export began, on the worker.
        const TCells before = OutputCells(*Output(window.get()));
        FDialogs->Choose(file, FormatEntry(TExportFormat::Svg) + 1);
        Action(window.get(), "MenuExport")->trigger();
        // The cancelled job was taken out by RunOne, so the one now held belongs to the second
        // export.
        QCOMPARE(held.Jobs.size(), 1);
        Output(window.get())->MoveCursor({});
        // Typing between the start and the run changes the live output. The comparison with the
        // earlier cells therefore fails if the job reads the editor instead of its own copy.
        QTest::keyClicks(Output(window.get()), QStringLiteral("typed"));
        held.RunOne();
        // The job is over by now, but the window learns of it through its event loop, which this
        // macro keeps running.
        QTRY_VERIFY(!progress->isVisible());
        QString why;
        const TCells read = SvgCells(ReadFile(file), &why);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(read.Rows, before.Rows);
        QCOMPARE(read.Colours, before.Colours);
    }

    // An export stopped half-way, as Cancel stops it on the worker, leaves the file it replaces.
    void StoppedExportLeavesTheOldFile_data() {
        // The rows come from the format table itself, so a format added there is tested without a
        // change here.
        QTest::addColumn<int>("format");
        for (const exporting::TExportFormatName& format : exporting::ExportFormats)
            QTest::newRow(format.Name) << static_cast<int>(format.Format);
    }

    // Calls ExportOutput directly, with no window or thread; the progress callback plays the part
    // of Cancel.
    void StoppedExportLeavesTheOldFile() {
        QFETCH(int, format);
        QTemporaryDir folder;
        const QString file = folder.path() + QStringLiteral("/out");
        WriteFile(file, "old");
        QString text;
        for (int row = 0; row < 1000; ++row) text += QStringLiteral("row %1\n").arg(row);
        const TOutputDocument output = TOutputDocument::FromText(text);
        qsizetype reported = 0;
        const bool done = ExportOutput(output, file, static_cast<TExportFormat>(format), {},
                                       [&reported](qsizetype rows, qsizetype total) {
                                           reported = rows;
                                           // Returning false asks the export to stop. With 1000
                                           // rows that happens at the first report of 500 rows or
                                           // more.
                                           return rows < total / 2;
                                       });
        QVERIFY(!done);
        // Shows that progress is reported on the way: an export that reported just once, at the
        // end, would give 1000 here.
        QVERIFY(reported >= 500 && reported < 1000);
        QCOMPARE(ReadFile(file), QByteArray("old"));
        // The old file is all the folder may contain, so the unfinished new one must have been
        // removed.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out"});
    }

    void TooLargePictureIsRefused() {
        auto window = StartWithFont();
        QVERIFY(window);
        // A thousand letters in one line at the largest font size make a picture wider than the
        // limit allows.
        LetterInColour(*window, QStringLiteral("WM").repeated(500));
        AnswerExportDialog({FormatEntry(TExportFormat::Png), TExportChoice::MaxFontSize});
        const QString file = FHome->Path() + QStringLiteral("huge.png");
        FDialogs->Choose(file, FormatEntry(TExportFormat::Png) + 1);
        Action(window.get(), "MenuExport")->trigger();
        // The failure may come from a worker and reach the window later, so the box is waited for.
        QTRY_COMPARE(FBoxes->Boxes.size(), 1);
        const TShownBox& box = FBoxes->Boxes[0];
        QCOMPARE(box.Title, FHome->Context.Texts.FTitleError);
        QVERIFY2(box.Text.startsWith(QStringLiteral("The export failed: ")), qPrintable(box.Text));
        // The message must name the limit itself, and the number is taken from the constant so
        // that the two cannot drift apart.
        QVERIFY2(box.Text.contains(QString::number(exporting::kMaxPicturePixels) +
                                   QStringLiteral(" pixels")),
                 qPrintable(box.Text));
        QVERIFY(!QFileInfo::exists(file));
    }

    // A file that cannot be written is said as a save that fails is, in the message texts' words.
    void UnwritableFileIsSaidInTheTextsWords() {
        auto window = StartWithFont();
        QVERIFY(window);
        // A wording that differs from the default proves that the box uses the context's text,
        // with the file name in the first place and the reason in the second.
        FHome->Context.Texts.FCannotSaveFile = QString::fromUtf8("Fichier %s non créé (%s)");
        LetterInColour(*window, QStringLiteral("Hi"));
        AnswerExportDialog({FormatEntry(TExportFormat::Svg), 12});
        const QString file = FHome->Path() + QStringLiteral("missing/out.svg");
        FDialogs->Choose(file, FormatEntry(TExportFormat::Svg) + 1);
        Action(window.get(), "MenuExport")->trigger();
        QTRY_COMPARE(FBoxes->Boxes.size(), 1);
        // The parent folder does not exist, so the system's error is ENOENT; the expected reason
        // is built from that code by the shared routine.
        const QString reason = SaveReasonText(FHome->Context.Texts,
                                              lettering::TSaveFailure::System, ENOENT, QString());
        QVERIFY(!reason.isEmpty());
        QCOMPARE(FBoxes->Boxes[0].Text,
                 QString::fromUtf8("Fichier %1 non créé (%2)").arg(file, reason));
        // The export must report the missing folder, not create it.
        QVERIFY(!QFileInfo::exists(FHome->Path() + QStringLiteral("missing")));
    }

    // The dialog offers what the format uses, and the choices come back at the next start, in the
    // chosen language.
    void ChoicesAreKeptInTheSession() {
        // Exports in a first session, closes it, then starts a second window on the same home and
        // reads what the dialog shows. The second dialog is rejected, so it is used for looking
        // only.
        auto window = StartWithFont();
        QVERIFY(window);
        LetterInColour(*window, QStringLiteral("Hi"));
        const QString family = Output(window.get())->FontName();
        AnswerExportDialog({FormatEntry(TExportFormat::Svg), 24, QColor(0x12, 0x34, 0x56), true});
        // The file dialog's filter names the format, whatever the export's dialog chose.
        FDialogs->Choose(FHome->Path() + QStringLiteral("plain"),
                         FormatEntry(TExportFormat::Txt) + 1);
        Action(window.get(), "MenuExport")->trigger();
        // Plain text is the output's rows in UTF-8, each ended by a line break, the last one
        // included.
        QCOMPARE(ReadFile(FHome->Path() + QStringLiteral("plain.txt")),
                 (OutputLines(*window).join(u'\n') + u'\n').toUtf8());
        // The second export ends with SVG in both dialogs, so that is the format expected after
        // the restart.
        FDialogs->Choose(FHome->Path() + QStringLiteral("kept.svg"),
                         FormatEntry(TExportFormat::Svg) + 1);
        Action(window.get(), "MenuExport")->trigger();
        QVERIFY(QFileInfo::exists(FHome->Path() + QStringLiteral("kept.svg")));
        // The caption "Exporter" and the entry "Image SVG" expected below depend on this language
        // being kept as well.
        window->OpenLanguageFile(BuildProgramFolder() + QStringLiteral("language/lang_fr.lng"));
        window->close();
        window.reset();

        window = StartWithFont(false);
        QVERIFY(window);
        // The recorder is kept across the restart and already holds the earlier file dialogs, so
        // the check needs the count from here.
        const qsizetype asked = FDialogs->Asked.size();
        QString title;
        QStringList seen;
        QList<bool> enabled;
        FHome->Context.DialogRunner = [&](QDialog& dialog) {
            title = dialog.windowTitle();
            auto* format = Control<QComboBox>(&dialog, "ComboExportFormat");
            seen << format->currentText()
                 << Control<QComboBox>(&dialog, "ComboExportFont")->currentText()
                 << QString::number(Control<QSpinBox>(&dialog, "SpinExportSize")->value())
                 << Control<TColorButton>(&dialog, "ButtonExportBackground")->Color().name();
            // Adds four flags in the order font, size, background, transparent. Four calls make
            // the sixteen values compared at the end.
            const auto states = [&] {
                for (const char* name : {"ComboExportFont", "SpinExportSize",
                                         "ButtonExportBackground", "CBExportTransparent"})
                    enabled << Control<QWidget>(&dialog, name)->isEnabled();
            };
            states();  // SVG, transparent
            // Unticks the box that came back ticked, which must enable the background button
            // again.
            Control<QCheckBox>(&dialog, "CBExportTransparent")->click();
            states();  // SVG on a background
            format->setCurrentIndex(FormatEntry(TExportFormat::Txt));
            states();  // plain text
            format->setCurrentIndex(FormatEntry(TExportFormat::Pdf));
            states();  // PDF
            return static_cast<int>(QDialog::Rejected);
        };
        Action(window.get(), "MenuExport")->trigger();
        QCOMPARE(title, QStringLiteral("Exporter"));
        QCOMPARE(seen, (QStringList{"Image SVG", family, "24", "#123456"}));
        // One line for each call: a transparent SVG has no background to choose, plain text uses
        // none of the controls, and PDF offers no transparency.
        QCOMPARE(enabled, (QList<bool>{true, true, false, true,     //
                                       true, true, true, true,      //
                                       false, false, false, false,  //
                                       true, true, true, false}));
        // A rejected dialog asks for no file.
        QCOMPARE(FDialogs->Asked.size(), asked);
    }

    // The job hands every row on as the output shows it: a row without colour without runs, the
    // characters outside the spans in the text colour, positions in characters.
    void RowsAreHandedOnAsShown_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::vector<TLineColours>>("colours");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("palette");
        const QRgb red = qRgb(255, 0, 0);
        const QRgb blue = qRgb(0, 0, 255);
        QTest::newRow("plain rows, the final break no row")
            << "ab\ncde\n"
            << std::vector<TLineColours>{} << QStringList{"", ""} << 3 << QStringList{};
        // "abcdef" has spans at 1 to 2 and at 4, so the gaps at 0, 3 and 5 become runs in the text
        // colour #010203. The palette lists the span colours first and the text colour last,
        // although the row begins with it.
        QTest::newRow("spans with gaps between")
            << "abcdef\nxy" << std::vector<TLineColours>{{{1, 2, red}, {4, 1, blue}}, {}}
            << QStringList{"0+1 #010203,1+2 #FF0000,3+1 #010203,4+1 #0000FF,5+1 #010203", ""} << 6
            << QStringList{"#FF0000", "#0000FF", "#010203"};
        // The spans leave no gap, so the text colour is not in the palette.
        QTest::newRow("covered rows need no text colour")
            << "ab\ncd" << std::vector<TLineColours>{{{0, 2, red}}, {{0, 1, blue}, {1, 1, red}}}
            << QStringList{"0+2 #FF0000", "0+1 #0000FF,1+1 #FF0000"} << 2
            << QStringList{"#FF0000", "#0000FF"};
        // Spans count in UTF-16 units: the character after "a" fills 1 and 2, so "bc" is the span
        // at 3. Handed on in characters it starts at 2, and the row has 4 columns, not 5.
        QTest::newRow("a character past the first plane is one")
            << QString::fromUtf8("a\U0001F600bc")
            << std::vector<TLineColours>{{{0, 1, red}, {3, 2, blue}}}
            << QStringList{"0+1 #FF0000,1+1 #010203,2+2 #0000FF"} << 4
            << QStringList{"#FF0000", "#0000FF", "#010203"};
    }

    void RowsAreHandedOnAsShown() {
        QFETCH(QString, text);
        QFETCH(std::vector<TLineColours>, colours);
        QFETCH(QStringList, runs);
        QFETCH(int, columns);
        QFETCH(QStringList, palette);
        const TOutputDocument output = TOutputDocument::FromText(text, colours);
        TRecordingExporter exporter;
        // QColor(1, 2, 3) is the #010203 of the expected runs, a value that none of the spans
        // uses.
        QVERIFY(ExportOutputRows(output, exporter, QColor(1, 2, 3)));
        QVERIFY(exporter.Finished);
        QCOMPARE(exporter.Shape.Rows, size_t(runs.size()));
        QCOMPARE(exporter.Shape.Columns, size_t(columns));
        QStringList shapeColours;
        for (const lettering::TRGB& rgb : exporter.Shape.Colours)
            shapeColours << QString::fromStdU32String(lettering::RGBToHtml(rgb));
        QCOMPARE(shapeColours, palette);
        // A final line break leaves an empty last piece after split(); taking as many pieces as
        // there are expected rows drops it.
        QCOMPARE(exporter.Rows, output.PlainText().split(u'\n').first(runs.size()));
        QCOMPARE(exporter.Runs, runs);
    }

private:
    static QString FileDialogsCaption(TExportFormat format);
};

// Uses a fresh set of texts, so the caption is the default wording and fits a window in which no
// language file has been opened.
QString TestExport::FileDialogsCaption(TExportFormat format) {
    TMessageTexts texts;
    return TFileDialogs::ExportFormatCaption(texts, format);
}

QTEST_MAIN(TestExport)
#include "test_export.moc"
