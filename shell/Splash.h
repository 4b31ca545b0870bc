// The borderless window shown while the program starts; it hides itself after two seconds or at a
// click.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

class TSplash : public QWidget {
    Q_OBJECT

public:
    explicit TSplash(QWidget* parent = nullptr);

    QFrame* PanelSplash;
    QLabel* Image1;
    QTimer* Timer1;

    void Timer1Timer();
    void PanelSplashClick();
    void Image1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
