// The help window and the choice of the help file.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include "BuildPaths.h"
#include "Common.h"
#include "HelpViewer.h"

namespace {

// A failed open is recorded as a test failure and ends this helper, not the test that called it.
// The file is closed on return, so a page can be opened straight afterwards.
void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(name));
    file.write(bytes);
}

}  // namespace

class TestHelpViewer : public QObject {
    Q_OBJECT

private slots:
    void helpFileForLanguage();
    void missingFileShowsNothing();
    void opensAtTopic();
    void shippedHelpTopics();
    void backAndHome();
    void opensBesideItsWindow();
};

void TestHelpViewer::helpFileForLanguage() {
    QTemporaryDir program;
    QVERIFY(program.isValid());
    const QString folder = program.path() + "/";
    const QString prefix = folder + "help_glyfor_classic_";
    // The English name is chosen even when no help file exists at all.
    QCOMPARE(HelpFileForLanguage(folder, "fr"), prefix + "en.html");
    // Only the French page exists from here on, so "fr" now finds its own file while "de" still
    // gets the English name, although no such file is there.
    WriteFile(prefix + "fr.html", "<html></html>");
    QCOMPARE(HelpFileForLanguage(folder, "fr"), prefix + "fr.html");
    QCOMPARE(HelpFileForLanguage(folder, "de"), prefix + "en.html");
}

void TestHelpViewer::missingFileShowsNothing() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    THelpViewer viewer;
    QVERIFY(!viewer.ShowTopic(temp.path() + "/none.html", 10));
    // A folder exists but is no page, so testing that the path exists would not be enough. In both
    // cases the call returns false and the window stays closed.
    QVERIFY(!viewer.ShowTopic(temp.path(), 10));
    QVERIFY(!viewer.isVisible());
}

void TestHelpViewer::opensAtTopic() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QByteArray html = "<html><head><title>Aide</title></head><body>";
    for (const int topic : {10, 60, 90}) {
        html += "<h2><a name=\"" + QByteArray::number(topic) + "\"></a>Topic " +
                QByteArray::number(topic) + "</h2>";
        // The 80 paragraphs push each topic far below the one before, so that each has its own
        // scroll position in a window 300 pixels high. On a short page the bar could stay at 0.
        for (int line = 0; line < 80; ++line) html += "<p>text</p>";
    }
    html += "</body></html>";
    WriteFile(temp.path() + "/help.html", html);

    THelpViewer viewer;
    viewer.resize(400, 300);
    QVERIFY(viewer.ShowTopic(temp.path() + "/help.html", 60));
    QVERIFY(viewer.isVisible());
    QCOMPARE(viewer.windowTitle(), QString("Aide"));
    QCOMPARE(viewer.Browser()->source().fragment(), QString("60"));
    QScrollBar* bar = viewer.Browser()->verticalScrollBar();
    // The layout and the scrolling may finish only once events are handled, so the check is
    // repeated for a while instead of being made once.
    QTRY_VERIFY(bar->value() > 0);
    // Serves as the reference for the rest of the test: topic 90 must lie below it, topic 10 above
    // it.
    const int at60 = bar->value();

    QVERIFY(viewer.ShowTopic(temp.path() + "/help.html", 90));
    QTRY_VERIFY(bar->value() > at60);
    QVERIFY(viewer.ShowTopic(temp.path() + "/help.html", 10));
    QTRY_VERIFY(bar->value() < at60);
    // The same topic again, after the reader scrolled away, goes back to it.
    QVERIFY(viewer.ShowTopic(temp.path() + "/help.html", 60));
    QTRY_COMPARE(bar->value(), at60);
    bar->setValue(bar->maximum());
    QVERIFY(viewer.ShowTopic(temp.path() + "/help.html", 60));
    // Compared at once, without waiting: the page is already laid out, so the position must be
    // right when ShowTopic returns. The address is the same as before, so this can't rest on a
    // change of source.
    QCOMPARE(bar->value(), at60);
}

