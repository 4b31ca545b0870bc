// The splash window and the about window.
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "About.h"
#include "CallbackChecks.h"
#include "Splash.h"

// Builds real splash and about windows and checks their layout, their timing, their reaction to
// clicks and the texts they fill in. Each slot makes its own window on the stack, so no state
// passes between cases and their order does not matter. Cases that click or time a window first
// wait until it is exposed. The modal showing of the about window is driven from a timer queued
// beforehand, because exec() does not return until the window closes.
class TestSplashAbout : public QObject {
    Q_OBJECT

private slots:
    void splashLayout();
    void splashHidesAfterTwoSeconds();
    void splashHidesAtClick_data();
    void splashHidesAtClick();
    void aboutLayout();
    void aboutFillsLinesOnShow();
    void aboutButtons();
    void aboutIsAFixedCard();
};

void TestSplashAbout::splashLayout() {
    TSplash splash;
    QCOMPARE(splash.objectName(), QString("Splash"));
    QCOMPARE(splash.size(), QSize(264, 264));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(splash.PanelSplash->geometry(), QRect(0, 0, 264, 264));
    QCOMPARE(splash.PanelSplash->palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(splash.Image1->geometry(), QRect(4, 4, 256, 256));
    QCOMPARE(splash.Image1->pixmap().size(), QSize(256, 256));
    QCOMPARE(splash.Timer1->interval(), 2000);
    // The timer already runs before any show(), so the two seconds count from construction.
    QVERIFY(splash.Timer1->isActive());
}

void TestSplashAbout::splashHidesAfterTwoSeconds() {
    QElapsedTimer clock;
    // Started before the splash exists, so the measured time takes in the timer's whole interval.
    clock.start();
    TSplash splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    // 1500 ms leaves 500 ms of the interval, enough slack for the window to be still visible on a
    // slow machine; the next wait then allows up to 2000 ms more.
    QTest::qWait(1500);
    QVERIFY(splash.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!splash.isVisible(), 2000);
    QVERIFY(clock.elapsed() >= 2000);
}

void TestSplashAbout::splashHidesAtClick_data() {
    QTest::addColumn<bool>("onPicture");
    QTest::newRow("picture") << true;
    QTest::newRow("frame") << false;
}

void TestSplashAbout::splashHidesAtClick() {
    QFETCH(bool, onPicture);
    TSplash splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    if (onPicture) {
        QTest::mouseClick(splash.Image1, Qt::LeftButton, {}, QPoint(128, 128));
    } else {
        // The picture starts at (4, 4), so (1, 1) lies on the panel's uncovered border.
        QTest::mouseClick(splash.PanelSplash, Qt::LeftButton, {}, QPoint(1, 1));
    }
    // Checked without waiting, so the hiding must happen while the click is handled and not
    // through the timer.
    QVERIFY(!splash.isVisible());
}

void TestSplashAbout::aboutLayout() {
    TAbout about;
    QCOMPARE(about.objectName(), QString("About"));
    QCOMPARE(about.windowTitle(), QString("About..."));
    QCOMPARE(about.size(), QSize(311, 185));
    QCOMPARE(about.Image1->geometry(), about.rect());
    QVERIFY(about.Image1->hasScaledContents());
    QCOMPARE(about.PanelSplash->geometry(), QRect(6, 6, 134, 134));
    QCOMPARE(about.Image2->geometry(), QRect(3, 3, 128, 128));
    QCOMPARE(about.Image2->pixmap().size(), QSize(128, 128));
    QCOMPARE(about.LabelVersion->text(), QString("Build x.x.x.x"));
    QCOMPARE(about.LabelAppName->font().pixelSize(), 13);
    QVERIFY(about.LabelAppName->font().bold());
    const QRect logo = about.PanelSplash->geometry();
    QList<QWidget*> stacked{about.LabelAppName, about.LabelVersion, about.LabelAppAuthor,
                            about.ButtonInternet, about.ButtonClose};
    // Each control must lie inside the window, right of the logo and wholly below the one before
    // it in the list, so the list's order is the order from top to bottom.
    for (int i = 0; i < stacked.size(); ++i) {
        const QRect place = stacked[i]->geometry();
        QVERIFY2(about.rect().contains(place), qPrintable(stacked[i]->objectName()));
        // QRect::right() is the last column inside: 6 + 134 - 1 = 139, so a control may start at
        // 140 at the earliest.
        QVERIFY2(place.left() > logo.right(), qPrintable(stacked[i]->objectName()));
        if (i > 0) QVERIFY(place.top() > stacked[i - 1]->geometry().bottom());
    }
    for (QLabel* label : {about.LabelAppName, about.LabelVersion, about.LabelAppAuthor}) {
        QCOMPARE(label->width(), 145);
        QVERIFY(label->alignment() & Qt::AlignHCenter);
    }
    QCOMPARE(about.ButtonInternet->text(), QString("Web"));
    QCOMPARE(about.ButtonClose->text(), QString("Close"));
    QVERIFY(about.ButtonInternet->isFlat() && !about.ButtonInternet->icon().isNull());
    QVERIFY(about.ButtonClose->isFlat() && !about.ButtonClose->icon().isNull());
}

void TestSplashAbout::aboutFillsLinesOnShow() {
    TAbout about;
    about.SetAppInfo("Glyfor Classic", "1.0.0.1");
    // Overwritten after SetAppInfo, so the right name in the callback can only come from the
    // showing itself.
    about.LabelAppName->setText("design");
    // Queued before exec() and run by its event loop. The click on Close ends that loop; without
    // it exec() would not return.
    QTimer::singleShot(0, &about, [&about] {
        CALLBACK_COMPARE(about.LabelAppName->text(), QString("Glyfor Classic"));
        CALLBACK_COMPARE(about.LabelVersion->text(), QString("Version 1.0.0.1"));
        about.ButtonClose->click();
    });
    about.exec();
    QVERIFY(!about.isVisible());

    // Every showing fills them again.
    about.LabelVersion->setText("Build x.x.x.x");
    about.show();
    QCOMPARE(about.LabelVersion->text(), QString("Version 1.0.0.1"));
}

void TestSplashAbout::aboutButtons() {
    TAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QTest::mouseClick(about.ButtonInternet, Qt::LeftButton);
    QVERIFY(about.isVisible());
    QTest::mouseClick(about.ButtonClose, Qt::LeftButton);
    QVERIFY(!about.isVisible());
}

// The about window cannot be resized, minimised or maximised, and its content fills it: no margin
// wider than the logo's frame is left empty.
void TestSplashAbout::aboutIsAFixedCard() {
    TAbout about;
    // Set before show(), so the fixed size and the margins are checked with this long text in
    // place.
    about.LabelAppAuthor->setText(QStringLiteral("An author line long enough to wrap"));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const Qt::WindowFlags flags = about.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QCOMPARE(about.minimumSize(), QSize(311, 185));
    QCOMPARE(about.maximumSize(), QSize(311, 185));
    // The equal minimum and maximum sizes clamp this request back to 311 by 185.
    about.resize(800, 600);
    QCOMPARE(about.size(), QSize(311, 185));
    QRect content;
    // The casts give the braced list a single element type, which the loop needs to deduce it from
    // different pointer types.
    for (QWidget* part :
         {static_cast<QWidget*>(about.PanelSplash), static_cast<QWidget*>(about.LabelAppName),
          static_cast<QWidget*>(about.LabelVersion), static_cast<QWidget*>(about.LabelAppAuthor),
          static_cast<QWidget*>(about.ButtonInternet), static_cast<QWidget*>(about.ButtonClose)}) {
        // Uniting with the initially null rectangle gives the first part's own; later parts widen
        // it.
        content |= part->geometry();
    }
    QVERIFY2(content.left() <= 20 && content.top() <= 20, qPrintable(QDebug::toString(content)));
    // right() and bottom() are the last pixels inside, so the difference is one more than the free
    // space: 20 allows 19 empty columns.
    QVERIFY2(about.width() - content.right() <= 20 && about.height() - content.bottom() <= 20,
             qPrintable(QDebug::toString(content)));
}

// Creates the QApplication that widgets need and runs the slots. The moc file is included because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestSplashAbout)
#include "test_splash_about.moc"
