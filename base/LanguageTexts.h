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
};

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
