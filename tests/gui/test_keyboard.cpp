// The keyboard in the windows: the editing keys act on the field that has the focus, and F10
// with the arrows walks the whole menu bar.
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QDialog>
#include <QGroupBox>
#include <QMenuBar>
#include <QSpinBox>

#include "GuiFixtures.h"

namespace {

// The windows whose fields are checked, by the name the program gives them.
const QString MainWindow = QStringLiteral("Main");
const QString FontEditorWindow = QStringLiteral("FontEditor");
const QString HtmlPageWindow = QStringLiteral("HtmlPage");

// Their spin boxes and editable combo boxes, in the order of their names.
const QStringList MainFields = {"CBBigFontFile",    "ComboTextFont",    "SEHorizontalSpring",
                                "SEVerticalSpring", "SpinOutputWidth",  "SpinTextFontSize",
                                "SpinTextFrameWidth"};
const QStringList FontEditorFields = {"CBFontSignature", "CBSpringHorizontal", "CBSpringVertical",
                                      "CBStyle",         "SEBaseline",         "SEFontHeight"};
const QStringList HtmlPageFields = {
    "ComboHtmlFontFamily",   "SpinHtmlBorderWidth",         "SpinHtmlFontSize",
    "SpinHtmlMarqueeHeight", "SpinHtmlMarqueeScrollAmount", "SpinHtmlMarqueeScrollDelay",
    "SpinHtmlPaddingBottom", "SpinHtmlPaddingTop",          "SpinHtmlWidth"};
// The font editor's two number boxes change only by their arrows: they take no typed text.
const QStringList ArrowOnlyFields = {"SEBaseline", "SEFontHeight"};

// Every spin box and editable combo box of a window, by object name.
QStringList FieldNames(const QWidget* window) {
    QStringList names;
    for (const QAbstractSpinBox* spin : window->findChildren<QAbstractSpinBox*>()) {
        if (spin->window() == window) names << spin->objectName();
    }
    for (const QComboBox* combo : window->findChildren<QComboBox*>()) {
        if (combo->window() == window && combo->isEditable()) names << combo->objectName();
    }
    names.sort();
    return names;
}

// The text a field may take from the clipboard: a number every spin box accepts, a word for the
// others.
QString PastedText(const QWidget* field) {
    return qobject_cast<const QAbstractSpinBox*>(field) ? QStringLiteral("3")
                                                        : QStringLiteral("Zq3");
}

QTabWidget* TabsOf(QWidget* field) {
    for (QWidget* parent = field->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(parent)) return tabs;
    }
    return nullptr;
}

// Brings the field's tab to the front and gives it the focus, as a click does.
void FocusField(QWidget* field) {
    QWidget* window = field->window();
    for (QWidget* page = field; page && page != window; page = page->parentWidget()) {
        QTabWidget* tabs = TabsOf(page);
        if (!tabs) break;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(field)) tabs->setCurrentIndex(i);
        }
        page = tabs;
    }
    // A field of a group that is switched off is switched on first.
    for (QWidget* parent = field->parentWidget(); parent != window;
         parent = parent->parentWidget()) {
        auto* group = qobject_cast<QGroupBox*>(parent);
        if (group && group->isCheckable()) group->setChecked(true);
    }
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    field->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(field->hasFocus());
}

// Ctrl+A, Ctrl+V and Ctrl+Z typed in the field act on the field, never on the main window's
// output. A field that takes no typed text (typed false) keeps its text.
void CheckEditingKeys(QWidget* field, bool typed, TBldEdit* output) {
    FocusField(field);
    if (QTest::currentTestFailed()) return;
    QLineEdit* edit = field->findChild<QLineEdit*>();
    QVERIFY(edit);
    const QString before = edit->text();
    QVERIFY2(!before.isEmpty(), qPrintable(field->objectName()));
    output->MoveCursor({});
    const QString lettered = output->PlainText();
    edit->deselect();

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(field->hasFocus());
    QCOMPARE(edit->selectedText(), before);
    QVERIFY(!output->HasSelection());

    const QString pasted = PastedText(field);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), typed ? pasted : before);
    QVERIFY(field->hasFocus());
    QVERIFY(!output->PlainText().contains(pasted));

    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), before);
    QVERIFY(field->hasFocus());
    // The output was not undone: with the field's value back it shows what it showed.
    QCOMPARE(output->PlainText(), lettered);
}

}  // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTestHome> FHome;
    std::unique_ptr<TBoxRecorder> FBoxes;

    std::unique_ptr<TMain> StartWithFont() {
        FHome = std::make_unique<TTestHome>();
        FBoxes = std::make_unique<TBoxRecorder>(*FHome);
        WriteFile(FHome->FontsFolder() + QStringLiteral("font.flf"), SmallFigfont(3, 2, 1));
        auto window = StartMain(*FHome);
        if (window) Control<QPushButton>(window.get(), "ButtonLettering")->click();
        return window;
    }

    static QWidget* FontEditor(TMain& window) {
        Action(&window, "MenuFontEditor")->trigger();
        auto* editor = window.findChild<QWidget*>(FontEditorWindow);
        if (editor && !QTest::qWaitForWindowExposed(editor)) return nullptr;
        return editor;
    }

    // Runs check on the HTML page dialog while "HTML page..." shows it, then closes it.
    void WithHtmlPage(TMain& window, const std::function<void(QDialog&)>& check) {
        bool shown = false;
        FHome->Context.DialogRunner = [&](QDialog& dialog) {
            shown = true;
            dialog.show();
            if (QTest::qWaitForWindowExposed(&dialog)) check(dialog);
            dialog.hide();
            return static_cast<int>(QDialog::Rejected);
        };
        Action(&window, "MenuHtmlPage")->trigger();
        QVERIFY(shown);
    }

