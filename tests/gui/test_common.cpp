// The shared routines: folders, language, Key=Value lines, message boxes and message texts.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "WindowContext.h"
#include "CallbackChecks.h"
#include "Common.h"
#include "MessageBoxRecorder.h"

// Exercises the shared routines slot by slot under Qt Test: parsing of lines, mapping of locales,
// folders, default texts, byte substitution and message boxes. A slot with a _data partner runs
// once for each row its partner adds and fetches the columns by name. The box tests build a fresh
// TAppContext and attach a MessageBoxRecorder, which answers with a preset button and keeps the
// title, icon, text and captions of each box. The last slot attaches none and answers a real modal
// box from a timer.
class TestCommon : public QObject {
    Q_OBJECT

private slots:
    void isKeyLine_data();
    void isKeyLine();
    void getLineValue_data();
    void getLineValue();
    void languageOfLocale_data();
    void languageOfLocale();
    void languageCodeOfEveryName();
    void programFolder();
    void documentsFolder();
    void forceFolderExistingAndNew();
    void forceFolderMissingParent();
    void messageTextDefaults();
    void unscrambleText();
    void noticeKinds_data();
    void noticeKinds();
    void unknownKindShowsNothing();
    void askYesNo();
    void confirmOverwrite();
    void realBoxRunsModally();
};

// The rows fix the rule that the part before the first equals sign must equal the key exactly.
// Letter case and blanks count, so "Language =fr" does not match "Language", and a line without a
// sign matches no key.
void TestCommon::isKeyLine_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("expected");
    QTest::newRow("exact") << "Language"
                           << "Language=fr" << true;
    QTest::newRow("other case") << "Language"
                                << "language=fr" << false;
    QTest::newRow("blank before sign") << "Language"
                                       << "Language =fr" << false;
    QTest::newRow("blank before key") << "Language"
                                      << " Language=fr" << false;
    QTest::newRow("empty key part") << "Rns"
                                    << "=3" << false;
    QTest::newRow("no sign") << "Rns"
                             << "Rns" << false;
    QTest::newRow("section header") << "Files"
                                    << "[Files]" << false;
    // Only the first sign splits the line: "a=b=c" has the key "a" and keeps the second sign in
    // its value.
    QTest::newRow("first sign counts") << "a"
                                       << "a=b=c" << true;
    // "Rnsx=1" begins with the key, so a comparison that stopped after the key's three characters
    // would accept it.
    QTest::newRow("longer key") << "Rns"
                                << "Rnsx=1" << false;
    QTest::newRow("empty value") << "Rns"
                                 << "Rns=" << true;
}

void TestCommon::isKeyLine() {
    QFETCH(QString, key);
    QFETCH(QString, line);
    QFETCH(bool, expected);
    QCOMPARE(IsKeyLine(key, line), expected);
}

// The value is everything after the first sign, unchanged. A line without a sign gives the same
// empty string as "Rns=", so a caller that must tell the two apart needs IsKeyLine.
void TestCommon::getLineValue_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty value") << "Rns="
                                 << "";
    QTest::newRow("no sign") << "[Files]"
                             << "";
    QTest::newRow("second sign kept") << "a==b"
                                      << "=b";
    // Blanks on both sides of the value survive; trimming them would change captions that carry
    // their own padding.
    QTest::newRow("blanks kept") << "ButtonAddChar=  Ajouter "
                                 << "  Ajouter ";
    QTest::newRow("path with sign") << "WallpaperFile=/x/a=b.jpg"
                                    << "/x/a=b.jpg";
}

void TestCommon::getLineValue() {
    QFETCH(QString, line);
    QFETCH(QString, expected);
    QCOMPARE(GetLineValue(line), expected);
}

