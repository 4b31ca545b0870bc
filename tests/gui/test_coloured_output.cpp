// The output control showing a document made on another thread, with colours per row, and the
// document's rows and colours through editing, undo and the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QThread>

#include "BldEdit.h"
#include "LetteringJob.h"
#include "OutputDocument.h"

namespace {

// Pixels of the shown output in exactly this colour.
int PixelsOf(TBldEdit& edit, QRgb colour) {
    const QImage image = edit.viewport()->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The mask drops the alpha byte, which qRgb sets to 255, so that red and blue are
            // matched by their colour parts alone.
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++count;
        }
    }
    return count;
}

// Builds the document on a worker thread and hands it to the caller. The lambda holds references
// to this function's locals, which is sound because wait() blocks until the worker has finished;
// it also makes the document's contents visible to this thread without a lock. QThread::create
// leaves the thread object to the caller, and it may be deleted only once it has stopped.
std::unique_ptr<TOutputDocument> BuildOnThread(const QString& text,
                                               const std::vector<TLineColours>& colours) {
    std::unique_ptr<TOutputDocument> document;
    QThread* worker = QThread::create([&] {
        document = std::make_unique<TOutputDocument>(TOutputDocument::FromText(text, colours));
    });
    worker->start();
    worker->wait();
    delete worker;
    return document;
}

// Every row's colours, as the readers of the document take them.
std::vector<TLineColours> AllColours(const TOutputDocument& document) {
    // The result has an entry for every row, empty where a row has no colour, so comparing two
    // results also compares their row counts.
    std::vector<TLineColours> rows;
    for (qsizetype row = 0; row < document.RowCount(); ++row)
        rows.push_back(document.RowColours(row));
    return rows;
}

}  // namespace

class TestColouredOutput : public QObject {
    Q_OBJECT

private slots:
    void ColoursStayWithTheirLines() {
        TBldEdit edit;
        edit.resize(400, 300);
        edit.SetFontSize(14);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        const QRgb red = qRgb(255, 0, 0);
        const QRgb blue = qRgb(0, 0, 255);
        // A run is start column, length and colour: {2, 3, blue} covers columns 2 to 4. In the
        // last row {1, 1, blue} colours column 1 alone, so column 0 there has no colour.
        std::vector<TLineColours> colours = {
            {{0, 2, red}, {2, 3, blue}},
            {},
            {{1, 1, blue}},
        };
        edit.ShowOutputDocument(BuildOnThread(QStringLiteral("#####\n#####\n###"), colours));

        QCOMPARE(edit.PlainText(), QStringLiteral("#####\n#####\n###"));
        QCOMPARE(edit.TextColorAt(0, 0), QColor(red));
        QCOMPARE(edit.TextColorAt(0, 1), QColor(red));
        QCOMPARE(edit.TextColorAt(0, 4), QColor(blue));
        QVERIFY(!edit.TextColorAt(1, 0).isValid());
        QVERIFY(!edit.TextColorAt(2, 0).isValid());
        QCOMPARE(edit.TextColorAt(2, 1), QColor(blue));
        // Row 5 lies past the three rows; asking for it gives an invalid colour.
        QVERIFY(!edit.TextColorAt(5, 0).isValid());
        QCOMPARE(edit.LineColours(), colours);
        QVERIFY(!edit.CanUndo());

        // What is drawn carries the colours too.
        QTRY_VERIFY(PixelsOf(edit, red) > 0);
        QVERIFY(PixelsOf(edit, blue) > 0);

        // A plain text replaces the colours with it.
        edit.ReplaceText(U"plain");
        QVERIFY(edit.LineColours().empty());
        QVERIFY(!edit.TextColorAt(0, 0).isValid());
        QTRY_COMPARE(PixelsOf(edit, red), 0);
    }

    void LinesDrawnLaterGetTheirColoursToo() {
        TBldEdit edit;
        edit.resize(300, 200);
        edit.SetFontSize(14);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        const QRgb green = qRgb(0, 160, 0);
        QStringList lines;
        std::vector<TLineColours> colours;
        for (int i = 0; i < 2000; ++i) {
            lines << QStringLiteral("##########");
            // Rows 1990 to 1999 are green over their full 10 characters, far below what a widget
            // 200 pixels high shows at first.
            colours.push_back(i < 1990 ? TLineColours() : TLineColours{{0, 10, green}});
        }
        edit.ShowOutputDocument(BuildOnThread(lines.join(u'\n'), colours));
        // A check that something is absent would pass at once if polled, so the event loop first
        // gets time to paint.
        QTest::qWait(20);
        QCOMPARE(PixelsOf(edit, green), 0);
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(edit.CursorPosition().Row, 1999);
        QTRY_VERIFY(PixelsOf(edit, green) > 0);
    }

