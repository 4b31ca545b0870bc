#include "LetterAsYouType.h"

#include <QThread>

TLetterAsYouType::TLetterAsYouType(QObject* parent) : QObject(parent) {
    FPause.setSingleShot(true);
    FPause.setInterval(PauseMs);
    connect(&FPause, &QTimer::timeout, this, &TLetterAsYouType::PauseEnded);
}

TLetterAsYouType::~TLetterAsYouType() {
    // The run owns its data; only its end must not outlive this object.
    if (FRun) {
        FRun->disconnect(this);
        FRun->wait();
        delete FRun;
    }
}

void TLetterAsYouType::SetEnabled(bool enabled) {
    FEnabled = enabled;
    if (!enabled) Cancel();
}

void TLetterAsYouType::Request() {
    if (!FEnabled) return;
    ++FGeneration;
    FPause.start();
}

void TLetterAsYouType::Cancel() {
    ++FGeneration;
    FPause.stop();
    FWaiting = false;
}

bool TLetterAsYouType::Pending() const {
    return FPause.isActive() || FWaiting || FRun;
}

void TLetterAsYouType::PauseEnded() {
    if (FRun) {
        // One run at a time: this request starts when the current one ends.
        FWaiting = true;
        return;
    }
    FWaiting = false;
    TJob job = Prepare ? Prepare() : TJob();
    if (!job) return;
    const quint64 generation = FGeneration;
    // The destructor waits for the run, so this object outlives the call that hands the result
    // back; the queued call itself is dropped if the object goes first.
    FRun = QThread::create([this, job = std::move(job), generation] {
        const lettering::Text result = job();
        QMetaObject::invokeMethod(
            this, [this, generation, result] { RunFinished(generation, result); },
            Qt::QueuedConnection);
    });
    FRun->start();
}

void TLetterAsYouType::RunFinished(quint64 generation, const lettering::Text& result) {
    if (FRun) {
        FRun->wait();
        delete FRun;
        FRun = nullptr;
    }
    if (generation == FGeneration && Deliver) Deliver(result);
    emit RunEnded();
    if (FWaiting) PauseEnded();
}
