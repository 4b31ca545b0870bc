/*
 * A single-shot timer holds the one waiting request, and its timeout runs Letter.
 */
#include "LetterAsYouType.h"

TLetterAsYouType::TLetterAsYouType(QObject* parent) : QObject(parent) {
    FPause.setSingleShot(true);
    FPause.setInterval(PauseMs);
    connect(&FPause, &QTimer::timeout, this, [this] {
        // Calling an empty std::function would throw.
        if (FEnabled && Letter) Letter();
    });
}

void TLetterAsYouType::SetEnabled(bool enabled) {
    FEnabled = enabled;
    if (!enabled) Cancel();
}

void TLetterAsYouType::Request() {
    // On a running timer, start() begins the full 350 ms again.
    if (FEnabled) FPause.start();
}

void TLetterAsYouType::Cancel() {
    FPause.stop();
}