private slots:
    void cleanup() {
        FBoxes.reset();
        FHome.reset();
    }

    // The table below names every field of the windows, so that none is left out.
    void EveryFieldIsInTheTable() {
        auto window = StartWithFont();
        QVERIFY(window);
        QCOMPARE(FieldNames(window.get()), MainFields);
        QCOMPARE(FieldNames(FontEditor(*window)), FontEditorFields);
        QStringList dialogFields;
        WithHtmlPage(*window, [&](QDialog& dialog) { dialogFields = FieldNames(&dialog); });
        QCOMPARE(dialogFields, HtmlPageFields);
    }

    void EditingKeysActOnTheFocusedField_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("typed");
        const std::pair<QString, QStringList> windows[] = {{MainWindow, MainFields},
                                                           {FontEditorWindow, FontEditorFields},
                                                           {HtmlPageWindow, HtmlPageFields}};
        for (const auto& [window, fields] : windows) {
            for (const QString& field : fields) {
                QTest::addRow("%s %s", qPrintable(window), qPrintable(field))
                    << window << field << !ArrowOnlyFields.contains(field);
            }
        }
    }

    void EditingKeysActOnTheFocusedField() {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(bool, typed);
        auto main = StartWithFont();
        QVERIFY(main);
        TBldEdit* output = Output(main.get());
        QVERIFY(!output->PlainText().isEmpty());
        const auto check = [&](QWidget* shown) {
            auto* control = shown->findChild<QWidget*>(field);
            QVERIFY2(control, qPrintable(field));
            CheckEditingKeys(control, typed, output);
        };
        if (window == MainWindow) {
            check(main.get());
        } else if (window == FontEditorWindow) {
            QWidget* editor = FontEditor(*main);
            QVERIFY(editor);
            check(editor);
        } else {
            WithHtmlPage(*main, [&](QDialog& dialog) { check(&dialog); });
        }
    }

    // F10 opens the first menu; Right then goes through every item of the menu bar, the top-level
    // command "Lettering..." included, and round to the first again; Left comes back.
    void F10AndTheArrowsWalkTheMenuBar() {
        auto window = StartWithFont();
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* input = Control<QPlainTextEdit>(window.get(), "MemoInput");
        input->setFocus();
        const QString typed = input->toPlainText();
        QMenuBar* bar = window->menuBar();
        const auto active = [bar] {
            return bar->activeAction() ? bar->activeAction()->objectName() : QString();
        };
        // A key goes where the user's would: to the open menu, else to the focus.
        const auto press = [](Qt::Key key) {
            QWidget* target = QApplication::activePopupWidget();
            if (!target) target = QApplication::focusWidget();
            QVERIFY(target);
            QTest::keyClick(target, key);
        };
        QTest::keyClick(input, Qt::Key_F10);
        QCOMPARE(active(), QStringLiteral("MenuFileAction"));
        const QStringList order = {"MenuEditAction",        "MenuToolsAction", "MenuLettering",
                                   "MenuPreferencesAction", "MenuHelpAction",  "MenuFileAction"};
        for (const QString& name : order) {
            press(Qt::Key_Right);
            QCOMPARE(active(), name);
        }
        for (int i = order.size() - 2; i >= 0; --i) {
            press(Qt::Key_Left);
            QCOMPARE(active(), order[i]);
        }
        // "Lettering..." is reached: Enter runs it, and the keys go back to the input.
        QCOMPARE(active(), QStringLiteral("MenuEditAction"));
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        QCOMPARE(active(), QStringLiteral("MenuLettering"));
        Output(window.get())->ClearText();
        press(Qt::Key_Return);
        QVERIFY(!Output(window.get())->PlainText().isEmpty());
        QTRY_VERIFY(input->hasFocus());
        QCOMPARE(input->toPlainText(), typed);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);

        // Escape closes the menu, then leaves the menu bar: the keys are the input's again.
        QTest::keyClick(input, Qt::Key_F10);
        press(Qt::Key_Escape);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        press(Qt::Key_Escape);
        QTRY_VERIFY(input->hasFocus());
        QTest::keyClick(input, Qt::Key_X);
        QCOMPARE(input->toPlainText().size(), typed.size() + 1);
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