// The language alone decides, not the country: fr_CA gives French as any other French locale
// would. A language without an entry falls back to English and "en", and so does the C locale.
void TestCommon::languageOfLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::newRow("US English") << "en_US"
                                << "English"
                                << "en";
    QTest::newRow("Canadian French") << "fr_CA"
                                     << "French"
                                     << "fr";
    QTest::newRow("Mexican Spanish") << "es_MX"
                                     << "Spanish"
                                     << "es";
    QTest::newRow("Swiss German") << "de_CH"
                                  << "German"
                                  << "de";
    QTest::newRow("Taiwan Chinese") << "zh_TW"
                                    << "Chinese"
                                    << "zh";
    QTest::newRow("Brazilian Portuguese") << "pt_BR"
                                          << "Portuguese"
                                          << "pt";
    QTest::newRow("Hebrew") << "he_IL"
                            << "Hebrew"
                            << "he";
    QTest::newRow("Ukrainian") << "uk_UA"
                               << "Ukrainian"
                               << "uk";
    QTest::newRow("Basque") << "eu_ES"
                            << "Basque"
                            << "eu";
    // A lookup by country would turn br_FR into French; this row catches that.
    QTest::newRow("Breton") << "br_FR"
                            << "Breton"
                            << "br";
    QTest::newRow("Arabic, no row") << "ar_SA"
                                    << "English"
                                    << "en";
    QTest::newRow("Dutch, no row") << "nl_NL"
                                   << "English"
                                   << "en";
    QTest::newRow("C locale") << "C"
                              << "English"
                              << "en";
}

// Chains the two lookups, locale to English name and name to code. The second takes the name just
// found, so the pair is tested as it is used together.
void TestCommon::languageOfLocale() {
    QFETCH(QString, locale);
    QFETCH(QString, name);
    QFETCH(QString, code);
    const QString found = LanguageNameOfLocale(QLocale(locale));
    QCOMPARE(found, name);
    QCOMPARE(LanguageCodeOfName(found), code);
}

// Covers the names the locale rows do not reach, such as Corsican, Italian, Japanese and Russian.
void TestCommon::languageCodeOfEveryName() {
    const QList<std::pair<QString, QString>> rows{
        {"Basque", "eu"},  {"Breton", "br"},    {"Chinese", "zh"},    {"Corsican", "co"},
        {"English", "en"}, {"French", "fr"},    {"German", "de"},     {"Hebrew", "he"},
        {"Italian", "it"}, {"Japanese", "ja"},  {"Portuguese", "pt"}, {"Russian", "ru"},
        {"Spanish", "es"}, {"Ukrainian", "uk"},
    };
    for (const auto& [name, code] : rows) QCOMPARE(LanguageCodeOfName(name), code);
    // Names are matched with their case: "french" is no known name and gets the fallback "en", not
    // "fr".
    QCOMPARE(LanguageCodeOfName("french"), QString("en"));
    // The system language differs from machine to machine, so only the agreement of the two
    // functions can be checked.
    QCOMPARE(GetSystemLanguageCode(), LanguageCodeOfName(GetSystemLanguageName()));
}

// The folder comes with a closing slash, which applicationDirPath() does not give, so a file name
// can be appended directly.
void TestCommon::programFolder() {
    QCOMPARE(ExecutableFolder(), QCoreApplication::applicationDirPath() + "/");
}

// Runs the search against a temporary home, so the real account's folders are neither read nor
// created.
void TestCommon::documentsFolder() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Environment variables belong to the whole process, so both values are kept here and put back
    // at the end for the slots that follow.
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // Without this variable the settings folder is $HOME/.config, where user-dirs.dirs is written
    // below. A value inherited from the session would lead the search elsewhere.
    qunsetenv("XDG_CONFIG_HOME");

    // A fresh account without the folder: it is made, as the data folder goes inside it.
    QCOMPARE(FindDocumentsFolder(), home.path() + "/Documents");
    QVERIFY(QFileInfo(home.path() + "/Documents").isDir());

    // The XDG user folder setting is followed.
    QVERIFY(QDir(home.path()).mkpath(".config"));
    QFile dirs(home.path() + "/.config/user-dirs.dirs");
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Papiers\"\n");
    // Closing flushes the line to disk; until then a second reader of the file could find it
    // empty.
    dirs.close();
    QCOMPARE(FindDocumentsFolder(), home.path() + "/Papiers");

    qputenv("HOME", savedHome);
    // qgetenv gives a null array for a variable that was not set, as opposed to one set to
    // nothing, so in that case it stays unset.
    if (!savedConfig.isNull()) qputenv("XDG_CONFIG_HOME", savedConfig);
}

