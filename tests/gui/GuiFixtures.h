// Shared pieces of the window tests: a fresh home folder per test, recorded message boxes,
// scripted file dialogs, small fonts written by the tests, and starting the main window.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <list>
#include <memory>

#include "BldEdit.h"
#include "BuildPaths.h"
#include "Common.h"
#include "FileSizeLimit.h"
#include "Main.h"
#include "ShownTitle.h"
#include "SpinEdit.h"

// What the engine letters of a text, as the output shows it (empty when the run fails).
inline lettering::Text LetteredBy(const lettering::TBldEngine& engine,
                                  const lettering::Text& text) {
    lettering::Text result;
    if (engine.LetterTextTo(text, result) != lettering::TRunStatus::Done) result.clear();
    return result;
}

// A temporary home folder: the documents folder, the program's data folder and its settings file
// lie inside it, so no real settings are touched. It holds the context of the windows the test
// makes, with the program's folder in the build.
class TTestHome {
public:
    TTestHome() {
        qputenv("HOME", FHome.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DOCUMENTS_DIR");
        Context.ProgramFolder = BuildProgramFolder();
    }
    TAppContext Context;
    // A document for each main window started, fresh as the program's, which lives as long as the
    // context does.
    TFontDocument& NewDocument() { return FDocuments.emplace_back(); }
    QString Path() const { return FHome.path() + u'/'; }
    QString DataFolder() const { return Path() + QStringLiteral("Documents/Glyfor Classic/"); }
    QString FontsFolder() const { return DataFolder() + QStringLiteral("fonts/"); }
    QString IniFile() const { return DataFolder() + QStringLiteral("glyfor.ini"); }
    // Creates the fonts folder so that start-up finds it already filled and seeds nothing.
    void MakeFontsFolder() const { QDir().mkpath(FontsFolder()); }

private:
    QTemporaryDir FHome;
    std::list<TFontDocument> FDocuments;
};

inline void WriteFile(const QString& fileName, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(fileName));
    file.write(bytes);
}

inline QByteArray ReadFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

// A FIGfont holding every required character, each drawn as `height` rows of the character itself
// ("x" for the hardblank and the end mark, "D" for the German letters), so that lettered text is
// easy to read back.
inline QByteArray SmallFigfont(int height, int baseline, int oldLayout, int fullLayout = -1) {
    QByteArray font =
        QStringLiteral("flf2a$ %1 %2 3 %3 0").arg(height).arg(baseline).arg(oldLayout).toLatin1();
    if (fullLayout >= 0) font += " 0 " + QByteArray::number(fullLayout);
    font += "\n";
    QList<int> codes;
    for (int code = 32; code <= 126; ++code) codes << code;
    codes << 196 << 214 << 220 << 223 << 228 << 246 << 252;
    for (int code : codes) {
        char drawn = code > 126 ? 'D' : static_cast<char>(code);
        if (drawn == '$' || drawn == '@') drawn = 'x';
        for (int row = 0; row < height; ++row) {
            font += drawn;
            font += row + 1 < height ? "@\n" : "@@\n";
        }
    }
    return font;
}

// Types a value into a spin edit's field, as a user does.
inline void TypeInto(TSpinEdit* spin, const QString& text) {
    QLineEdit* field = spin->findChild<QLineEdit*>();
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

inline bool SystemFigletPresent() {
    return QFileInfo::exists(QStringLiteral("/usr/share/figlet/standard.flf"));
}

// Message boxes the program showed, answered with Answer.
struct TShownBox {
    QString Title;
    QString Text;
    QStringList Buttons;
};

class TBoxRecorder {
public:
    explicit TBoxRecorder(TTestHome& home) : FContext(home.Context) {
        FContext.MessageBoxRunner = [this](QMessageBox& box) {
            QStringList buttons;
            for (const QAbstractButton* button : box.buttons()) buttons << button->text();
            Boxes << TShownBox{box.windowTitle(), box.text(), buttons};
            return Answer;
        };
    }
    ~TBoxRecorder() {
        // A box outside a recorder would wait for a click that never comes.
        FContext.MessageBoxRunner = [](QMessageBox& box) {
            qWarning("Unexpected message box: %s", qPrintable(box.text()));
            return static_cast<int>(QMessageBox::Cancel);
        };
    }
    QStringList Texts() const {
        QStringList texts;
        for (const TShownBox& box : Boxes) texts << box.Text;
        return texts;
    }

    QList<TShownBox> Boxes;
    int Answer = QMessageBox::Ok;

private:
    TAppContext& FContext;
};

// File dialogs answered from a list; each records how the program prepared the dialog.
struct TAskedDialog {
    QString Name;
    QString Folder;
    QString Filter;  // the caption of the filter shown
    QString DefaultSuffix;
    QString FileName;  // the name the dialog showed when it opened
};

class TDialogScript {
public:
    explicit TDialogScript(TTestHome& home) : FContext(home.Context) {
        FContext.FileDialogRunner = [this](QFileDialog& dialog) {
            // The dialog applies its folder and filter once its widgets exist.
            dialog.show();
            auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            Asked << TAskedDialog{dialog.objectName(), dialog.directory().absolutePath() + u'/',
                                  dialog.selectedNameFilter(), dialog.defaultSuffix(),
                                  nameField ? nameField->text() : QStringLiteral("?")};
            const TFileDialogAnswer answer =
                Answers.isEmpty() ? TFileDialogAnswer{} : Answers.takeFirst();
            // As the user does: the chosen file is the dialog's file.
            if (answer.Accepted) dialog.selectFile(answer.FileName);
            dialog.hide();
            return answer;
        };
    }
    ~TDialogScript() {
        FContext.FileDialogRunner = [](QFileDialog&) { return TFileDialogAnswer{}; };
    }
    void Choose(const QString& fileName, int filterIndex) {
        Answers << TFileDialogAnswer{true, fileName, filterIndex};
    }
    void Cancel() { Answers << TFileDialogAnswer{}; }

    QList<TFileDialogAnswer> Answers;
    QList<TAskedDialog> Asked;

private:
    TAppContext& FContext;
};

// Starts the main window as the program does; its start-up runs at the first showing.
inline std::unique_ptr<TMain> StartMain(TTestHome& home) {
    auto window = std::make_unique<TMain>(home.Context, home.NewDocument());
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    return window;
}

template <typename T>
T* Control(const QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
}

inline QAction* Action(const QWidget* window, const char* name) {
    return window->findChild<QAction*>(QString::fromLatin1(name));
}

// Text lines of a lettering control, as shown.
inline TBldEdit* Output(const QWidget* window) {
    return Control<TBldEdit>(window, "BldEdit1");
}

inline QStringList OutputLines(const TMain& window) {
    return Output(&window)->Lines();
}

inline QColor TextColor(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}
