// The window's lettering run (on a worker thread, its progress, cancelling it), the coloured
// output and what is saved of it: the HTML page, RTF colours and the page settings kept.
#include <QColorDialog>
#include <QGroupBox>
#include <QProgressBar>
#include <QRegularExpression>
#include <QThread>

#include "BackgroundLettering.h"
#include "ColorGroup.h"
#include "GuiFixtures.h"
#include "HtmlPageDialog.h"

namespace {

// Holds the jobs the window sends to a worker thread until the test lets them run, each on a
// thread of its own.
class THeldJobs {
public:
    explicit THeldJobs(TTestHome& home) {
        home.Context.JobStarter = [this](std::function<void()> job) { Jobs << std::move(job); };
    }
    // Runs the oldest job on another thread and waits for it; the thread it ran on.
    Qt::HANDLE RunOne() {
        Qt::HANDLE ranOn = nullptr;
        std::function<void()> job = Jobs.takeFirst();
        QThread* worker = QThread::create([&] {
            ranOn = QThread::currentThreadId();
            job();
        });
        worker->start();
        worker->wait();
        delete worker;
        return ranOn;
    }
    QList<std::function<void()>> Jobs;
};

QStringList LinesOf(const lettering::Text& text) {
    QStringList lines;
    for (const lettering::Text& line : lettering::SplitLines(text)) {
        lines << QString::fromStdU32String(line);
    }
    return lines;
}

// Elements of an HTML text: false when one is not closed or closed out of order (the void
// elements meta and br excepted).
bool ElementsClosed(const QString& html, QString* why) {
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-zA-Z]+)[^>]*?(/?)>"));
    QStringList open;
    for (const QRegularExpressionMatch& match : tag.globalMatch(html)) {
        const QString name = match.captured(2).toLower();
        if (name == QStringLiteral("meta") || name == QStringLiteral("br") ||
            !match.captured(3).isEmpty()) {
            continue;
        }
        if (match.captured(1).isEmpty()) {
            open << name;
        } else if (open.isEmpty() || open.takeLast() != name) {
            *why = QStringLiteral("</%1> out of order").arg(name);
            return false;
        }
    }
    if (!open.isEmpty()) *why = QStringLiteral("<%1> not closed").arg(open.join(u' '));
    return open.isEmpty();
}

}  // namespace

class TestLetteringWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTestHome> FHome;
    std::unique_ptr<TBoxRecorder> FBoxes;
    std::unique_ptr<TDialogScript> FDialogs;

    // The recorders hold on to the home they answer for: they go before it does.
    void NewHome() {
        FDialogs.reset();
        FBoxes.reset();
        FHome = std::make_unique<TTestHome>();
        FBoxes = std::make_unique<TBoxRecorder>(*FHome);
        FDialogs = std::make_unique<TDialogScript>(*FHome);
    }

    std::unique_ptr<TMain> StartWithFont(bool newHome = true) {
        if (newHome) {
            NewHome();
            WriteFile(FHome->FontsFolder() + QStringLiteral("font.flf"), SmallFigfont(3, 2, 1));
        }
        return StartMain(*FHome);
    }

    static QPlainTextEdit* Input(TMain& window) {
        return Control<QPlainTextEdit>(&window, "MemoInput");
    }

    static void Letter(TMain& window) { Control<QPushButton>(&window, "ButtonLettering")->click(); }

    static TColorGroup* Colors(TMain& window) { return Control<TColorGroup>(&window, "GBColors"); }