// An existing folder is accepted and left as it is, and a single missing level is created whether
// or not the path ends in a slash.
void TestCommon::forceFolderExistingAndNew() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // The marker would vanish if the folder were removed and made anew, so its survival shows that
    // the contents are untouched.
    const QString marker = temp.path() + "/keep.txt";
    QFile file(marker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    ForceFolder(temp.path() + "/", TMessageTexts().SCannotCreateDir);
    QVERIFY(QFile::exists(marker));

    for (const QString& name : {QString("data/"), QString("fonts")}) {
        const QString path = temp.path() + "/" + name;
        ForceFolder(path, TMessageTexts().SCannotCreateDir);
        QVERIFY2(QFileInfo(path).isDir(), qPrintable(path));
    }
}

// ForceFolder creates the last level only: with "missing" absent, "missing/child/" raises
// EShellError. The %s of the given text is replaced by the path as it was passed, closing slash
// included.
void TestCommon::forceFolderMissingParent() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString path = temp.path() + "/missing/child/";
    try {
        ForceFolder(path, "Impossible de créer le dossier %s !");
        QFAIL("no error for a folder whose parent is missing");
    } catch (const EShellError& error) {
        QCOMPARE(error.Message(), "Impossible de créer le dossier " + path + " !");
    }
    // The failed call must not leave the parent behind as half of the work.
    QVERIFY(!QFileInfo::exists(temp.path() + "/missing"));

    // A file in the way is no folder either.
    const QString blocker = temp.path() + "/file";
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    try {
        // The closing slash asks for the file as if it were a folder, so an existing name alone
        // must not count as success.
        ForceFolder(blocker + "/", TMessageTexts().SCannotCreateDir);
        QFAIL("no error for a path that names a file");
    } catch (const EShellError& error) {
        QVERIFY(error.Message().contains(blocker));
    }
}

// The table pairs a pointer to each text member with its wording, so the same rows can check a new
// object, overwrite every listed text and check again after Reset.
void TestCommon::messageTextDefaults() {
    const QList<std::pair<QString TMessageTexts::*, QString>> defaults{
        {&TMessageTexts::FUnexpectedError, "Unexpected error."},
        {&TMessageTexts::FLoadFontFirst, "Load a font first."},
        {&TMessageTexts::FBadInput, "Bad input."},
        {&TMessageTexts::FImpossibleToAddChar, "Impossible to add (character already exists)."},
        {&TMessageTexts::FBadInputOrCode, "Bad input, or code out of limit."},
        {&TMessageTexts::FCharImpossibleToDelete,
         "Impossible to delete (character absolutely required)."},
        {&TMessageTexts::FSuccess, "Process completed sucessfully."},
        {&TMessageTexts::FCharExists, " exists in the font."},
        {&TMessageTexts::FCharNotExists, " doesn't exists in the font."},
        {&TMessageTexts::FModifyHeightChars,
         "This will modify the height of ALL characters. Continue ?"},
        {&TMessageTexts::FFontAlreadyXml, "Font already in xml format."},
        {&TMessageTexts::FLetteringOn, "Letters on"},
        {&TMessageTexts::FColorOn, "Color on"},
        {&TMessageTexts::CharactersTableCaption, "Characters table"},
        {&TMessageTexts::FontEditorCaption, "Font Editor"},
    };
    // The defaults hold from the start, before any language file.
    TMessageTexts texts;
    for (const auto& [text, wording] : defaults) QCOMPARE(texts.*text, wording);
    // These two texts are left out of the table because Reset treats them differently, as the end
    // of the test shows.
    QCOMPARE(texts.SUntitled, QString());
    QCOMPARE(texts.SCannotCreateDir, QString("Cannot create the folder %s."));

    for (const auto& [text, wording] : defaults) texts.*text = "traduit";
    texts.SCannotCreateDir = "Dossier %s";
    texts.SUntitled = "Sans titre";
    // Reset brings back the listed defaults but keeps SCannotCreateDir and SUntitled: "Dossier %s"
    // and "Sans titre" are still there afterwards.
    texts.Reset();
    for (const auto& [text, wording] : defaults) QCOMPARE(texts.*text, wording);
    QCOMPARE(texts.SCannotCreateDir, QString("Dossier %s"));
    QCOMPARE(texts.SUntitled, QString("Sans titre"));
}

