// How the main window looks: the output font families offered and the wallpaper under the labels.
#include <QFontDatabase>
#include <QtTest>

#include "OutputFonts.h"
#include "QtTranslation.h"
#include "Wallpaper.h"

// Checks how output font families are tidied and chosen, how wallpaper is lightened until dark
// text reads on it, and how Qt's own texts are switched between languages. Qt Test runs each
// private slot as a test of its own; one ending in _data only fills the table of rows that the
// slot of the same name then fetches. The slots share no members, and the wallpaper tests build
// their pictures with Striped. Results partly depend on the machine, through its installed fonts
// and Qt translations.
class TestLooks : public QObject {
    Q_OBJECT

private slots:
    void FamiliesAreListedOnce();
    void BestFixedPitchFamily_data();
    void BestFixedPitchFamily();
    void InstalledFamiliesAreFixedPitchAndOnce();
    void LightWallpaperStaysAsItIs();
    void DarkWallpaperIsLightenedForDarkText_data();
    void DarkWallpaperIsLightenedForDarkText();
    void QtTextsFollowTheLanguage();
};

// Only the last bracketed part is dropped, so "Mono [A] [B]" becomes "Mono [A]". Names are then
// compared without case, and the first spelling met is the one kept, in its original place.
void TestLooks::FamiliesAreListedOnce() {
    QCOMPARE(
        UniqueFamilies({"DejaVu Sans Mono [UKWN]", "Courier New", "DejaVu Sans Mono [Bitstream]",
                        "courier new", "Mono [A] [B]", "Liberation Mono"}),
        (QStringList{"DejaVu Sans Mono", "Courier New", "Mono [A]", "Liberation Mono"}));
    QCOMPARE(UniqueFamilies({}), QStringList());
}

void TestLooks::BestFixedPitchFamily_data() {
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("best");
    // The answer is spelled "Courier New" although the list holds it in lower case.
    QTest::newRow("Courier New, any case")
        << QStringList{"DejaVu Sans Mono", "courier new"} << "DejaVu Sans Mono"
        << "Courier New";
    // The system's font is in the list here too, yet Liberation Mono has to win over it.
    QTest::newRow("Courier New's measures first")
        << QStringList{"DejaVu Sans Mono", "Liberation Mono"} << "DejaVu Sans Mono"
        << "Liberation Mono";
    QTest::newRow("well-known family") << QStringList{"Fixed", "DejaVu Sans Mono"} << "Fixed"
                                       << "DejaVu Sans Mono";
    QTest::newRow("system's fixed font") << QStringList{"Terminus", "Hack"} << "Hack"
                                         << "Hack";
    // "Monospace" is not among the families, so the system's choice cannot be used and the first
    // entry is taken.
    QTest::newRow("first family") << QStringList{"Terminus", "Hack"} << "Monospace"
                                  << "Terminus";
    // An empty list gives an empty name, not the system's font.
    QTest::newRow("none") << QStringList{} << "Monospace"
                          << "";
}

void TestLooks::BestFixedPitchFamily() {
    QFETCH(QStringList, families);
    QFETCH(QString, system);
    QFETCH(QString, best);
    // The leading :: is needed: inside the class the plain name finds this slot, which takes no
    // arguments.
    QCOMPARE(::BestFixedPitchFamily(families, system), best);
}

void TestLooks::InstalledFamiliesAreFixedPitchAndOnce() {
    const QStringList families = FixedPitchFamilies();
    QSet<QString> seen;
    for (const QString& family : families) {
        QVERIFY2(!family.contains(u'['), qPrintable(family));
        QVERIFY2(!seen.contains(family.toLower()), qPrintable(family));
        seen.insert(family.toLower());
        QVERIFY2(QFontDatabase::isFixedPitch(family), qPrintable(family));
    }
}

namespace {

QImage Striped(QColor first, QColor second) {
    QImage picture(120, 80, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Stripes are 10 pixels wide and begin with the second colour: x = 0 to 9 gives an
            // even quotient, x = 10 to 19 an odd one.
            picture.setPixelColor(x, y, (x / 10) % 2 ? first : second);
        }
    }
    return picture;
}

}  // namespace

void TestLooks::LightWallpaperStaysAsItIs() {
    const QImage light = Striped(QColor(220, 230, 245), QColor(200, 215, 240));
    QVERIFY(DarkLightness(light) >= ReadableLightness);
    QCOMPARE(ReadableWallpaper(light), light);
    const QImage shipped(QFINDTESTDATA("../../data/program/wallpaper/light_blue.jpg"));
    QVERIFY(!shipped.isNull());
    QCOMPARE(ReadableWallpaper(shipped), shipped);
}

void TestLooks::DarkWallpaperIsLightenedForDarkText_data() {
    QTest::addColumn<QImage>("picture");
    QTest::newRow("dark blue") << Striped(QColor(10, 20, 70), QColor(20, 30, 90));
    QTest::newRow("black and white") << Striped(Qt::black, Qt::white);
    QTest::newRow("mid grey") << Striped(QColor(120, 120, 120), QColor(140, 140, 140));
}

void TestLooks::DarkWallpaperIsLightenedForDarkText() {
    QFETCH(QImage, picture);
    // Guards the row itself: a picture already light enough would prove nothing about lightening.
    QVERIFY(DarkLightness(picture) < ReadableLightness);
    const QImage readable = ReadableWallpaper(picture);
    QCOMPARE(readable.size(), picture.size());
    QVERIFY(DarkLightness(readable) >= ReadableLightness);
    // Only as much as needed: the pattern still shows, and white stays white.
    QVERIFY(DarkLightness(readable) <= ReadableLightness + 3);
    // Columns 0 and 10 lie in neighbouring stripes, so equal colours would mean the pattern was
    // washed out.
    QVERIFY(readable.pixelColor(0, 0) != readable.pixelColor(10, 0));
    // Holds for the black and white row only, where white is the second colour and so fills the
    // left stripe.
    if (picture.pixelColor(0, 0) == Qt::white)
        QCOMPARE(readable.pixelColor(0, 0), QColor(Qt::white));
}

// Qt's own texts (here the text fields' context menu) follow the program's language.
void TestLooks::QtTextsFollowTheLanguage() {
    const QString undo = QStringLiteral("&Undo");
    TQtTranslation translation;
    if (!translation.Load("de")) QSKIP("Qt's German translation is not installed");
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Undo"), QString::fromUtf8("&Rückgängig"));
    QVERIFY(translation.Load("fr"));
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Undo"), "&Annuler");
    // Must follow the French load: the call returns false, yet the French text has to be gone and
    // the source text back.
    QVERIFY(!translation.Load("en"));
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Undo"), undo);
    QVERIFY(!translation.Load("xx"));
    QCOMPARE(QCoreApplication::translate("QLineEdit", "&Undo"), undo);
}

QTEST_MAIN(TestLooks)
#include "test_looks.moc"
