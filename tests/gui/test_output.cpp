// The lettering command, the output settings, saving, printing and the Edit menu.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QMenu>
#include <QPrinterInfo>
#include <QTabWidget>

#include "GuiFixtures.h"

namespace {

int LeadingBlanks(const QString& line) {
    int count = 0;
    while (count < line.size() && line.at(count) == u' ') ++count;
    return count;
}

// Opens a menu as the user does and closes it again; its items then hold the states it set.
void OpenAndClose(QMenu* menu) {
    menu->popup(QPoint(10, 10));
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
}

class TTableStandIn : public TCharactersTableView {
public:
    QWidget* Window() override { return &FWindow; }
    const lettering::TTextUnicode& TextCodes() const override { return Codes; }
    void Reset() override {}

    lettering::TTextUnicode Codes;

private:
    QWidget FWindow;
};

class TEditorStandIn : public TFontEditorView {
public:
    QWidget* Window() override { return &FWindow; }
    const lettering::Text& TransferText() const override { return Transfer; }

    lettering::Text Transfer;

private:
    QWidget FWindow;
};

}  // namespace

class TOutputTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTestHome> FHome;
    std::unique_ptr<TBoxRecorder> FBoxes;
    std::unique_ptr<TDialogScript> FDialogs;

    std::unique_ptr<TMain> StartWithFont() {
        FHome = std::make_unique<TTestHome>();
        FBoxes = std::make_unique<TBoxRecorder>();
        FDialogs = std::make_unique<TDialogScript>();
        WriteFile(FHome->FontsFolder() + QStringLiteral("font.flf"), SmallFigfont(3, 2, 1));
        auto window = StartMain();
        if (window) window->ButtonLettering->click();
        return window;
    }

    // The input lettered, as lines (a final break adds no line).
    static QStringList Lettered(TMain& window) {
        QStringList lines;
        const lettering::Text input = window.MemoInput->toPlainText().toStdU32String();
        for (const lettering::Text& line :
             lettering::SplitLines(window.Engine().LetterText(input, false))) {
            lines << QString::fromStdU32String(line);
        }
        return lines;
    }

    static QByteArray CrLfLines(const QStringList& lines) {
        QByteArray text;
        for (const QString& line : lines) text += line.toLatin1() + "\r\n";
        return text;
    }

