// "Letter as you type": after a short pause in typing (or after a font is picked), the input is
// lettered off the user-interface thread, so that a large input never freezes the window. Only the
// result of the latest request reaches the output; a request made while a run is going waits for
// it and then runs anew.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "Text.h"

class QThread;

class TLetterAsYouType : public QObject {
    Q_OBJECT

public:
    // The lettering to run off the user-interface thread; it must own everything it uses.
    using TJob = std::function<lettering::Text()>;

    explicit TLetterAsYouType(QObject* parent = nullptr);
    ~TLetterAsYouType() override;

    // Pause after the last keystroke, in milliseconds.
    static constexpr int PauseMs = 350;

    bool Enabled() const { return FEnabled; }
    // Switching off drops what is waiting or running.
    void SetEnabled(bool enabled);

    // Starts (or restarts) the pause; nothing while off.
    void Request();
    // Drops what is waiting or running: no result of it reaches Deliver.
    void Cancel();
    // A request is waiting for its pause to end or its run to finish.
    bool Pending() const;

    // Called on the user-interface thread when the pause ends: the job to run, or none to do
    // nothing (the window may then have lettered by itself).
    std::function<TJob()> Prepare;
    // Called on the user-interface thread with the result of the latest request.
    std::function<void(const lettering::Text& result)> Deliver;

signals:
    // A run has ended, delivered or dropped (for tests and the wait at close).
    void RunEnded();

private:
    void PauseEnded();
    void RunFinished(quint64 generation, const lettering::Text& result);

    bool FEnabled = false;
    QTimer FPause;
    QThread* FRun = nullptr;
    // Counts requests: a run delivers only when no request has come since it was prepared.
    quint64 FGeneration = 0;
    // A request that came while a run was going: it is prepared when that run ends.
    bool FWaiting = false;
};
