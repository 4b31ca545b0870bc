// The colour group of the "Text settings" tab in every shipped language: the status bar's colour
// note, the names of the gradient's directions and the closed lists showing their items whole.
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>

#include "GuiFixtures.h"

namespace {

QString ShippedFile(const QString& code) {
    return BuildProgramFolder() + QStringLiteral("language/lang_") + code + QStringLiteral(".lng");
}

// The value of a key in a shipped language file.
QString ShippedText(const QString& code, const QString& key) {
    for (const QString& fileLine : ReadTextFileLines(ShippedFile(code))) {
        const QString line = TrimLine(fileLine);
        if (IsKeyLine(key, line)) return GetLineValue(line);
    }
    return QString();
}

// How many pixels the closed combo box lacks to draw text whole in its field, as its style lays
// the field out; 0 when the text fits.
int MissingWidth(const QComboBox* combo, const QString& text) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = true;
    option.currentText = text;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    return std::max(0, combo->fontMetrics().horizontalAdvance(text) - field.width());
}

}  // namespace

class TestColourGroup : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTestHome> FHome;
    std::unique_ptr<TBoxRecorder> FBoxes;
    std::unique_ptr<TDialogScript> FDialogs;

    std::unique_ptr<TMain> Start() {
        FHome = std::make_unique<TTestHome>();
        FBoxes = std::make_unique<TBoxRecorder>(*FHome);
        FDialogs = std::make_unique<TDialogScript>(*FHome);
        WriteFile(FHome->FontsFolder() + QStringLiteral("font.flf"), SmallFigfont(3, 2, 1));
        return StartMain(*FHome);
    }

    // "Preferences" > "Language", as the user picks a shipped file.
    void ChooseLanguage(TMain& window, const QString& code) {
        FDialogs->Choose(ShippedFile(code), 4);
        Action(&window, "MenuLanguage")->trigger();
        QCOMPARE(window.LanguageCode(), code);
    }

private slots:
    void cleanup() {
        FDialogs.reset();
        FBoxes.reset();
        FHome.reset();
    }

    // The note of the colours in the status bar is in the language chosen last, while they are on,
    // and goes when they go off.
    void ColourNoteFollowsTheLanguage() {
        auto window = Start();
        QVERIFY(window);
        auto* colorize = Control<QCheckBox>(window.get(), "CBColorizeText");
        QVERIFY(window->StatusPanel(1).isEmpty());
        colorize->click();
        QCOMPARE(window->StatusPanel(1), QStringLiteral("Color on"));
        for (const QString code : {"fr", "de", "es", "en", "fr"}) {
            ChooseLanguage(*window, code);
            QCOMPARE(window->StatusPanel(1), ShippedText(code, QStringLiteral("FColorOn")));
        }
        QVERIFY(window->StatusPanel(1) != QStringLiteral("Color on"));
        colorize->click();
        QVERIFY(window->StatusPanel(1).isEmpty());
        // With the colours off, a language change leaves the panel empty.
        ChooseLanguage(*window, "de");
        QVERIFY(window->StatusPanel(1).isEmpty());
    }

    void DirectionsAreNamedForTheirWay_data() {
        QTest::addColumn<QString>("language");
        // A word that only the horizontal direction's name holds, and one only the vertical's.
        QTest::addColumn<QString>("across");
        QTest::addColumn<QString>("down");
        const char* const rows[][3] = {{"en", "columns", "Down"},
                                       {"fr", "orizontal", "ertical"},
                                       {"es", "orizontal", "ertical"},
                                       {"de", "Spalten", "Zeilen"}};
        for (const auto& row : rows) {
            QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1])
                                  << QString::fromLatin1(row[2]);
        }
    }

    void DirectionsAreNamedForTheirWay() {
        QFETCH(QString, language);
        QFETCH(QString, across);
        QFETCH(QString, down);
        auto window = Start();
        QVERIFY(window);
        ChooseLanguage(*window, language);
        auto* directions = Control<QComboBox>(window.get(), "ComboGradientDirection");
        QCOMPARE(directions->count(), 2);
        const QString horizontal = directions->itemText(0);
        const QString vertical = directions->itemText(1);
        QVERIFY2(horizontal.contains(across) && !horizontal.contains(down), qPrintable(horizontal));
        QVERIFY2(vertical.contains(down) && !vertical.contains(across), qPrintable(vertical));
    }

    void ClosedListsShowTheirItemsWhole_data() {
        QTest::addColumn<QString>("language");
        for (const char* code : {"en", "fr", "de", "es"}) QTest::newRow(code) << code;
    }

    // In every language and with the window at its first size, the closed style and direction
    // lists are wide enough for each of their items.
    void ClosedListsShowTheirItemsWhole() {
        QFETCH(QString, language);
        auto window = Start();
        QVERIFY(window);
        ChooseLanguage(*window, language);
        window->resize(677, 537);
        auto* tabs = Control<QTabWidget>(window.get(), "PCControlTop");
        tabs->setCurrentWidget(Control<QWidget>(window.get(), "TBTextSettings"));
        for (const char* name : {"ComboGradientStyle", "ComboGradientDirection"}) {
            auto* list = Control<QComboBox>(window.get(), name);
            QTRY_VERIFY(list->isVisible());
            for (int i = 0; i < list->count(); ++i) {
                const QString item = list->itemText(i);
                QVERIFY2(MissingWidth(list, item) == 0,
                         qPrintable(QStringLiteral("%1: %2 lacks %3 pixels")
                                        .arg(name, item)
                                        .arg(MissingWidth(list, item))));
            }
            // The group stays inside the tab.
            const QWidget* group = Control<QWidget>(window.get(), "GBColors");
            QVERIFY(group->geometry().right() < group->parentWidget()->width());
        }
    }
};

QTEST_MAIN(TestColourGroup)
#include "test_colour_group.moc"
