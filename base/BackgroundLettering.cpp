/*
 * Runs one piece of lettering work, either directly inside Start or as a job on another thread
 * whose result a 40 ms timer collects. The job and the window share a TJob: atomics carry progress
 * and cancellation, and the mutex guards Done and Outcome. Poll takes the finished outcome and
 * passes it to Deliver, so the show callback and the signals stay off the worker thread.
 */
#include "BackgroundLettering.h"

#include "OutputDocument.h"
#include <QThread>

TLetteringRun::TLetteringRun(TStarter starter, QObject* parent)
    : QObject(parent), Starter(std::move(starter)) {
    FPoll.setInterval(40);
    connect(&FPoll, &QTimer::timeout, this, &TLetteringRun::Poll);
}

TLetteringRun::~TLetteringRun() {
    // A job still working finds its cancel flag and throws its work away on its own thread.
    if (FCurrent) FCurrent->Control.Cancel = true;
}

void TLetteringRun::Start(TWork work, bool onThread, TShow show) {
    Cancel();
    if (!onThread) {
        // A direct run never sets FCurrent, so Cancel cannot reach it and neither Begun nor Ended
        // is emitted for it.
        TRunControl control;
        Deliver(work(control), show);
        return;
    }
    auto job = std::make_shared<TJob>();
    job->Show = std::move(show);
    FCurrent = job;
    FShownProgress = -1;
    // The job holds its own shared pointer, so the TJob outlives a Cancel or the destruction of
    // this object.
    Starter([job, work = std::move(work)] {
        TRunOutcome outcome;
        // A job cancelled while still queued skips its work.
        if (!job->Control.Cancelled()) outcome = work(job->Control);
        const std::lock_guard<std::mutex> lock(job->Lock);
        job->Outcome = std::move(outcome);
        job->Done = true;
    });
    FPoll.start();
    emit Begun();
    emit ProgressChanged(0);
}

void TLetteringRun::Cancel() {
    if (!FCurrent) return;
    FCurrent->Control.Cancel = true;
    // Dropping the pointer is what discards the result: Poll can no longer see this job, even if
    // it finishes.
    FCurrent.reset();
    FPoll.stop();
    emit Cancelled();
    emit Ended();
}

int TLetteringRun::Progress() const {
    return FCurrent ? FCurrent->Control.Progress.load() : 0;
}

void TLetteringRun::Poll() {
    if (!FCurrent) {
        FPoll.stop();
        return;
    }
    const int progress = FCurrent->Control.Progress.load();
    if (progress != FShownProgress) {
        FShownProgress = progress;
        emit ProgressChanged(progress);
    }
    TRunOutcome outcome;
    {
        const std::lock_guard<std::mutex> lock(FCurrent->Lock);
        if (!FCurrent->Done) return;
        outcome = std::move(FCurrent->Outcome);
    }
    // FCurrent is cleared before delivery, so a Start made by show does not cancel the run just
    // finished.
    const TShow show = std::move(FCurrent->Show);
    FCurrent.reset();
    FPoll.stop();
    Deliver(std::move(outcome), show);
    emit Ended();
}

void TLetteringRun::Deliver(TRunOutcome outcome, const TShow& show) {
    if (outcome.Document || outcome.Done) {
        if (show) show(std::move(outcome.Document));
    } else if (!outcome.Failure.isEmpty()) {
        emit Failed(outcome.Failure);
    } else {
        emit Cancelled();
    }
}