// Learns the substitution by feeding single bytes, builds its inverse from the answers and uses
// that to scramble a text. The table itself need not be repeated here.
void TestCommon::unscrambleText() {
    QCOMPARE(UnscrambleText(QByteArray()), QByteArray());

    // One character gives one, its table entry; no two characters share an entry, so any text can
    // be stored scrambled.
    QByteArray scrambledOf(256, '\0');
    QList<bool> reached(256, false);
    for (int code = 0; code < 256; ++code) {
        const QByteArray single = UnscrambleText(QByteArray(1, static_cast<char>(code)));
        QCOMPARE(single.size(), 1);
        // A plain char may be signed, and a byte above 127 would then give a negative index.
        const auto entry = static_cast<unsigned char>(single[0]);
        // 256 inputs without a repeated result reach all 256 byte values, so the inverse table
        // ends up without gaps.
        QVERIFY2(!reached[entry], qPrintable(QString::number(code)));
        reached[entry] = true;
        scrambledOf[entry] = static_cast<char>(code);
    }
    // The substitutes come out in reverse order.
    QCOMPARE(UnscrambleText("ab"), UnscrambleText("b") + UnscrambleText("a"));

    // Round trip: scrambled by hand, every 8-bit character and a line of text come back.
    QByteArray wanted("Made by the Glyfor Classic developers");
    // The bytes include zero; QByteArray keeps its own length, so a zero byte does not end the
    // text.
    for (int code = 0; code < 256; ++code) wanted += static_cast<char>(code);
    QByteArray scrambled;
    // Prepending makes up for the reversal: "xy" is stored as the substitute of y followed by that
    // of x, and unscrambling turns the order round again.
    for (const char c : wanted) scrambled.prepend(scrambledOf[static_cast<unsigned char>(c)]);
    // Without this check a routine that changed nothing could pass the round trip.
    QVERIFY(scrambled != wanted);
    QCOMPARE(UnscrambleText(scrambled), wanted);
}

// The titles are those of a context to which the test gives no language file. Kind and icon travel
// as int and are converted back where they are used.
void TestCommon::noticeKinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::newRow("information") << 0 << "Information" << int(QMessageBox::Information);
    QTest::newRow("confirmation") << 1 << "Confirmation" << int(QMessageBox::Question);
    QTest::newRow("error") << 2 << "Erreur" << int(QMessageBox::Critical);
    QTest::newRow("warning") << 3 << "Avertissement" << int(QMessageBox::Warning);
}

// The recorder is declared after the context it is built on, so it is destroyed first.
void TestCommon::noticeKinds() {
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(int, icon);
    TAppContext context;
    MessageBoxRecorder boxes(context);
    context.ShowNotice(uint8_t(kind), "Load a font first.");
    QCOMPARE(boxes.Boxes.size(), 1);
    QCOMPARE(boxes.Boxes[0].Title, title);
    QCOMPARE(int(boxes.Boxes[0].Icon), icon);
    QCOMPARE(boxes.Boxes[0].Text, QString("Load a font first."));
    QCOMPARE(boxes.Boxes[0].Buttons, QStringList{"OK"});
}

