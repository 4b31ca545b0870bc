// "Letter as you type": the lettering command after a pause in typing, once for keystrokes closer
// together than the pause.
#include <QtTest>

#include "LetterAsYouType.h"

class TestLetterAsYouType : public QObject {
    Q_OBJECT

private slots:
    void OffDoesNothing();
    void LettersOnceAfterThePause();
    void CancelAndSwitchingOffDropTheRequest();
};

void TestLetterAsYouType::OffDoesNothing() {
    TLetterAsYouType typing;
    int letterings = 0;
    typing.Letter = [&letterings] { ++letterings; };
    QVERIFY(!typing.Enabled());
    typing.Request();
    QVERIFY(!typing.Pending());
    // Waiting twice the pause runs the event loop long enough for a wrongly started request to
    // show up in the count.
    QTest::qWait(TLetterAsYouType::PauseMs * 2);
    QCOMPARE(letterings, 0);
}

void TestLetterAsYouType::LettersOnceAfterThePause() {
    TLetterAsYouType typing;
    int letterings = 0;
    typing.Letter = [&letterings] { ++letterings; };
    typing.SetEnabled(true);
    // Four requests a quarter of the pause apart span about one whole pause. The count is still 0
    // afterwards only if each request restarts the wait; about three quarters of it then remain.
    for (int i = 0; i < 4; ++i) {
        typing.Request();
        QTest::qWait(TLetterAsYouType::PauseMs / 4);
    }
    QCOMPARE(letterings, 0);
    QVERIFY(typing.Pending());
    QTRY_COMPARE(letterings, 1);
    QVERIFY(!typing.Pending());
    // A second lettering left over from the earlier requests would raise the count to 2 here.
    QTest::qWait(TLetterAsYouType::PauseMs * 2);
    QCOMPARE(letterings, 1);
}

void TestLetterAsYouType::CancelAndSwitchingOffDropTheRequest() {
    TLetterAsYouType typing;
    int letterings = 0;
    typing.Letter = [&letterings] { ++letterings; };
    typing.SetEnabled(true);
    typing.Request();
    typing.Cancel();
    QVERIFY(!typing.Pending());
    // Cancel has dropped the first request, so switching off needs a new one to drop.
    typing.Request();
    typing.SetEnabled(false);
    QVERIFY(!typing.Pending());
    // This one wait covers both dropped requests.
    QTest::qWait(TLetterAsYouType::PauseMs * 2);
    QCOMPARE(letterings, 0);
}

QTEST_MAIN(TestLetterAsYouType)
#include "test_letter_as_you_type.moc"
