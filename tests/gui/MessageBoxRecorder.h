// Answers the program's message boxes in window tests instead of showing them, and records what
// each box showed.
#pragma once

#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <array>

#include "WindowContext.h"

struct TRecordedBox {
    QString Title;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Text;
    QStringList Buttons;  // captions in the order OK, Yes, No, Cancel
};

class MessageBoxRecorder {
public:
    // Every box is answered with `answer`, whatever buttons it has.
    explicit MessageBoxRecorder(TAppContext& context,
                                QMessageBox::StandardButton answer = QMessageBox::Ok)
        : Answer(answer), FContext(context), FPrevious(context.MessageBoxRunner) {
        FContext.MessageBoxRunner = [this](QMessageBox& box) {
            TRecordedBox record{box.windowTitle(), box.icon(), box.text(), {}};
            constexpr std::array order{QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No,
                                       QMessageBox::Cancel};
            for (const QMessageBox::StandardButton kind : order) {
                if (QAbstractButton* button = box.button(kind)) record.Buttons << button->text();
            }
            Boxes << record;
            return static_cast<int>(Answer);
        };
    }
    ~MessageBoxRecorder() { FContext.MessageBoxRunner = FPrevious; }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    QMessageBox::StandardButton Answer;
    QList<TRecordedBox> Boxes;

private:
    TAppContext& FContext;
    TMessageBoxRunner FPrevious;
};