private slots:
    void LargeRunGoesOffTheThreadAndCancels() {
        auto window = StartWithFont();
        QVERIFY(window);
        THeldJobs held(*FHome);
        window->BackgroundLetteringCells = 0;
        TBldEdit* output = Output(window.get());
        auto* progress = Control<QProgressBar>(window.get(), "ProgressLettering");
        auto* cancel = Control<QPushButton>(window.get(), "ButtonCancelLettering");
        QVERIFY(!progress->isVisible());
        QVERIFY(!cancel->isVisible());

        // The first run, cancelled with Escape while it waits: the output stays as it was.
        output->ReplaceText(U"before");
        Input(*window)->setPlainText(QStringLiteral("Hello\nworld"));
        Letter(*window);
        QCOMPARE(held.Jobs.size(), 1);
        QVERIFY(progress->isVisible());
        QVERIFY(cancel->isVisible());
        QCOMPARE(output->PlainText(), QStringLiteral("before"));
        // The window goes on meanwhile: the input takes what is typed.
        QTest::keyClicks(Input(*window), QStringLiteral("!"));
        QVERIFY(Input(*window)->toPlainText().contains(u'!'));
        Input(*window)->setPlainText(QStringLiteral("Hello\nworld"));
        QTest::keyClick(Input(*window), Qt::Key_Escape);
        QVERIFY(!progress->isVisible());
        QVERIFY(!window->LetteringRun().Running());
        held.RunOne();
        QTest::qWait(100);
        QCOMPARE(output->PlainText(), QStringLiteral("before"));

        // The cancel button does the same.
        Letter(*window);
        QVERIFY(cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(!cancel->isVisible());
        held.RunOne();
        QTest::qWait(100);
        QCOMPARE(output->PlainText(), QStringLiteral("before"));

        // A run let go finishes on its own thread and shows what the engine letters.
        Letter(*window);
        QVERIFY(held.RunOne() != QThread::currentThreadId());
        QTRY_VERIFY(!window->LetteringRun().Running());
        QVERIFY(!progress->isVisible());
        QCOMPARE(output->Lines(), LinesOf(LetteredBy(window->Engine(), U"Hello\nworld")));

        // A second request while one runs supersedes it: only the last one shows.
        Letter(*window);
        Input(*window)->setPlainText(QStringLiteral("Bye"));
        Letter(*window);
        QCOMPARE(held.Jobs.size(), 2);
        held.RunOne();
        held.RunOne();
        QTRY_VERIFY(!window->LetteringRun().Running());
        QCOMPARE(output->Lines(), LinesOf(LetteredBy(window->Engine(), U"Bye")));
    }

    void FailedRunSaysWhy() {
        NewHome();
        // "x" shows in its top row only: three rows of overlap reach above the text's first row.
        QByteArray font = SmallFigfont(3, 3, 0);
        font.replace("x@\nx@\nx@@\n", "x@\n @\n @@\n");
        WriteFile(FHome->FontsFolder() + QStringLiteral("font.flf"), font);
        auto window = StartMain(*FHome);
        QVERIFY(window);
        Input(*window)->setPlainText(QStringLiteral("x\nx"));
        Letter(*window);
        TBldEdit* output = Output(window.get());
        QVERIFY(!output->PlainText().isEmpty());
        QVERIFY(FBoxes->Boxes.isEmpty());
        // Lines that are not fitted, overlapping by three rows: every run fails, and says why.
        auto* fitting = Control<QCheckBox>(window.get(), "CBFitting");
        if (fitting->isChecked()) fitting->click();
        TypeInto(Control<TSpinEdit>(window.get(), "SEVerticalSpring"), QStringLiteral("-3"));
        QCOMPARE(window->Engine().VerticalSpring, -3);
        QVERIFY(!FBoxes->Boxes.isEmpty());
        for (const QString& text : FBoxes->Texts()) {
            QCOMPARE(text, QStringLiteral("The lettering failed: the lines overlap above the "
                                          "first row; choose a smaller overlap (vertical "
                                          "spring)."));
        }
        QVERIFY(output->PlainText().isEmpty());
    }

    void TenThousandLinesKeepTheWindowResponsive() {
        auto window = StartWithFont();
        QVERIFY(window);
        window->BackgroundLetteringCells = 0;
        QStringList lines;
        for (int i = 0; i < 10'000; ++i) lines << QStringLiteral("Line %1 of the text").arg(i);
        Input(*window)->setPlainText(lines.join(u'\n'));
        Colors(*window)->CBColorizeText->click();
        QVERIFY(window->LetteringRun().Running());
        // The window answers while the run goes on.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);
        QTRY_VERIFY_WITH_TIMEOUT(!window->LetteringRun().Running(), 60000);
        TBldEdit* output = Output(window.get());
        QCOMPARE(output->Lines().size(), 30'000);
        QVERIFY(output->TextColorAt(0, 0).isValid());
        QVERIFY(ticks > 0);
    }

    void OutputShowsTheColours() {
        auto window = StartWithFont();
        QVERIFY(window);
        FHome->Context.ColorDialogRunner = [](QColorDialog& dialog) {
            dialog.setCurrentColor(QColor(0xFF, 0, 0));
            return true;
        };
        TColorGroup* colors = Colors(*window);
        Input(*window)->setPlainText(QStringLiteral("abcde"));
        Letter(*window);
        TBldEdit* output = Output(window.get());
        QVERIFY(!output->TextColorAt(0, 0).isValid());

        // Colours on: the regular gradient from #00FFFF to #0000FF across the 5 columns.
        QCOMPARE(colors->ComboGradientStyle->currentIndex(), 1);
        colors->CBColorizeText->click();
        QCOMPARE(window->StatusPanel(1), QStringLiteral("Color on"));
        const QStringList lines = output->Lines();
        QCOMPARE(lines.first(), QStringLiteral("abcde"));
        const QStringList expected = {"#00FFFF", "#00C0FF", "#0080FF", "#0040FF", "#0000FF"};
        for (int line = 0; line < lines.size(); ++line) {
            for (int column = 0; column < 5; ++column) {
                QCOMPARE(output->TextColorAt(line, column).name().toUpper(), expected[column]);
            }
        }
        // Down the rows instead: every line one colour, from the begin to the end colour.
        colors->ComboGradientDirection->setCurrentIndex(1);
        QCOMPARE(output->TextColorAt(0, 4).name().toUpper(), QStringLiteral("#00FFFF"));
        QCOMPARE(output->TextColorAt(2, 0).name().toUpper(), QStringLiteral("#0000FF"));
        colors->ComboGradientDirection->setCurrentIndex(0);

        // The begin colour chosen in the colour dialog.
        QTest::mouseClick(colors->ButtonColorBegin, Qt::LeftButton);
        QCOMPARE(colors->ButtonColorBegin->text(), QStringLiteral("#FF0000"));
        QCOMPARE(output->TextColorAt(1, 0), QColor(0xFF, 0, 0));
        // Reversed: the colours change places.
        colors->CBColorReverse->click();
        QCOMPARE(output->TextColorAt(1, 0).name().toUpper(), QStringLiteral("#0000FF"));
        QCOMPARE(output->TextColorAt(1, 4), QColor(0xFF, 0, 0));
        colors->CBColorReverse->click();

        // The rainbow in order starts with its first colour; the colour buttons do not apply.
        colors->ComboGradientStyle->setCurrentIndex(3);
        QVERIFY(!colors->ButtonColorBegin->isEnabled());
        QCOMPARE(output->TextColorAt(0, 0).name().toUpper(), QStringLiteral("#F0000A"));

        // A margin gives plain output; colours off too.
        TypeInto(Control<TSpinEdit>(window.get(), "SpinTextFrameWidth"), QStringLiteral("2"));
        QVERIFY(output->LineColours().empty());
        TypeInto(Control<TSpinEdit>(window.get(), "SpinTextFrameWidth"), QStringLiteral("0"));
        QVERIFY(!output->LineColours().empty());
        colors->CBColorizeText->click();
        QVERIFY(output->LineColours().empty());
        QCOMPARE(window->StatusPanel(1), QString());
    }

    void SavesHtmlPageAndRtfColours() {
        auto window = StartWithFont();
        QVERIFY(window);
        TColorGroup* colors = Colors(*window);
        Input(*window)->setPlainText(QStringLiteral("a<b&"));
        colors->CBColorizeText->click();
        TBldEdit* output = Output(window.get());
        QVERIFY(!output->LineColours().empty());

        // The page: its settings asked in the dialog, then a whole UTF-8 document.
        int asked = 0;
        FHome->Context.DialogRunner = [&asked](QDialog& dialog) {
            ++asked;
            auto* page = qobject_cast<THtmlPageDialog*>(&dialog);
            if (!page) return static_cast<int>(QDialog::Rejected);
            page->GBHtmlFrame->setChecked(true);
            page->SpinHtmlWidth->setValue(75);
            return static_cast<int>(QDialog::Accepted);
        };
        const QString html = FHome->Path() + QStringLiteral("page.html");
        FDialogs->Choose(html, 5);
        Action(window.get(), "MenuSaveAs")->trigger();
        QCOMPARE(asked, 1);
        const QByteArray bytes = ReadFile(html);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(lettering::IsValidUtf8(std::string_view(bytes.constData(), bytes.size())));
        const QString page = QString::fromUtf8(bytes);
        QVERIFY(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        QString why;
        QVERIFY2(ElementsClosed(page, &why), qPrintable(why + u'\n' + page));
        QVERIFY(page.contains(QStringLiteral("width: 75%")));
        QVERIFY(page.contains(QStringLiteral("border-style: solid")));
        // Coloured as the output: the first character in the gradient's first colour, the
        // characters HTML reserves escaped.
        QVERIFY(page.contains(QStringLiteral("<span style=\"color:#00FFFF\">a</span>")));
        QVERIFY(page.contains(QStringLiteral("&lt;")));
        QVERIFY(page.contains(QStringLiteral("&amp;")));
        QVERIFY(!page.contains(QStringLiteral("a<b")));

        // Cancelling the page settings writes nothing.
        const QString cancelled = FHome->Path() + QStringLiteral("cancelled.html");
        FHome->Context.DialogRunner = [](QDialog&) { return static_cast<int>(QDialog::Rejected); };
        FDialogs->Choose(cancelled, 5);
        Action(window.get(), "MenuSaveAs")->trigger();
        QVERIFY(!QFileInfo::exists(cancelled));

        // RTF keeps the colours in a colour table.
        const QString rtf = FHome->Path() + QStringLiteral("out.rtf");
        FDialogs->Choose(rtf, 1);
        Action(window.get(), "MenuSaveAs")->trigger();
        const QByteArray rtfBytes = ReadFile(rtf);
        QVERIFY2(rtfBytes.contains("{\\colortbl;\\red0\\green255\\blue255;"), rtfBytes);
        QVERIFY(rtfBytes.contains("\\cf1 a"));

        // The page settings and the colours are there at the next start.
        window->close();
        window.reset();
        window = StartWithFont(false);
        QVERIFY(window);
        QVERIFY(window->Engine().FHtmlPage.Framed);
        QCOMPARE(window->Engine().FHtmlPage.Width, lettering::Text(U"75"));
        QVERIFY(Colors(*window)->CBColorizeText->isChecked());
        QVERIFY(window->Engine().ColorizeText());
        lettering::THtmlPage shown;
        FHome->Context.DialogRunner = [&shown](QDialog& dialog) {
            shown = qobject_cast<THtmlPageDialog*>(&dialog)->Page();
            return static_cast<int>(QDialog::Rejected);
        };
        Action(window.get(), "MenuHtmlPage")->trigger();
        QVERIFY(shown.Framed);
        QCOMPARE(shown.Width, lettering::Text(U"75"));
    }
};

QTEST_MAIN(TestLetteringWindow)
#include "test_lettering_window.moc"
