/*
 * Builds a fixed-size picture window centred on the desktop and hides it on a timeout or a mouse
 * press. The constructor starts the timer, so the time counts from construction, not from showing.
 * Hiding does not delete the window; its owner does that.
 */
#include "Splash.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include "Pictures.h"

TSplash::TSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Splash"));
    setFixedSize(264, 264);

    PanelSplash = new QFrame(this);
    PanelSplash->setObjectName(QStringLiteral("PanelSplash"));
    PanelSplash->setGeometry(0, 0, 264, 264);
    PanelSplash->setAutoFillBackground(true);
    QPalette palette = PanelSplash->palette();
    palette.setColor(QPalette::Window, Qt::black);
    PanelSplash->setPalette(palette);

    Image1 = new QLabel(PanelSplash);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Leaves a black border of 4 pixels: 4 + 256 + 4 = 264.
    Image1->setGeometry(4, 4, 256, 256);
    Image1->setPixmap(ResourcePicture(QStringLiteral("splash.png")));

    // Frames and labels have no click signal, so their mouse presses are caught in eventFilter.
    PanelSplash->installEventFilter(this);
    Image1->installEventFilter(this);

    if (const QScreen* desktop = QGuiApplication::primaryScreen()) {
        // This spans all screens together: two 1920 wide, side by side from x = 0, put the left
        // edge at 1920 - 132 = 1788.
        const QRect area = desktop->virtualGeometry();
        move(area.x() + area.width() / 2 - width() / 2,
             area.y() + area.height() / 2 - height() / 2);
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    Timer1->setTimerType(Qt::PreciseTimer);  // never before the two seconds are over
    connect(Timer1, &QTimer::timeout, this, &TSplash::Timer1Timer);
    Timer1->start();
}

void TSplash::Timer1Timer() {
    // The timer would otherwise repeat every two seconds.
    Timer1->stop();
    hide();
}

void TSplash::PanelSplashClick() {
    hide();
}

void TSplash::Image1Click() {
    hide();
}

bool TSplash::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == Image1) {
            Image1Click();
            return true;
        }
        if (watched == PanelSplash) {
            PanelSplashClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
