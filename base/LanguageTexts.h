// Language files: the keys they know, in the order a line is tested against them, and the texts
// they set in the program's windows.
//
// A key names a control by its object name inside one of the four windows. Each window registers
// itself, under its object name, with the main window's TLanguageTexts; a text read for a window
// that has not registered yet is kept and applied when it registers, so a window only has to name
// its controls after the keys and register.
#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "SafeSave.h"

class QObject;
struct TMessageTexts;

// Object names under which the windows register.
inline const QString MainWindowName = QStringLiteral("Main");
inline const QString CharactersTableWindowName = QStringLiteral("CharactersTable");
inline const QString FontEditorWindowName = QStringLiteral("FontEditor");
inline const QString AboutWindowName = QStringLiteral("About");
inline const QString HtmlPageWindowName = QStringLiteral("HtmlPage");
inline const QString FontGalleryWindowName = QStringLiteral("FontGallery");
inline const QString ExportWindowName = QStringLiteral("Export");

enum class TLanguageEffect {
    LanguageCode,  // the main window's language code
    Caption,       // a control's caption (menu, item, tab, label, button, group box, window)
    Hint,          // a control's hint (tooltip)
    MessageText,   // a shared message text
};

struct TLanguageKey {
    QString Key;
    TLanguageEffect Effect;
    QString Window;   // window of the control; empty for the code and the messages
    QString Control;  // object name of the control; empty for the window itself
    QString TMessageTexts::*Message = nullptr;  // the shared text a message key sets
    int Item = -1;  // an entry of a list control (key "Control-ItemN"); -1: none
    // A message key of a list of texts: the list, and the entry Item of it.
    QStringList TMessageTexts::*Messages = nullptr;
};

// The entries of a list of texts that language keys translate: a name, from which each key is made
// (the list's prefix and the name), and the built-in English text.
struct TTextEntry {
    const char* Name;
    const char* English;
};

// Why a file cannot be saved, for the reasons a user meets most; the order is SaveReasons'.
enum class TSaveReason {
    PermissionDenied,
    NoSuchFolder,
    NotAFolder,
    DiskFull,
    ReadOnlyFileSystem,
    ReadOnlyFile,
    NotAFile,
    NameTooLong,
    TooManyLinks,
    InputOutput,
    FileBusy,
};
const std::vector<TTextEntry>& SaveReasons();
// The reason of a failed save, when it is one of SaveReasons.
std::optional<TSaveReason> SaveReasonOf(lettering::TSaveFailure failure, int errorCode);
// The reason of a failed save in the texts' language: a common reason's text, otherwise the
// system's own.
QString SaveReasonText(const TMessageTexts& texts, lettering::TSaveFailure failure, int errorCode,
                       const QString& systemText);

// The font's edits as the undo stack names them (the names the font document gives its steps, a
// blank replaced by nothing in the key), in the order of TMessageTexts::FFontSteps.
const std::vector<TTextEntry>& FontSteps();
// A step "<action> <subject>" in the texts' language: the action's translated name, a blank and
// the subject; an action of no entry stays as it is.
QString FontStepText(const TMessageTexts& texts, const QString& action, const QString& subject);

// Every text in turn for each %s of the wording; texts left over follow after a blank, so that a
// wording without its %s still shows them.
QString FillPlaceholders(QString wording, const QStringList& texts);

// Every key, in the order a line is tested against them. MenuFile stands twice: once for the main
// window's File menu and once for the font editor's.
const std::vector<TLanguageKey>& LanguageKeys();

// The windows whose controls the keys name, and every text the language files set for them.
class TLanguageTexts {
public:
    // Sets one text in a registered window; the windows' layer supplies it (SetLanguageText).
    using TTextSetter =
        std::function<void(QObject* window, const TLanguageKey& key, const QString& value)>;
    TTextSetter TextSetter;

    // Registers a window under its object name and applies what was read for it so far.
    void RegisterWindow(QObject* window);
    // Keeps the value of a caption or hint key and sets it when its window is registered.
    void Apply(const TLanguageKey& key, const QString& value);
    // The text the last line of that key set for that window; nothing when no line has set it.
    std::optional<QString> Kept(const QString& window, const QString& key) const;

private:
    QList<QPointer<QObject>> FWindows;
    QMap<QString, QMap<QString, QString>> FKept;  // window name -> key -> text
};
