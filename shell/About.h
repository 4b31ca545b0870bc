// The about window: the program's name, version and author line over a background picture.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TAbout : public QDialog {
    Q_OBJECT

public:
    explicit TAbout(QWidget* parent = nullptr);

    QLabel* Image1;
    QFrame* PanelSplash;
    QLabel* Image2;
    QLabel* LabelAppName;
    QLabel* LabelVersion;
    QLabel* LabelAppAuthor;
    QPushButton* ButtonInternet;
    QPushButton* ButtonClose;

    // The main window's name and build number, shown at every showing.
    void SetAppInfo(const QString& appName, const QString& appBuild);

    void FormShow();
    void ButtonCloseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString FAppName;
    QString FAppBuild;
};
