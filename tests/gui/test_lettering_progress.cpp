// The progress bar of a long lettering follows the work done, from the start to the output shown.
#include <QProgressBar>
#include <ctime>

#include "BackgroundLettering.h"
#include "GuiFixtures.h"

namespace {

struct TSample {
    qint64 Time = 0;  // milliseconds of processor time since the run began
    int Value = 0;
};

// The work done is measured as the processor time the program has used: unlike the wall clock, it
// does not run on while a busy machine gives the program no processor.
class TWorkClock {
public:
    void start() { FStart = Now(); }
    qint64 elapsed() const { return Now() - FStart; }

private:
    static qint64 Now() {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }
    qint64 FStart = 0;
};

// How far the bar was from the share of the time gone, in percent, on average over the run: the
// bar shows each value until the next one.
double MeanDistance(const QList<TSample>& samples, qint64 end) {
    double area = 0;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const double from = samples[i].Time;
        const double to = i + 1 < samples.size() ? samples[i + 1].Time : end;
        const double ideal = 100.0 * (from + to) / 2 / end;
        area += std::abs(samples[i].Value - ideal) * (to - from);
    }
    return area / end;
}

}  // namespace

class TestLetteringProgress : public QObject {
    Q_OBJECT

private slots:
    void ProgressFollowsTheWork_data() {
        QTest::addColumn<bool>("coloured");
        QTest::newRow("plain") << false;
        QTest::newRow("coloured") << true;
    }

    void ProgressFollowsTheWork() {
        QFETCH(bool, coloured);
        const QString standard = QStringLiteral("/usr/share/figlet/standard.flf");
        if (!QFileInfo::exists(standard)) QSKIP("figlet's standard font is not installed");
        TTestHome home;
        TBoxRecorder boxes(home);
        QFile::copy(standard, home.FontsFolder() + QStringLiteral("standard.flf"));
        auto window = StartMain(home);
        QVERIFY(window);
        QVERIFY(window->Engine().FontLoaded());
        if (coloured) Control<QCheckBox>(window.get(), "CBColorizeText")->click();
        window->BackgroundLetteringCells = 0;
        QVERIFY(!window->LetteringRun().Running());
        QStringList lines;
        for (int i = 0; i < 20000; ++i)
            lines << QStringLiteral("The quick brown fox jumps over the lazy dog %1").arg(i);
        Control<QPlainTextEdit>(window.get(), "MemoInput")->setPlainText(lines.join(u'\n'));

        auto* bar = Control<QProgressBar>(window.get(), "ProgressLettering");
        TWorkClock clock;
        QList<TSample> samples;
        qint64 end = -1;
        // The bar starts from 0, and goes back to 0 as it hides.
        samples << TSample{0, 0};
        connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
            if (end < 0 && value > 0) samples << TSample{clock.elapsed(), value};
        });
        connect(&window->LetteringRun(), &TLetteringRun::Ended, this,
                [&] { end = clock.elapsed(); });
        clock.start();
        Control<QPushButton>(window.get(), "ButtonLettering")->click();
        QVERIFY(window->LetteringRun().Running());
        QTRY_VERIFY_WITH_TIMEOUT(end >= 0, 300000);
        QVERIFY(!Output(window.get())->PlainText().isEmpty());

        QString shown;
        for (const TSample& sample : samples)
            shown += QStringLiteral(" %1ms:%2%").arg(sample.Time).arg(sample.Value);
        // Enough of a run to follow: the bar moved several times.
        QVERIFY2(samples.size() >= 6, qPrintable(shown));
        for (qsizetype i = 1; i < samples.size(); ++i) {
            QVERIFY2(samples[i].Value >= samples[i - 1].Value, qPrintable(shown));
        }
        QVERIFY2(samples.last().Value >= 95, qPrintable(shown));
        // No value stays for a large part of the run, and the bar keeps near the share of the work
        // done.
        qint64 longest = 0;
        for (qsizetype i = 0; i < samples.size(); ++i) {
            const qint64 next = i + 1 < samples.size() ? samples[i + 1].Time : end;
            longest = std::max(longest, next - samples[i].Time);
        }
        QVERIFY2(longest * 3 < end, qPrintable(shown));
        QVERIFY2(MeanDistance(samples, end) < 15,
                 qPrintable(QString::number(MeanDistance(samples, end)) + shown));
    }
};

QTEST_MAIN(TestLetteringProgress)
#include "test_lettering_progress.moc"