    // Rows keep one byte a character until a wider one comes; the text reads back the same.
    void RowsReadBackAsWritten_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        // An empty text still has one row, an empty one.
        QTest::newRow("empty") << QString() << QStringList{QString()};
        QTest::newRow("final break") << "a\n" << QStringList{"a", ""};
        // CR LF counts as one break and a lone CR as another, giving three rows.
        QTest::newRow("CR LF and CR") << "a\r\nb\rc" << QStringList{"a", "b", "c"};
        QTest::newRow("Latin-1 and wide") << QString::fromUtf8("é\n█▀\n😀x")
                                          << QStringList{QString::fromUtf8("é"),
                                                         QString::fromUtf8("█▀"),
                                                         QString::fromUtf8("😀x")};
    }
    void RowsReadBackAsWritten() {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        const TOutputDocument document = TOutputDocument::FromText(text);
        QCOMPARE(document.RowCount(), rows.size());
        for (qsizetype row = 0; row < rows.size(); ++row) {
            QCOMPARE(document.RowText(row), rows[row]);
            // Lengths are in UTF-16 units, as in QString: the emoji is a surrogate pair, so the
            // last row of the wide text has length 3.
            QCOMPARE(document.RowLength(row), rows[row].size());
        }
        // Breaks read back as a single line feed whatever they were: "a\r\nb\rc" returns as
        // "a\nb\nc".
        QCOMPARE(document.PlainText(), rows.join(u'\n'));
    }

    // An edit keeps the colours of what it leaves and shifts those after it; the new characters
    // have none; undo and redo give back exactly what was there.
    void EditingKeepsTheColoursAround() {
        const QRgb red = qRgb(255, 0, 0);
        const QRgb blue = qRgb(0, 0, 255);
        TBldEdit edit;
        edit.resize(300, 200);
        edit.show();
        edit.ShowOutputDocument(std::make_unique<TOutputDocument>(TOutputDocument::FromText(
            QStringLiteral("abcdef\nghij"), {{{0, 3, red}, {3, 3, blue}}, {{0, 4, red}}})));
        const std::vector<TLineColours> before = AllColours(edit.Document());

        // "cd" of the first row and the break after it become "X\nY".
        edit.MoveCursor({0, 2});
        // With true the selection runs from the earlier position to the new one, here columns 2
        // and 3.
        edit.MoveCursor({0, 4}, true);
        QCOMPARE(edit.SelectedText(), QStringLiteral("cd"));
        QGuiApplication::clipboard()->setText(QStringLiteral("X\nY"));
        edit.paste();
        QCOMPARE(edit.PlainText(), QStringLiteral("abX\nYef\nghij"));
        QCOMPARE(edit.CursorPosition(), (TTextPosition{1, 1}));
        // The red run of "abc" shrinks to the 2 characters of "ab". Of the blue "def", "ef"
        // remains and moves behind the new "Y", so its run starts at column 1 of the second row.
        // The old second row becomes the third with its run unchanged.
        QCOMPARE(AllColours(edit.Document()),
                 (std::vector<TLineColours>{{{0, 2, red}}, {{1, 2, blue}}, {{0, 4, red}}}));

        // Typing, deleting and the keys that select work on the same text.
        edit.setFocus();
        // The cursor stands behind "Y", so "Z" lands there and Backspace removes it again; the two
        // Shift+Right presses then select "ef" for Delete.
        QTest::keyClicks(&edit, QStringLiteral("Z"));
        QCOMPARE(edit.PlainText(), QStringLiteral("abX\nYZef\nghij"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClick(&edit, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&edit, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(edit.SelectedText(), QStringLiteral("ef"));
        QTest::keyClick(&edit, Qt::Key_Delete);
        QCOMPARE(edit.PlainText(), QStringLiteral("abX\nY\nghij"));

        while (edit.CanUndo()) edit.undo();
        QCOMPARE(edit.PlainText(), QStringLiteral("abcdef\nghij"));
        QCOMPARE(AllColours(edit.Document()), before);
        // One redo brings back the whole paste, both the removal of "cd" and the new text with its
        // break, so these form a single step.
        edit.redo();
        QCOMPARE(edit.PlainText(), QStringLiteral("abX\nYef\nghij"));
    }

    // Copy gives the plain text and an HTML block with a span for every run of colour.
    void CopyGivesTextAndColouredHtml() {
        const QRgb red = qRgb(255, 0, 0);
        TBldEdit edit;
        edit.ShowOutputDocument(std::make_unique<TOutputDocument>(
            TOutputDocument::FromText(QStringLiteral("<a>&\nbb"), {{{0, 3, red}}})));
        edit.selectAll();
        edit.copy();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), QStringLiteral("<a>&\nbb"));
        // The run is counted in characters of the text, not of the markup: its 3 characters become
        // the 9 of "&lt;a&gt;", and the ampersand after them is escaped outside the span.
        QVERIFY2(data->html().contains(
                     QStringLiteral("<span style=\"color:#FF0000\">&lt;a&gt;</span>&amp;\nbb</pre>")),
                 qPrintable(data->html()));
    }

    void ACancelledRunGivesNothing() {
        TLetteringJob job;
        job.Engine = std::make_shared<lettering::TBldEngine>();
        job.Source = TLetteringJob::TSource::Picture;
        job.Text = U"a\r\nb";
        TRunControl control;
        // Cancel is set before the run starts. The outcome then has neither a document nor a
        // failure text, which tells a cancelled run from a failed one.
        control.Cancel = true;
        TRunOutcome outcome = job.Run(control);
        QVERIFY(!outcome.Document);
        QVERIFY(outcome.Failure.isEmpty());
        // The same job and control serve again once Cancel is cleared, so a cancelled run must
        // leave the job usable.
        control.Cancel = false;
        outcome = job.Run(control);
        QVERIFY(outcome.Document);
        QCOMPARE(outcome.Document->PlainText(), QStringLiteral("a\nb"));
    }
};

QTEST_MAIN(TestColouredOutput)
#include "test_coloured_output.moc"
