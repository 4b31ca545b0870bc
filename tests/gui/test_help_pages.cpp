// The help pages describe the whole program: each has a section, by anchor, for every menu item
// and every option of the windows, and the English and French pages have the same sections.
#include <QAbstractSpinBox>
#include <QDialog>
#include <QGroupBox>
#include <QMenuBar>
#include <QRegularExpression>

#include "ColorButton.h"
#include "GuiFixtures.h"

namespace {

QString HelpPage(const QString& code) {
    return BuildProgramFolder() + QStringLiteral("help_glyfor_classic_") + code +
           QStringLiteral(".html");
}

// The names of a page's anchors (<a name="...">).
QSet<QString> Anchors(const QString& fileName) {
    static const QRegularExpression anchor(QStringLiteral("<a\\s+name=\"([^\"]+)\""));
    QSet<QString> names;
    for (const QRegularExpressionMatch& match :
         anchor.globalMatch(QString::fromUtf8(ReadFile(fileName)))) {
        names.insert(match.captured(1));
    }
    return names;
}

// The items of a window's menus, the menus of its menu bar and the top-level commands.
QStringList MenuItems(const QWidget* window) {
    QStringList names;
    for (const QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        if (bar->window() != window) continue;
        for (const QAction* top : bar->actions()) {
            if (!top->menu()) names << top->objectName();
            if (!top->menu()) continue;
            for (const QAction* item : top->menu()->actions()) {
                if (!item->isSeparator()) names << item->objectName();
            }
        }
    }
    return names;
}

// The options of a window: its check boxes, spin boxes, combo boxes, colour buttons and the
// group boxes that switch their part on and off.
QStringList Options(const QWidget* window) {
    QStringList names;
    const auto add = [&](const QWidget* control) {
        if (control->window() == window) names << control->objectName();
    };
    for (const QCheckBox* box : window->findChildren<QCheckBox*>()) add(box);
    for (const QAbstractSpinBox* spin : window->findChildren<QAbstractSpinBox*>()) add(spin);
    for (const QComboBox* combo : window->findChildren<QComboBox*>()) add(combo);
    for (const TColorButton* button : window->findChildren<TColorButton*>()) add(button);
    for (const QGroupBox* group : window->findChildren<QGroupBox*>()) {
        if (group->isCheckable()) add(group);
    }
    return names;
}

}  // namespace

class TestHelpPages : public QObject {
    Q_OBJECT

private slots:
    void PagesNameEveryMenuItemAndOption() {
        TTestHome home;
        TBoxRecorder boxes(home);
        WriteFile(home.FontsFolder() + QStringLiteral("font.flf"), SmallFigfont(3, 2, 1));
        auto window = StartMain(home);
        QVERIFY(window);
        QStringList named = MenuItems(window.get()) + Options(window.get());
        // The tool windows, the page's dialog and the export's.
        for (const char* tool : {"MenuFontEditor", "MenuCharactersTable"}) {
            Action(window.get(), tool)->trigger();
        }
        for (const char* tool : {"FontEditor", "CharactersTable"}) {
            const auto* shown = window->findChild<QWidget*>(QString::fromLatin1(tool));
            QVERIFY2(shown, tool);
            named += MenuItems(shown) + Options(shown);
        }
        home.Context.DialogRunner = [&named](QDialog& dialog) {
            named += Options(&dialog);
            return static_cast<int>(QDialog::Rejected);
        };
        Action(window.get(), "MenuHtmlPage")->trigger();
        Action(window.get(), "MenuExport")->trigger();
        QVERIFY(named.contains(QStringLiteral("ComboHtmlFontFamily")));
        QVERIFY(named.contains(QStringLiteral("ComboExportFormat")));
        QVERIFY(named.contains(QStringLiteral("CBColorizeText")));
        QVERIFY(named.contains(QStringLiteral("MenuFENewFont")));
        QVERIFY(named.contains(QStringLiteral("MenuLettering")));
        for (const QString& name : named) QVERIFY2(!name.isEmpty(), "a control without a name");

        const QSet<QString> english = Anchors(HelpPage(QStringLiteral("en")));
        const QSet<QString> french = Anchors(HelpPage(QStringLiteral("fr")));
        // The topics the windows open the help at.
        for (const char* topic : {"10", "60", "70", "80", "90", "100", "110"}) {
            QVERIFY2(english.contains(QString::fromLatin1(topic)), topic);
        }
        QStringList missing;
        for (const QString& name : named) {
            if (!english.contains(name)) missing << name;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
        QCOMPARE(french, english);
    }

    // What the pages no longer say, since the program does more.
    void PagesAreUpToDate_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("outdated");
        QTest::newRow("en") << "en"
                            << QStringList{"does not letter anything",
                                           "keeps the language and the wallpaper", "Leterring"};
        QTest::newRow("fr") << "fr"
                            << QStringList{"ne lettre rien", "garde la langue et le fond d'écran.",
                                           "Leterring"};
    }

    void PagesAreUpToDate() {
        QFETCH(QString, language);
        QFETCH(QStringList, outdated);
        const QString page = QString::fromUtf8(ReadFile(HelpPage(language))).simplified();
        QVERIFY(!page.isEmpty());
        for (const QString& text : outdated) QVERIFY2(!page.contains(text), qPrintable(text));
        for (const QString& subject : {QStringLiteral("glyfor-letter"), QStringLiteral("HTML"),
                                       QStringLiteral("glyfor.ini")}) {
            QVERIFY2(page.contains(subject), qPrintable(subject));
        }
    }
};

QTEST_MAIN(TestHelpPages)
#include "test_help_pages.moc"
