// One lettering run of the window at a time: small runs are done at once, larger ones on a worker
// thread while the window goes on; the run reports its progress and can be cancelled. What a run
// makes is applied only when it is complete, so a cancelled or superseded run leaves the output as
// it was.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class TOutputDocument;

// Shared by the run and the window: the worker reads Cancel and writes Progress (0 to 100).
struct TRunControl {
    std::atomic<bool> Cancel = false;
    std::atomic<int> Progress = 0;
    bool Cancelled() const { return Cancel.load(std::memory_order_relaxed); }
    void SetProgress(int percent) { Progress.store(percent, std::memory_order_relaxed); }
};

// What a run hands back: the document to show, or why it failed. Neither when it was cancelled.
// Work that makes no document (a save) tells that it is complete with Done.
struct TRunOutcome {
    std::unique_ptr<TOutputDocument> Document;
    QString Failure;
    bool Done = false;
};

class TLetteringRun : public QObject {
    Q_OBJECT

public:
    // The work of one run. It owns everything it reads (a copy of the engine, the input): it may
    // still be running on its thread after the window has moved on.
    using TWork = std::function<TRunOutcome(TRunControl& control)>;
    // Starts a job on a worker thread.
    using TStarter = std::function<void(std::function<void()> job)>;
    // Takes the document of a run that has finished, to show it (none for work that makes none).
    using TShow = std::function<void(std::unique_ptr<TOutputDocument> document)>;

    explicit TLetteringRun(TStarter starter, QObject* parent = nullptr);
    ~TLetteringRun() override;

    TStarter Starter;

    // Cancels a run still going, then runs the work: at once when inThread is false, otherwise on a
    // worker thread (Running() then stays true until the document is shown, Failed or Cancelled).
    void Start(TWork work, bool onThread, TShow show);
    // The run going stops; the output stays as it was. Nothing happens when no run is going.
    void Cancel();
    bool Running() const { return static_cast<bool>(FCurrent); }
    int Progress() const;

signals:
    void Begun();  // a run on a thread has started
    void ProgressChanged(int percent);
    void Failed(const QString& reason);
    void Cancelled();
    void Ended();  // after a run on a thread has ended, shown, failed or cancelled

private:
    struct TJob {
        TRunControl Control;
        std::mutex Lock;
        bool Done = false;
        TRunOutcome Outcome;
        TShow Show;
    };

    void Poll();
    void Deliver(TRunOutcome outcome, const TShow& show);

    std::shared_ptr<TJob> FCurrent;
    QTimer FPoll;
    int FShownProgress = -1;
};