// Kinds 0 to 3 are known; 4 is the first beyond them and 255 the largest a uint8_t holds. The
// recorder would answer Yes, so the false from AskYesNo shows that the question was never put.
void TestCommon::unknownKindShowsNothing() {
    TAppContext context;
    MessageBoxRecorder boxes(context, QMessageBox::Yes);
    for (const uint8_t kind : {uint8_t(4), uint8_t(255)}) {
        context.ShowNotice(kind, "x");
        QVERIFY(!context.AskYesNo(kind, "x"));
    }
    QVERIFY(boxes.Boxes.isEmpty());
}

// The result follows the button pressed, while the kind sets the title. Answer is read anew for
// each box, so it can be changed between the two calls.
void TestCommon::askYesNo() {
    TAppContext context;
    MessageBoxRecorder boxes(context, QMessageBox::Yes);
    QVERIFY(context.AskYesNo(mkConfirmation, context.Texts.FModifyHeightChars));
    boxes.Answer = QMessageBox::No;
    QVERIFY(!context.AskYesNo(mkWarning, context.Texts.FModifyHeightChars));
    QCOMPARE(boxes.Boxes.size(), 2);
    QCOMPARE(boxes.Boxes[0].Title, QString("Confirmation"));
    QCOMPARE(boxes.Boxes[1].Title, QString("Avertissement"));
    QCOMPARE(boxes.Boxes[0].Text, context.Texts.FModifyHeightChars);
    QCOMPARE(boxes.Boxes[0].Buttons, (QStringList{"&Oui", "&Non"}));
}

// Goes through the three cases: no such file, a file with the answer Cancel, and a file with the
// answer Yes.
void TestCommon::confirmOverwrite() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString name = temp.path() + "/out.rtf";
    TAppContext context;
    MessageBoxRecorder boxes(context, QMessageBox::Cancel);
    // With Cancel preset, true can only come from skipping the question, which is right for a name
    // not in use.
    QVERIFY(context.ConfirmOverwrite(name));
    QVERIFY(boxes.Boxes.isEmpty());
    QVERIFY(!QFile::exists(name));

    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    QVERIFY(!context.ConfirmOverwrite(name));
    boxes.Answer = QMessageBox::Yes;
    QVERIFY(context.ConfirmOverwrite(name));
    QCOMPARE(boxes.Boxes.size(), 2);
    QCOMPARE(boxes.Boxes[0].Title, QString("Confirmation"));
    QCOMPARE(boxes.Boxes[0].Text, name + " existe déjà. Voulez-vous le remplacer ?");
    QCOMPARE(boxes.Boxes[0].Buttons, (QStringList{"&Oui", "Annuler"}));
    // Even after Yes the old contents are there: ConfirmOverwrite asks, and the replacing is left
    // to its caller.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("old"));
}

// Without a recorder the box really runs modally; it is answered here as a user would.
void TestCommon::realBoxRunsModally() {
    const TAppContext context;
    QString seenTitle;
    // The timer must be set before AskYesNo, which blocks until the box closes. It fires inside
    // the box's own event loop, when the box is the active modal widget.
    QTimer::singleShot(0, [&seenTitle] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        CALLBACK_VERIFY(box);
        seenTitle = box->windowTitle();
        // The click ends the modal loop; without it the test would hang in AskYesNo.
        box->button(QMessageBox::No)->click();
    });
    QVERIFY(!context.AskYesNo(mkConfirmation, "Continue ?"));
    QCOMPARE(seenTitle, QString("Confirmation"));

    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        CALLBACK_VERIFY(box);
        // Escape chooses neither button directly, yet the call must return and count as not
        // agreed.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QVERIFY(!context.AskYesNo(mkConfirmation, "Closed with Escape"));
}

QTEST_MAIN(TestCommon)
#include "test_common.moc"
