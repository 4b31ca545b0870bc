// "Letter as you type": lettering after a pause, off the user-interface thread, only the latest
// request's result delivered.
#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <atomic>

#include "LetterAsYouType.h"

class TestLetterAsYouType : public QObject {
    Q_OBJECT

private slots:
    void OffDoesNothing();
    void LettersAfterThePauseOffTheWindowThread();
    void OnlyTheLatestRequestIsDelivered();
    void CancelDropsTheRun();
};

namespace {

// Records what is prepared and delivered; each job returns its number as text, and may wait for
// the test to let it finish.
struct TRecorder {
    explicit TRecorder(TLetterAsYouType& typing) {
        typing.Prepare = [this] {
            const int number = ++Prepared;
            return TLetterAsYouType::TJob([this, number] {
                RunThreads << QThread::currentThread();
                if (Hold) Release.acquire();
                return lettering::Text(U"run ") + char32_t(U'0' + number);
            });
        };
        typing.Deliver = [this](const lettering::Text& result) {
            Delivered << QString::fromStdU32String(result);
        };
    }
    std::atomic<int> Prepared = 0;
    bool Hold = false;
    QSemaphore Release;
    QList<QThread*> RunThreads;
    QStringList Delivered;
};

}  // namespace

void TestLetterAsYouType::OffDoesNothing() {
    TLetterAsYouType typing;
    TRecorder recorder(typing);
    QVERIFY(!typing.Enabled());
    typing.Request();
    QVERIFY(!typing.Pending());
    QTest::qWait(TLetterAsYouType::PauseMs * 2);
    QCOMPARE(recorder.Prepared.load(), 0);
    QVERIFY(recorder.Delivered.isEmpty());
}

void TestLetterAsYouType::LettersAfterThePauseOffTheWindowThread() {
    TLetterAsYouType typing;
    TRecorder recorder(typing);
    typing.SetEnabled(true);
    // Keystrokes closer together than the pause letter once, after the last one.
    for (int i = 0; i < 4; ++i) {
        typing.Request();
        QTest::qWait(TLetterAsYouType::PauseMs / 4);
    }
    QCOMPARE(recorder.Prepared.load(), 0);
    QVERIFY(typing.Pending());
    QTRY_COMPARE(recorder.Delivered, QStringList{"run 1"});
    QCOMPARE(recorder.Prepared.load(), 1);
    QCOMPARE(recorder.RunThreads.size(), 1);
    QVERIFY(recorder.RunThreads[0] != QThread::currentThread());
    QTRY_VERIFY(!typing.Pending());
}

// A request made while a run is going waits for it; the run's now stale result is dropped and the
// new request runs and delivers.
void TestLetterAsYouType::OnlyTheLatestRequestIsDelivered() {
    TLetterAsYouType typing;
    TRecorder recorder(typing);
    recorder.Hold = true;
    typing.SetEnabled(true);
    typing.Request();
    QTRY_COMPARE(recorder.RunThreads.size(), 1);
    typing.Request();
    QTest::qWait(TLetterAsYouType::PauseMs * 2);
    // The first run is still held: the second waits for it.
    QCOMPARE(recorder.Prepared.load(), 1);
    recorder.Release.release(2);
    QTRY_COMPARE(recorder.Delivered, QStringList{"run 2"});
    QTRY_VERIFY(!typing.Pending());
    QCOMPARE(recorder.Prepared.load(), 2);
}

void TestLetterAsYouType::CancelDropsTheRun() {
    TLetterAsYouType typing;
    TRecorder recorder(typing);
    recorder.Hold = true;
    typing.SetEnabled(true);
    QSignalSpy ended(&typing, &TLetterAsYouType::RunEnded);
    typing.Request();
    QTRY_COMPARE(recorder.RunThreads.size(), 1);
    typing.Cancel();
    recorder.Release.release();
    QTRY_COMPARE(ended.size(), 1);
    QVERIFY(recorder.Delivered.isEmpty());
    // Switching off while waiting drops the request as well.
    typing.Request();
    typing.SetEnabled(false);
    QVERIFY(!typing.Pending());
    QTest::qWait(TLetterAsYouType::PauseMs * 2);
    QCOMPARE(recorder.Prepared.load(), 1);
}

QTEST_MAIN(TestLetterAsYouType)
#include "test_letter_as_you_type.moc"
