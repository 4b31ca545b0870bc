// The output control showing a document made on another thread, with colours per line.
#include <QImage>
#include <QTest>
#include <QTextDocument>
#include <QThread>

#include "BldEdit.h"
#include "OutputDocument.h"

namespace {

// Pixels of the shown output in exactly this colour.
int PixelsOf(TBldEdit& edit, QRgb colour) {
    const QImage image = edit.viewport()->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++count;
        }
    }
    return count;
}

std::unique_ptr<QTextDocument> BuildOnThread(const QString& text, std::vector<TLineColours> colours,
                                             QThread* home) {
    std::unique_ptr<QTextDocument> document;
    QThread* worker = QThread::create([&] {
        document = BuildOutputDocument(text, std::move(colours));
        document->moveToThread(home);
    });
    worker->start();
    worker->wait();
    delete worker;
    return document;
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
        std::vector<TLineColours> colours = {
            {{0, 2, red}, {2, 3, blue}},
            {},
            {{1, 1, blue}},
        };
        edit.ShowOutputDocument(
            BuildOnThread(QStringLiteral("#####\n#####\n###"), colours, edit.thread()));

        QCOMPARE(edit.PlainText(), QStringLiteral("#####\n#####\n###"));
        QCOMPARE(edit.TextColorAt(0, 0), QColor(red));
        QCOMPARE(edit.TextColorAt(0, 1), QColor(red));
        QCOMPARE(edit.TextColorAt(0, 4), QColor(blue));
        QVERIFY(!edit.TextColorAt(1, 0).isValid());
        QVERIFY(!edit.TextColorAt(2, 0).isValid());
        QCOMPARE(edit.TextColorAt(2, 1), QColor(blue));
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
        QCOMPARE(PixelsOf(edit, red), 0);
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
            colours.push_back(i < 1990 ? TLineColours() : TLineColours{{0, 10, green}});
        }
        edit.ShowOutputDocument(BuildOutputDocument(lines.join(u'\n'), colours));
        QTest::qWait(20);
        QCOMPARE(PixelsOf(edit, green), 0);
        edit.moveCursor(QTextCursor::End);
        QTRY_VERIFY(PixelsOf(edit, green) > 0);
    }

    void ACancelledBuildGivesNothing() {
        std::atomic<bool> cancel = true;
        QVERIFY(!BuildOutputDocument(QStringLiteral("a\nb"), {}, &cancel));
        cancel = false;
        QVERIFY(BuildOutputDocument(QStringLiteral("a\nb"), {}, &cancel));
    }
};

QTEST_MAIN(TestColouredOutput)
#include "test_coloured_output.moc"