// The shipped help files carry one anchor per topic the windows ask for.
void TestHelpViewer::shippedHelpTopics() {
    const QString program = BuildProgramFolder();
    // Pages are found by pattern, so one in a further language is checked as soon as it lies in
    // the folder.
    const QStringList files =
        QDir(program).entryList({"help_glyfor_classic_*.html"}, QDir::Files, QDir::Name);
    // Keeps the loop from passing with nothing to check, and makes sure of the page that
    // HelpFileForLanguage falls back to.
    QVERIFY(files.contains("help_glyfor_classic_en.html"));
    for (const QString& name : files) {
        QFile file(program + "/" + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        for (const char* topic : {"10", "60", "70", "80", "90", "100", "110"}) {
            // The closing quote belongs to the pattern; without it topic "10" would also be found
            // in the anchor "100".
            const QRegularExpression anchor(QString("<a\\s+name=\"%1\"").arg(topic));
            QVERIFY2(html.contains(anchor), qPrintable(name + " " + topic));
        }
        THelpViewer viewer;
        QVERIFY(viewer.ShowTopic(program + "/" + name, 60));
        QVERIFY(!viewer.windowTitle().isEmpty());
    }
}

namespace {

// Has no filler text, unlike the page in opensAtTopic, because its callers check the address or
// the window's place and not the scrolling. The page lies in the caller's temporary folder and
// goes with it.
QString TopicPage(const QTemporaryDir& temp) {
    QByteArray html = "<html><head><title>Aide</title></head><body>";
    for (const int topic : {10, 60, 90}) {
        html += "<h2><a name=\"" + QByteArray::number(topic) + "\"></a>Topic</h2><p>text</p>";
    }
    WriteFile(temp.path() + "/help.html", html + "</body></html>");
    return temp.path() + "/help.html";
}

}  // namespace

void TestHelpViewer::backAndHome() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString page = TopicPage(temp);
    THelpViewer viewer;
    auto* back = viewer.findChild<QToolButton*>("HelpBack");
    auto* home = viewer.findChild<QToolButton*>("HelpHome");
    // findChild gives null when no button has that name, so this has to come before the first use.
    QVERIFY(back && home);
    QVERIFY(viewer.ShowTopic(page, 60));
    // The first topic shown has nothing before it. After 60 and then 90 there is one step back,
    // which leads to 60.
    QVERIFY(!back->isEnabled());
    QVERIFY(viewer.ShowTopic(page, 90));
    QVERIFY(back->isEnabled());
    back->click();
    QCOMPARE(viewer.Browser()->source().fragment(), QString("60"));
    // Home is topic 10 of the page on show, not another file, hence the check of the path below.
    home->click();
    QCOMPARE(viewer.Browser()->source().fragment(), QString("10"));
    QCOMPARE(viewer.Browser()->source().path(), QUrl::fromLocalFile(page).path());
}

void TestHelpViewer::opensBesideItsWindow() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString page = TopicPage(temp);
    QWidget main;
    main.setGeometry(40, 40, 300, 200);
    main.show();
    // The viewer is placed by the frame of this window, which is settled only once the window is
    // on screen, so it has to be shown before the viewer opens.
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto* viewer = new THelpViewer(&main);
    // The main window ends at x = 340, so a viewer 300 wide fits to its right on a screen of 640
    // pixels plus the frames.
    viewer->resize(300, 200);
    QVERIFY(viewer->ShowTopic(page, 60));
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    // Beside, not over: the main window stays in view.
    QVERIFY2(!viewer->frameGeometry().intersects(main.frameGeometry()),
             qPrintable(QString("%1,%2").arg(viewer->x()).arg(viewer->y())));
    // y() counts from the top of the viewer's frame, so it is compared with the frame of the main
    // window and not with its inner area.
    QCOMPARE(viewer->y(), main.frameGeometry().top());
}

QTEST_MAIN(TestHelpViewer)
#include "test_help_viewer.moc"