private slots:
    void cleanup() {
        FDialogs.reset();
        FBoxes.reset();
        FHome.reset();
    }

    void LetteringHonoursTheMargin() {
        auto window = StartWithFont();
        QVERIFY(window);
        const QStringList plain = OutputLines(*window);
        QCOMPARE(plain, Lettered(*window));
        QCOMPARE(plain.size(), 6);
        QVERIFY(plain[0].startsWith(QStringLiteral("Hel")));

        int common = INT_MAX;
        for (const QString& line : plain) {
            if (!line.trimmed().isEmpty()) common = qMin(common, LeadingBlanks(line));
        }
        TypeInto(window->SpinTextFrameWidth, QStringLiteral("3"));
        const QStringList indented = OutputLines(*window);
        QCOMPARE(indented.size(), plain.size());
        for (int i = 0; i < plain.size(); ++i) {
            QCOMPARE(indented[i], QStringLiteral("   ") + plain[i].mid(common));
        }
    }

    void SourceIsTheOpenToolWindow() {
        auto window = StartWithFont();
        QVERIFY(window);
        TTableStandIn table;
        TEditorStandIn editor;
        window->SetCharactersTable(&table);
        window->SetFontEditor(&editor);
        window->CBLettering->click();
        QVERIFY(!window->Engine().Letterize());

        // The characters table's text is lettered, and lettering is switched back on.
        table.Codes = {u'H', u'i'};
        table.Window()->show();
        window->ButtonLettering->click();
        QVERIFY(window->CBLettering->isChecked());
        QVERIFY(window->Engine().Letterize());
        QCOMPARE(window->BldEdit1->Text(),
                 QString::fromStdU32String(window->Engine().LetterCodes(table.Codes, false))
                     .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                     .toStdU32String());
        QVERIFY(window->BldEdit1->toPlainText().contains(QStringLiteral("Hi")));
        QVERIFY(!window->BldEdit1->toPlainText().contains(QStringLiteral("w")));

        // With the table closed and the font editor open: its picture, as it was transferred.
        table.Window()->hide();
        editor.Transfer = U"  ##\r\n #  #\r\n";
        editor.Window()->show();
        window->CBTextReverse->click();
        QCOMPARE(window->BldEdit1->Text(), U"  ##\n #  #\n");
        TypeInto(window->SpinTextFrameWidth, QStringLiteral("2"));
        QCOMPARE(window->BldEdit1->Text(), U"   ##\n  #  #\n");
        // Before any transfer the output is empty.
        editor.Transfer.clear();
        TypeInto(window->SpinTextFrameWidth, QStringLiteral("0"));
        QVERIFY(window->BldEdit1->toPlainText().isEmpty());

        editor.Window()->hide();
        window->ButtonLettering->click();
        QCOMPARE(OutputLines(*window), Lettered(*window));
        window->SetCharactersTable(nullptr);
        window->SetFontEditor(nullptr);
    }

    void NothingIsLetteredWithoutAFont() {
        FHome = std::make_unique<TTestHome>();
        FBoxes = std::make_unique<TBoxRecorder>();
        WriteFile(FHome->FontsFolder() + QStringLiteral("readme.txt"), "no fonts");
        auto window = StartMain();
        QVERIFY(window);
        window->BldEdit1->ReplaceText(U"kept");
        window->ButtonLettering->click();
        QCOMPARE(FBoxes->Boxes.size(), 1);
        QCOMPARE(FBoxes->Boxes[0].Title, QStringLiteral("Information"));
        QCOMPARE(FBoxes->Boxes[0].Text, QStringLiteral("Load a font first."));
        window->MenuLettering->trigger();
        QCOMPARE(FBoxes->Boxes.size(), 2);

        // The output font changes; nothing is lettered.
        window->PCControlTop->setCurrentWidget(window->TBTextSettings);
        window->ComboTextFont->lineEdit()->setFocus();
        window->ComboTextFont->lineEdit()->selectAll();
        QTest::keyClicks(window->ComboTextFont->lineEdit(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(window->BldEdit1->FontName(), QStringLiteral("DejaVu Sans Mono"));
        TypeInto(window->SpinTextFontSize, QStringLiteral("12"));
        QCOMPARE(window->BldEdit1->FontSize(), 12);
        window->CBTextBold->click();
        QVERIFY(window->BldEdit1->FontBold());
        window->CBTextBold->click();
        QVERIFY(!window->BldEdit1->FontBold());
        QCOMPARE(window->BldEdit1->toPlainText(), QStringLiteral("kept"));
        QCOMPARE(FBoxes->Boxes.size(), 2);
    }

    void OutputFontSettingsStartFromTheControl() {
        auto window = StartWithFont();
        QVERIFY(window);
        QCOMPARE(window->ComboTextFont->currentText(), QStringLiteral("Courier New"));
        QCOMPARE(window->SpinTextFontSize->Value(), 8);
        QCOMPARE(window->SpinTextFontSize->MaxValue(), 15);
        QCOMPARE(window->SpinTextFrameWidth->Value(), 0);
        QVERIFY(window->BldEdit1->font().fixedPitch());
        QCOMPARE(window->BldEdit1->lineWrapMode(), QPlainTextEdit::NoWrap);
        for (int i = 0; i < window->ComboTextFont->count(); ++i) {
            QVERIFY(QFontDatabase::isFixedPitch(window->ComboTextFont->itemText(i)));
        }
        // A size typed above the maximum comes back to it when the field is left.
        TypeInto(window->SpinTextFontSize, QStringLiteral("40"));
        QCOMPARE(window->BldEdit1->FontSize(), 40);
        window->MemoInput->setFocus();
        QCOMPARE(window->SpinTextFontSize->Value(), 15);
        QCOMPARE(window->BldEdit1->FontSize(), 15);
    }

    void TextSettingsTabBringsTheOutputForward() {
        auto window = StartWithFont();
        QVERIFY(window);
        window->PCControlTop->setCurrentWidget(window->TBTextSettings);
        QCOMPARE(window->PCMemos->currentWidget(), window->TBTextOutput);
        QVERIFY(window->BldEdit1->hasFocus());
    }

    void SaveAsTextThenSave() {
        auto window = StartWithFont();
        QVERIFY(window);
        const QString fileName = FHome->DataFolder() + QStringLiteral("out.txt");
        FDialogs->Choose(fileName, 4);
        window->MenuSaveAs->trigger();
        QCOMPARE(FDialogs->Asked.size(), 1);
        QCOMPARE(FDialogs->Asked[0].Name, QStringLiteral("SaveDialog1"));
        QCOMPARE(FDialogs->Asked[0].Folder, FHome->DataFolder());
        QCOMPARE(FDialogs->Asked[0].Filter, QStringLiteral("Texte formaté (*.rtf)"));
        QCOMPARE(FDialogs->Asked[0].DefaultSuffix, QStringLiteral("rtf"));
        QCOMPARE(ReadFile(fileName), CrLfLines(Lettered(*window)));
        QCOMPARE(window->StatusPanel(2), QStringLiteral("Save : out.txt"));
        QCOMPARE(window->OutputFileName(), fileName);

        // "Save" writes the same file again, without asking.
        window->MemoInput->setPlainText(QStringLiteral("Bye"));
        window->ButtonLettering->click();
        window->MenuSave->trigger();
        QCOMPARE(FDialogs->Asked.size(), 1);
        QCOMPARE(ReadFile(fileName), CrLfLines(Lettered(*window)));
        window->PopSave->trigger();
        QVERIFY(FBoxes->Boxes.isEmpty());
    }

    void SaveFollowsTheExtension_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("formatted");
        QTest::addColumn<bool>("saveWritesAgain");
        QTest::newRow("xml filter") << "out.xml" << 3 << "out.xml" << false << false;
        QTest::newRow("all files") << "out.txt" << 2 << "out.txt" << false << true;
        QTest::newRow("no extension, rtf filter") << "out" << 1 << "out.rtf" << true << true;
        QTest::newRow("no extension, text filter") << "out" << 4 << "out.txt" << false << true;
        QTest::newRow("upper-case extension") << "OUT.TXT" << 4 << "OUT.TXT" << false << false;
        QTest::newRow("rtf under another filter") << "out.rtf" << 2 << "out.rtf" << false << true;
    }

    void SaveFollowsTheExtension() {
        QFETCH(QString, chosen);
        QFETCH(int, filter);
        QFETCH(QString, written);
        QFETCH(bool, formatted);
        QFETCH(bool, saveWritesAgain);
        auto window = StartWithFont();
        QVERIFY(window);
        const QString fileName = FHome->DataFolder() + written;
        FDialogs->Choose(FHome->DataFolder() + chosen, filter);
        window->PopSaveAs->trigger();
        const QByteArray first = ReadFile(fileName);
        if (formatted) {
            QVERIFY(first.startsWith("{\\rtf1"));
            QVERIFY(first.contains("world!"));
        } else {
            QCOMPARE(first, CrLfLines(Lettered(*window)));
        }
        QCOMPARE(window->StatusPanel(2), QStringLiteral("Save : ") + written);

        window->MemoInput->setPlainText(QStringLiteral("Bye"));
        window->ButtonLettering->click();
        window->MenuSave->trigger();
        QCOMPARE(ReadFile(fileName) != first, saveWritesAgain);
        if (saveWritesAgain && !written.endsWith(QStringLiteral(".rtf"))) {
            QCOMPARE(ReadFile(fileName), CrLfLines(Lettered(*window)));
        }
        if (written.endsWith(QStringLiteral(".rtf")))
            QVERIFY(ReadFile(fileName).startsWith("{\\rtf1"));
        QCOMPARE(FDialogs->Asked.size(), 1);
        QVERIFY(FBoxes->Boxes.isEmpty());
    }

    void SaveDialogSuffixFollowsTheFilter() {
        auto window = StartWithFont();
        QVERIFY(window);
        QStringList suffixes;
        FileDialogRunner = [&suffixes](QFileDialog& dialog) {
            for (const char* filter : {"Texte (*.txt)", "All files (*.*)", "xml font files (*.xml)",
                                       "Texte formaté (*.rtf)"}) {
                emit dialog.filterSelected(QString::fromUtf8(filter));
                suffixes << dialog.defaultSuffix();
            }
            return TFileDialogAnswer{};
        };
        window->MenuSaveAs->trigger();
        QCOMPARE(suffixes, (QStringList{"txt", "rtf", "xml", "rtf"}));
    }

    void SaveWithoutAFileNameAsksForOne() {
        auto window = StartWithFont();
        QVERIFY(window);
        FDialogs->Cancel();
        window->MenuSave->trigger();
        QCOMPARE(FDialogs->Asked.size(), 1);
        QVERIFY(window->OutputFileName().isEmpty());
        QVERIFY(window->StatusPanel(2).isEmpty());
    }

    void SaveAsAsksBeforeReplacing() {
        auto window = StartWithFont();
        QVERIFY(window);
        const QString fileName = FHome->DataFolder() + QStringLiteral("taken.txt");
        WriteFile(fileName, "keep me");
        FBoxes->Answer = QMessageBox::Cancel;
        FDialogs->Choose(fileName, 4);
        window->MenuSaveAs->trigger();
        QCOMPARE(FBoxes->Boxes.size(), 1);
        QCOMPARE(FBoxes->Boxes[0].Title, QStringLiteral("Confirmation"));
        QCOMPARE(ReadFile(fileName), QByteArray("keep me"));
        QVERIFY(window->OutputFileName().isEmpty());

        FBoxes->Answer = QMessageBox::Yes;
        FDialogs->Choose(fileName, 4);
        window->MenuSaveAs->trigger();
        QCOMPARE(ReadFile(fileName), CrLfLines(Lettered(*window)));
        QCOMPARE(window->OutputFileName(), fileName);
    }

    void FailedSaveKeepsTheLastName() {
        auto window = StartWithFont();
        QVERIFY(window);
        const QString good = FHome->DataFolder() + QStringLiteral("good.txt");
        FDialogs->Choose(good, 4);
        window->MenuSaveAs->trigger();
        QCOMPARE(window->OutputFileName(), good);

        FDialogs->Choose(FHome->Path() + QStringLiteral("missing/folder/out.txt"), 4);
        window->MenuSaveAs->trigger();
        QCOMPARE(FBoxes->Boxes.size(), 1);
        QCOMPARE(FBoxes->Boxes[0].Title, QStringLiteral("Erreur"));
        QCOMPARE(window->OutputFileName(), good);
        QCOMPARE(window->StatusPanel(2), QStringLiteral("Save : good.txt"));
    }

    void EditMenuFollowsTheOutput() {
        auto window = StartWithFont();
        QVERIFY(window);
        QGuiApplication::clipboard()->clear();
        OpenAndClose(window->MenuEdit);
        for (QAction* item : {window->MenuUndo, window->MenuRedo, window->MenuCut, window->MenuCopy,
                              window->MenuDelete, window->MenuPaste}) {
            QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
        }
        QVERIFY(window->MenuSelectAll->isEnabled());
        QVERIFY(window->MenuEnableLettering->isEnabled());

        // The items keep the states of the menu's last opening.
        window->MenuSelectAll->trigger();
        QVERIFY(window->BldEdit1->hasFocus());
        window->MenuCopy->trigger();
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
        OpenAndClose(window->MenuEdit);
        for (QAction* item : {window->MenuCut, window->MenuCopy, window->MenuDelete}) {
            QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
        }
        QVERIFY(!window->MenuRedo->isEnabled());
        QVERIFY(!window->MenuPaste->isEnabled());
        window->MenuCopy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), window->BldEdit1->toPlainText());

        const QString lettered = window->BldEdit1->toPlainText();
        window->MenuDelete->trigger();
        QVERIFY(window->BldEdit1->toPlainText().isEmpty());
        OpenAndClose(window->MenuEdit);
        QVERIFY(window->MenuUndo->isEnabled());
        QVERIFY(window->MenuPaste->isEnabled());
        QVERIFY(!window->MenuCopy->isEnabled());
        window->MenuUndo->trigger();
        QCOMPARE(window->BldEdit1->toPlainText(), lettered);

        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        window->BldEdit1->moveCursor(QTextCursor::End);
        window->MenuPaste->trigger();
        QVERIFY(window->BldEdit1->toPlainText().endsWith(QStringLiteral("pasted")));
        window->MenuSelectAll->trigger();
        OpenAndClose(window->MenuEdit);
        window->MenuCut->trigger();
        QVERIFY(window->BldEdit1->toPlainText().isEmpty());
        QVERIFY(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("pasted")));
    }

    void PopUpMenuFollowsTheOutput() {
        auto window = StartWithFont();
        QVERIFY(window);
        QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        // A right click on the output opens the pop-up menu of the tab set.
        QWidget* viewport = window->BldEdit1->viewport();
        QContextMenuEvent click(QContextMenuEvent::Mouse, viewport->rect().center(),
                                viewport->mapToGlobal(viewport->rect().center()));
        QApplication::sendEvent(viewport, &click);
        QTRY_VERIFY(window->PopUpOutput->isVisible());
        QVERIFY(!window->PopCut->isEnabled());
        QVERIFY(!window->PopRedo->isEnabled());
        QVERIFY(window->PopPaste->isEnabled());
        QVERIFY(window->PopSave->isEnabled());
        window->PopUpOutput->hide();

        window->PopSelectAll->trigger();
        OpenAndClose(window->PopUpOutput);
        QVERIFY(window->PopCopy->isEnabled());
        QVERIFY(window->PopDelete->isEnabled());
        window->PopDelete->trigger();
        QVERIFY(window->BldEdit1->toPlainText().isEmpty());
    }

    void MenuShortcutsReachTheOutputFromAnyField() {
        auto window = StartWithFont();
        QVERIFY(window);
        window->MemoInput->setFocus();
        QTest::keyClick(window->MemoInput, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(window->BldEdit1->hasFocus());
        QCOMPARE(window->BldEdit1->textCursor().selectedText().size(),
                 window->BldEdit1->toPlainText().size());
        QVERIFY(!window->MemoInput->textCursor().hasSelection());
        QTest::keyClick(window->MemoInput, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), window->BldEdit1->toPlainText());
    }

    void PrintingWithoutAPrinterSaysSo() {
        if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("a printer is installed");
        auto window = StartWithFont();
        QVERIFY(window);
        const QString output = window->BldEdit1->toPlainText();
        window->MenuPrint->trigger();
        window->MenuPrinterSetup->trigger();
        const TShownBox expected{QStringLiteral("Erreur"),
                                 QStringLiteral("Aucune imprimante par défaut sélectionnée")};
        QCOMPARE(FBoxes->Boxes.size(), 2);
        for (const TShownBox& box : FBoxes->Boxes) {
            QCOMPARE(box.Title, expected.Title);
            QCOMPARE(box.Text, expected.Text);
        }
        QCOMPARE(window->BldEdit1->toPlainText(), output);
    }

    void LargeOutputsAreShownWhole() {
        auto window = StartWithFont();
        QVERIFY(window);
        QStringList input;
        for (int i = 0; i < 10000; ++i) input << QStringLiteral("Line %1").arg(i);
        window->MemoInput->setPlainText(input.join(u'\n'));
        window->ButtonLettering->click();
        const QStringList lines = OutputLines(*window);
        QCOMPARE(lines.size(), 3 * 10000);
        QVERIFY(lines.last().contains(QStringLiteral("9999")));
    }
};

QTEST_MAIN(TOutputTest)
#include "test_output.moc"
