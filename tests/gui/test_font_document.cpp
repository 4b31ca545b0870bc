// The font document: a failed load leaves the current font, its settings and its file names as
// they were and says why; a load replaces the font, keeps the lettering settings it does not
// select and starts the document afresh; edits go through it and are announced.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include "FontDocument.h"
#include "GuiFixtures.h"

// Runs TFontDocument on small fonts written to a temporary folder and checks its engine, file
// names, undo stack and signals after loads and edits. Both fonts are written before the first
// test and later only read, so the tests can run alone or in any order. Each test builds its own
// document and creates its signal spies after the set-up steps whose signals must not count. Font
// states are compared as whole copies, drawings as the lettering an engine produces.
class TestFontDocument : public QObject {
    Q_OBJECT

private:
    // The folder lives as long as the test object and is removed with it, so files written by one
    // test are still there for the next.
    QTemporaryDir FDir;
    QString Path(const QString& name) const { return FDir.path() + u'/' + name; }

private slots:
    // Qt Test runs this slot once, before the others. The two fonts differ in height, 6 and 3, so
    // the height alone tells which of them a document holds.
    void initTestCase() {
        WriteFile(Path(QStringLiteral("six.flf")), SmallFigfont(6, 5, 0));
        WriteFile(Path(QStringLiteral("three.flf")), SmallFigfont(3, 2, 0));
    }

