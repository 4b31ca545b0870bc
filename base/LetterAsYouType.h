// "Letter as you type": after a short pause in typing (or after a font is picked), the window's
// lettering command runs, which letters a large input off the user-interface thread. Keystrokes
// closer together than the pause letter once, after the last one.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class TLetterAsYouType : public QObject {
    Q_OBJECT

public:
    explicit TLetterAsYouType(QObject* parent = nullptr);

    // Pause after the last keystroke, in milliseconds.
    static constexpr int PauseMs = 350;

    bool Enabled() const { return FEnabled; }
    // Switching off drops what is waiting.
    void SetEnabled(bool enabled);

    // Starts (or restarts) the pause; nothing while off.
    void Request();
    // Drops what is waiting: the command has just lettered by other means.
    void Cancel();
    // A request is waiting for its pause to end.
    bool Pending() const { return FPause.isActive(); }

    // The lettering command, run when the pause ends.
    std::function<void()> Letter;

private:
    bool FEnabled = false;
    QTimer FPause;
};
