// The session remembered in the settings file: its lines, read back as written.
#include <QtTest>

#include "Common.h"
#include "Session.h"

class TestSession : public QObject {
    Q_OBJECT

private slots:
    void EncodedValuesComeBackAsTheyWere_data();
    void EncodedValuesComeBackAsTheyWere();
    void WrittenLinesReadBack();
    void OtherLinesAreNotSessionLines();
    void BadValuesGiveNothing();
};

void TestSession::EncodedValuesComeBackAsTheyWere_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("plain") << "Hello"
                           << "Hello";
    QTest::newRow("two lines") << "Hello\nworld !"
                               << "Hello\\nworld !";
    QTest::newRow("CR LF") << "a\r\nb"
                           << "a\\r\\nb";
    QTest::newRow("backslashes") << "C:\\n\\x"
                                 << "C:\\\\n\\\\x";
    QTest::newRow("blanks at both ends") << "  x  "
                                         << "  x \\s";
    QTest::newRow("tab at the end") << "x\t"
                                    << "x\\t";
    QTest::newRow("equals signs") << "a=b=c"
                                  << "a=b=c";
    QTest::newRow("accents") << QString::fromUtf8("Grüße à €") << QString::fromUtf8("Grüße à €");
    QTest::newRow("empty") << ""
                           << "";
}

void TestSession::EncodedValuesComeBackAsTheyWere() {
    QFETCH(QString, value);
    QFETCH(QString, encoded);
    QCOMPARE(TSession::Encode(value), encoded);
    QCOMPARE(TSession::Decode(encoded), value);
    // As the settings reader sees the line: trimmed.
    TSession session;
    QVERIFY(session.ReadLine(TrimLine(SessionKey::InputText + u'=' + encoded + "  \r")));
    QCOMPARE(session.Text(SessionKey::InputText), value);
}

void TestSession::WrittenLinesReadBack() {
    TSession written;
    written.SetText(SessionKey::LastFont, "/home/me/fonts/slant.flf");
    written.SetText(SessionKey::InputText, "Hello\nworld !\n");
    written.SetFlag(SessionKey::Kerning, true);
    written.SetFlag(SessionKey::Fitting, false);
    written.SetNumber(SessionKey::HorizontalSpring, -1);
    written.SetNumbers(SessionKey::WindowPlace, {10, -20, 677, 537});
    const QString lines = written.Lines();
    QVERIFY(lines.startsWith("[Session]\r\n"));
    QVERIFY(lines.endsWith("\r\n"));
    // One line per value, in the fixed key order, whatever order they were set in.
    const QStringList parts = lines.split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(parts, (QStringList{"[Session]", "LastFont=/home/me/fonts/slant.flf",
                                 "InputText=Hello\\nworld !\\n", "Kerning=1", "HorizontalSpring=-1",
                                 "Fitting=0", "WindowPlace=10,-20,677,537"}));
    TSession read;
    for (const QString& line : parts) read.ReadLine(TrimLine(line));
    QCOMPARE(read.Lines(), lines);
    QCOMPARE(read.Flag(SessionKey::Kerning), true);
    QCOMPARE(read.Flag(SessionKey::Fitting), false);
    QCOMPARE(read.Number(SessionKey::HorizontalSpring), -1);
    QCOMPARE(read.Numbers(SessionKey::WindowPlace), (QList<int>{10, -20, 677, 537}));
    QCOMPARE(read.Text(SessionKey::OutputFont), std::nullopt);
}

// The settings file's own keys stay its own: no session key is one of them or contains
// WallpaperFile (that key is found anywhere in a line).
void TestSession::OtherLinesAreNotSessionLines() {
    TSession session;
    for (const char* line : {"[Files]", "Language=fr", "WallpaperFile=/w.jpg", "Rns=3",
                             "LastFont =x", "lastfont=x", "; LastFont=x"}) {
        QVERIFY2(!session.ReadLine(QString::fromLatin1(line)), line);
    }
    QVERIFY(session.IsEmpty());
    for (const QString& key : TSession::Keys()) {
        QVERIFY(!key.contains("WallpaperFile"));
        QVERIFY(!IsKeyLine("Language", key + "=x") && !IsKeyLine("Rns", key + "=x"));
    }
    // The last line of a key wins.
    QVERIFY(session.ReadLine("FontKind=Script (2)"));
    QVERIFY(session.ReadLine("FontKind=Shadow (2)"));
    QCOMPARE(session.Text(SessionKey::FontKind), "Shadow (2)");
}

void TestSession::BadValuesGiveNothing() {
    TSession session;
    session.ReadLine("Kerning=yes");
    session.ReadLine("OutputFontSize=twelve");
    session.ReadLine("WindowPlace=1,2,x,4");
    session.ReadLine("WindowPlace=");
    QCOMPARE(session.Flag(SessionKey::Kerning), std::nullopt);
    QCOMPARE(session.Number(SessionKey::OutputFontSize), std::nullopt);
    QCOMPARE(session.Numbers(SessionKey::WindowPlace), std::nullopt);
    QCOMPARE(session.Text(SessionKey::WindowPlace), "");
}

QTEST_MAIN(TestSession)
#include "test_session.moc"
