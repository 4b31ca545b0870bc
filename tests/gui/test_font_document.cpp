// The font document: a failed load leaves the current font, its settings and its file names as
// they were and says why; a load replaces the font, keeps the lettering settings it does not
// select and starts the document afresh; edits go through it and are announced.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include "FontDocument.h"
#include "GuiFixtures.h"

class TestFontDocument : public QObject {
    Q_OBJECT

private:
    QTemporaryDir FDir;
    QString Path(const QString& name) const { return FDir.path() + u'/' + name; }

private slots:
    void initTestCase() {
        WriteFile(Path(QStringLiteral("six.flf")), SmallFigfont(6, 5, 0));
        WriteFile(Path(QStringLiteral("three.flf")), SmallFigfont(3, 2, 0));
    }

    void FailedLoadKeepsTheFontAndSaysWhy_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a font")
            << QByteArray("Dear reader,\nnothing here.\n") << QStringLiteral("it is not a font");
        QTest::newRow("height 0") << QByteArray("flf2a$ 0 0 3 0 0\n")
                                  << QStringLiteral("its height is 0");
        QByteArray truncated = SmallFigfont(6, 5, 0);
        truncated.truncate(truncated.indexOf("@@\n") + 3 + 4);
        QTest::newRow("truncated") << truncated << QStringLiteral("it is truncated or damaged");
        QTest::newRow("no character")
            << QByteArray("flf2a$ 6 5 3 0 0\n") << QStringLiteral("it holds no character");
        QTest::newRow("damaged zip") << QByteArray("PK\x03\x04 broken archive")
                                     << QStringLiteral("the zip archive is damaged");
    }
    void FailedLoadKeepsTheFontAndSaysWhy() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        TFontDocument document;
        QVERIFY(document.LoadFont(Path(QStringLiteral("six.flf"))));
        document.Engine().HorizontalSpring = 3;
        document.SetEditorFileName(QStringLiteral("/somewhere/mine.xml"));
        document.SetModified(true);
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
        TFontDocument reference;
        QVERIFY(reference.LoadFont(Path(QStringLiteral("six.flf"))));
        QVERIFY(document.Engine().LetterText(U"Ab", false) ==
                reference.Engine().LetterText(U"Ab", false));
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
        document.Engine().HorizontalSpring = -2;
        document.Engine().SetLetterize(false);
        QVERIFY(document.LoadFont(Path(QStringLiteral("six.flf"))));
        document.SetEditorFileName(QStringLiteral("/somewhere/mine.xml"));
        QVERIFY(document.AddCharacter(300));
        document.UndoStack()->push(new QUndoCommand(QStringLiteral("edit")));
        QVERIFY(document.IsModified());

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

    void EditsAreAnnounced() {
        TFontDocument document;
        QVERIFY(document.LoadFont(Path(QStringLiteral("three.flf"))));
        QSignalSpy changed(&document, &TFontDocument::CharacterChanged);
        QSignalSpy characters(&document, &TFontDocument::CharactersChanged);
        QSignalSpy modified(&document, &TFontDocument::ModifiedChanged);

        document.SetCharacterText(U'A', U"1\r\n2\r\n3");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), int{U'A'});
        QVERIFY(document.Engine().GetCharacterText(U'A') == U"1@\r\n2@\r\n3@@");
        QCOMPARE(modified.count(), 1);

        QVERIFY(!document.AddCharacter(U'A'));
        QVERIFY(!document.DeleteCharacter(U'A'));  // required
        QCOMPARE(characters.count(), 0);
        QVERIFY(document.AddCharacter(500));
        QVERIFY(document.DeleteCharacter(500));
        QCOMPARE(characters.count(), 2);
        QCOMPARE(modified.count(), 1);  // already modified

        document.SetModified(false);
        QCOMPARE(modified.count(), 2);
        QCOMPARE(modified.at(1).at(0).toBool(), false);
    }
};

QTEST_MAIN(TestFontDocument)
#include "test_font_document.moc"