    // Qt Test calls this slot first and then runs the test of the same name once for each row,
    // which fetches the columns by name.
    void FailedLoadKeepsTheFontAndSaysWhy_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a font")
            << QByteArray("Dear reader,\nnothing here.\n") << QStringLiteral("it is not a font");
        QTest::newRow("height 0") << QByteArray("flf2a$ 0 0 3 0 0\n")
                                  << QStringLiteral("its height is 0");
        QByteArray truncated = SmallFigfont(6, 5, 0);
        // Cuts four bytes after the line that ends the first character: indexOf finds its "@@", 3
        // skips "@@" and the line feed, and 4 keeps a piece of what follows. The header and one
        // character are thus whole, and the font breaks off after them.
        truncated.truncate(truncated.indexOf("@@\n") + 3 + 4);
        QTest::newRow("truncated") << truncated << QStringLiteral("it is truncated or damaged");
        QTest::newRow("no character")
            << QByteArray("flf2a$ 6 5 3 0 0\n") << QStringLiteral("it holds no character");
        // The first four bytes are the signature of a zip entry, so the data is taken for an
        // archive and the reason speaks of the zip, not of a font. The blank after \x04 also ends
        // the hex escape.
        QTest::newRow("damaged zip") << QByteArray("PK\x03\x04 broken archive")
                                     << QStringLiteral("the zip archive is damaged");
    }
    void FailedLoadKeepsTheFontAndSaysWhy() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        TFontDocument document;
        QVERIFY(document.LoadFont(Path(QStringLiteral("six.flf"))));
        // The spring, the editor file name and the added character give the document state that a
        // fresh one lacks, so a failed load that reset any of it would show.
        lettering::TLetteringSettings settings = document.Engine().LetteringSettings();
        settings.HorizontalSpring = 3;
        document.SetLetteringSettings(settings);
        document.SetEditorFileName(QStringLiteral("/somewhere/mine.xml"));
        QVERIFY(document.AddCharacter(300));
        // Created after the good load, so that load's own signal is not counted and 0 is the right
        // count below.
        QSignalSpy replaced(&document, &TFontDocument::FontReplaced);

        const QString bad = Path(QStringLiteral("bad.flf"));
        WriteFile(bad, bytes);
        QString why;
        QVERIFY(!document.LoadFont(bad, &why));
        QCOMPARE(why, reason);
        QVERIFY(document.Engine().FontLoaded());
        QCOMPARE(document.Engine().FFontValues.Height, 6);
        QCOMPARE(document.Engine().HorizontalSpring, 3);
        QCOMPARE(document.FontFileName(), Path(QStringLiteral("six.flf")));
        QCOMPARE(document.EditorFileName(), QStringLiteral("/somewhere/mine.xml"));
        QVERIFY(document.IsModified());
        QCOMPARE(replaced.count(), 0);
        // A second document with the untouched six.flf serves as the yardstick for the drawings.
        // The added code 300 does not occur in "Ab", so it cannot make the two differ.
        TFontDocument reference;
        QVERIFY(reference.LoadFont(Path(QStringLiteral("six.flf"))));
        QVERIFY(LetteredBy(document.Engine(), U"Ab") == LetteredBy(reference.Engine(), U"Ab"));
    }

    void MissingFileSaysItCannotBeRead() {
        TFontDocument document;
        QString why;
        QVERIFY(!document.LoadFont(Path(QStringLiteral("none.flf")), &why));
        QCOMPARE(why, QStringLiteral("the file cannot be read"));
        QVERIFY(!document.Engine().FontLoaded());
    }

    void LoadStartsTheDocumentAfresh() {
        TFontDocument document;
        // The settings are changed before any font is loaded, so the values checked at the end
        // have outlived two loads, not one.
        lettering::TLetteringSettings settings = document.Engine().LetteringSettings();
        settings.HorizontalSpring = -2;
        document.SetLetteringSettings(settings);
        document.SetLetterize(false);
        QVERIFY(document.LoadFont(Path(QStringLiteral("six.flf"))));
        document.SetEditorFileName(QStringLiteral("/somewhere/mine.xml"));
        QVERIFY(document.AddCharacter(300));
        // An empty command is enough to fill the stack, which takes ownership of it.
        document.UndoStack()->push(new QUndoCommand(QStringLiteral("edit")));
        QVERIFY(document.IsModified());

        // From here one load is watched: it must announce the font once and the change from
        // modified to unmodified once.
        QSignalSpy replaced(&document, &TFontDocument::FontReplaced);
        QSignalSpy modified(&document, &TFontDocument::ModifiedChanged);
        QVERIFY(document.LoadFont(Path(QStringLiteral("three.flf"))));
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(modified.count(), 1);
        QVERIFY(!document.IsModified());
        QCOMPARE(document.UndoStack()->count(), 0);
        QCOMPARE(document.EditorFileName(), QStringLiteral("Untitled"));
        QCOMPARE(document.FontFileName(), Path(QStringLiteral("three.flf")));
        QCOMPARE(document.Engine().FFontValues.Height, 3);
        QVERIFY(!document.Engine().CharacterExists(300));
        QCOMPARE(document.Engine().HorizontalSpring, -2);
        QVERIFY(!document.Engine().Letterize());
    }

    // Each edit of the font is one step, announced by its own signal; undoing and redoing it
    // brings the font back exactly and announces it again; "modified" follows the saved step.
    void EditsAreStepsThatUndoExactly() {
        TFontDocument document;
        QVERIFY(document.LoadFont(Path(QStringLiteral("three.flf"))));
        QUndoStack& steps = *document.UndoStack();
        QSignalSpy changed(&document, &TFontDocument::CharacterChanged);
        QSignalSpy added(&document, &TFontDocument::CharacterAdded);
        QSignalSpy removed(&document, &TFontDocument::CharacterRemoved);
        QSignalSpy header(&document, &TFontDocument::HeaderChanged);
        QSignalSpy replaced(&document, &TFontDocument::FontReplaced);
        QSignalSpy modified(&document, &TFontDocument::ModifiedChanged);
        const lettering::TFontState loaded = document.Engine().FontState();
        // Compares the font part by part with the document's present state, the texts with their
        // end marks and the codes included, so a character moved to another slot counts as a
        // difference.
        const auto sameAs = [&document](const lettering::TFontState& state) {
            const lettering::TFontState now = document.Engine().FontState();
            return now.Values == state.Values && now.Comments == state.Comments &&
                   now.CharTexts == state.CharTexts && now.CharCodes == state.CharCodes &&
                   now.CharCount == state.CharCount;
        };

        // A character's rows; the same rows again make no step.
        document.SetCharacterText(U'A', U"1\r\n2\r\n3", QStringLiteral("Paint"));
        // The rows were given without end marks; the document adds one "@" to each and a second
        // one to the last row.
        QVERIFY(document.Engine().GetCharacterText(U'A') == U"1@\r\n2@\r\n3@@");
        document.SetCharacterText(U'A', U"1\r\n2\r\n3", QStringLiteral("Paint"));
        QCOMPARE(steps.count(), 1);
        QCOMPARE(steps.undoText(), QStringLiteral("Paint A"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), int{U'A'});
        QVERIFY(document.IsModified());
        QCOMPARE(modified.count(), 1);

        // Steps of one stroke make one step; another stroke or character makes its own.
        document.SetCharacterText(U'B', U"x", QStringLiteral("Paint"), 7);
        document.SetCharacterText(U'B', U"xy", QStringLiteral("Paint"), 7);
        document.SetCharacterText(U'B', U"xyz", QStringLiteral("Paint"), 7);
        document.SetCharacterText(U'C', U"c", QStringLiteral("Paint"), 7);
        document.SetCharacterText(U'C', U"cc", QStringLiteral("Paint"), 8);
        // One step for A, one for the three B calls of stroke 7, one for C in stroke 7 and one for
        // C in stroke 8 make 4. A merge needs both the same character and the same stroke.
        QCOMPARE(steps.count(), 4);

        // Refused edits make no step.
        QVERIFY(!document.AddCharacter(U'A'));
        QVERIFY(!document.DeleteCharacter(U'A'));  // required
        QVERIFY(!document.DeleteCharacter(501));   // not in the font
        QCOMPARE(steps.count(), 4);
        QVERIFY(document.AddCharacter(500));
        QCOMPARE(added.count(), 1);
        QVERIFY(document.DeleteCharacter(500));
        QCOMPARE(removed.count(), 1);
        lettering::TFontValues values = document.Engine().FFontValues;
        values.Author = U"me";
        values.CharDelimiter = U"#";
        document.SetProperties(values, U"one\r\ntwo");
        QCOMPARE(header.count(), 1);
        // A new end mark is part of the header, yet it also rewrites the stored characters, which
        // carry the mark in their text.
        QVERIFY(document.Engine().GetCharacterText(U'A') == U"1#\r\n2#\r\n3##");
        document.SetProperties(values, U"one\r\ntwo");
        document.ChangeFontHeight(5);
        document.ChangeFontHeight(5);
        QCOMPARE(document.Engine().FFontValues.Height, 5);
        // A height change is announced as a replaced font, since it touches all characters at
        // once; the repeated call announces nothing.
        QCOMPARE(replaced.count(), 1);
        // The 4 steps so far, then adding 500, deleting 500, the properties and the height make 8.
        // The second calls with equal properties and equal height add none.
        QCOMPARE(steps.count(), 8);
        QCOMPARE(steps.undoText(), QStringLiteral("Height 5"));
        const lettering::TFontState edited = document.Engine().FontState();

        // All the way back, announced step by step, and forward again.
        changed.clear();
        added.clear();
        removed.clear();
        while (steps.canUndo()) steps.undo();
        QVERIFY(sameAs(loaded));
        QVERIFY(!document.IsModified());
        // The four character steps are A, B and the two for C; the merged B step is announced once
        // although three calls made it.
        QCOMPARE(changed.count(), 4);
        QCOMPARE(added.count(), 1);    // the deleted character back
        QCOMPARE(removed.count(), 1);  // the added one gone
        while (steps.canRedo()) steps.redo();
        QVERIFY(sameAs(edited));
        QVERIFY(document.IsModified());

        // Saving makes the font the saved one; a step after it and back again leaves it so.
        document.SaveFont(Path(QStringLiteral("saved.xml")));
        QVERIFY(!document.IsModified());
        QVERIFY(document.AddCharacter(600));
        QVERIFY(document.IsModified());
        steps.undo();
        QVERIFY(!document.IsModified());
        // This goes one step below the saved one, to the font before its height change, which
        // differs from the file and so counts as modified.
        steps.undo();
        QVERIFY(document.IsModified());
    }

    // A run's snapshot stays as it was whatever changes after it; runs between two changes share
    // one.
    void SnapshotIsImmutable() {
        TFontDocument document;
        QVERIFY(document.LoadFont(Path(QStringLiteral("three.flf"))));
        const auto first = document.Snapshot();
        // With no change in between, the second call must hand out the same object, not an equal
        // copy.
        QCOMPARE(document.Snapshot().get(), first.get());
        const lettering::Text before = LetteredBy(*first, U"AB");
        document.SetCharacterText(U'A', U"z\r\nz\r\nz", QStringLiteral("Paint"));
        lettering::TLetteringSettings settings = document.Engine().LetteringSettings();
        settings.RightToLeft = !settings.RightToLeft;
        document.SetLetteringSettings(settings);
        QVERIFY(LetteredBy(*first, U"AB") == before);
        const auto second = document.Snapshot();
        // The first snapshot is still held here, so its address cannot be used again and different
        // pointers do mean different objects.
        QVERIFY(second.get() != first.get());
        QVERIFY(LetteredBy(*second, U"AB") == LetteredBy(document.Engine(), U"AB"));
        QVERIFY(LetteredBy(*second, U"AB") != before);
    }
};

// The include after this brings in the generated meta-object code, needed because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_MAIN(TestFontDocument)
#include "test_font_document.moc"
