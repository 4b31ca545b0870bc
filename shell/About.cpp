/*
 * Lays out a fixed-size dialog in its constructor at absolute pixel positions and centres it on
 * the desktop. The name and version labels start with placeholder texts. SetAppInfo only stores
 * two strings; each showing passes through showEvent to FormShow, which copies them into the
 * labels. A caller therefore sets the strings before showing the window, and a change made while
 * it is visible appears at the next showing.
 */
#include "About.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "Pictures.h"

namespace {

// The column shared by labels and buttons: it starts right of the black panel, which ends at 6 +
// 134 = 140, and ends at 156 + 145 = 301, ten pixels inside the card.
constexpr int LabelLeft = 156;
constexpr int LabelWidth = 145;

QLabel* CentredLabel(QWidget* parent, const QString& name, const QString& text, int top,
                     int height) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setGeometry(LabelLeft, top, LabelWidth, height);
    return label;
}

QPushButton* FlatButton(QWidget* parent, const QString& name, const QString& caption,
                        const QString& picture, int top) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setIcon(ResourcePicture(picture));
    button->setGeometry(LabelLeft + 20, top, LabelWidth - 40, 26);
    return button;
}

}  // namespace

TAbout::TAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About..."));
    // A small fixed card: only a title and a close button, nothing to resize, minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(311, 185);
    setSizeGripEnabled(false);
    QPalette facePalette = palette();
    facePalette.setColor(QPalette::Window, facePalette.color(QPalette::Button));
    setPalette(facePalette);

    // Created before its siblings: Qt stacks later children on top, so the panel, labels and
    // buttons stay visible over this picture, which fills the card.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 311, 185);
    Image1->setScaledContents(true);
    Image1->setPixmap(ResourcePicture(QStringLiteral("about_background.png")));

    PanelSplash = new QFrame(this);
    PanelSplash->setObjectName(QStringLiteral("PanelSplash"));
    PanelSplash->setGeometry(6, 6, 134, 134);
    // A child widget does not fill its own background by default; without this the black set below
    // would not show.
    PanelSplash->setAutoFillBackground(true);
    QPalette black = PanelSplash->palette();
    black.setColor(QPalette::Window, Qt::black);
    PanelSplash->setPalette(black);

    Image2 = new QLabel(PanelSplash);
    Image2->setObjectName(QStringLiteral("Image2"));
    // Relative to the panel: 3 + 128 + 3 = 134 leaves an even black border.
    Image2->setGeometry(3, 3, 128, 128);
    Image2->setPixmap(ResourcePicture(QStringLiteral("about_logo.png")));

    LabelAppName =
        CentredLabel(this, QStringLiteral("LabelAppName"), QStringLiteral("Glyfor"), 14, 20);
    QFont nameFont(QStringLiteral("Tahoma"));
    nameFont.setPixelSize(13);
    nameFont.setBold(true);
    LabelAppName->setFont(nameFont);
    LabelVersion =
        CentredLabel(this, QStringLiteral("LabelVersion"), QStringLiteral("Build x.x.x.x"), 38, 18);
    LabelAppAuthor = CentredLabel(this, QStringLiteral("LabelAppAuthor"), QString(), 58, 36);

    ButtonInternet = FlatButton(this, QStringLiteral("ButtonInternet"), QStringLiteral("Web"),
                                QStringLiteral("web.png"), 108);
    ButtonClose = FlatButton(this, QStringLiteral("ButtonClose"), QStringLiteral("Close"),
                             QStringLiteral("close.png"), 142);
    connect(ButtonClose, &QPushButton::clicked, this, &TAbout::ButtonCloseClick);

    if (const QScreen* desktop = QGuiApplication::primaryScreen()) {
        // This area spans the whole virtual desktop and its origin may be negative, so the origin
        // is added: with x = -1920 and width 3840 the left edge is -1920 + 1920 - 155 = -155.
        const QRect area = desktop->virtualGeometry();
        move(area.x() + area.width() / 2 - width() / 2,
             area.y() + area.height() / 2 - height() / 2);
    }
}

void TAbout::SetAppInfo(const QString& appName, const QString& appBuild) {
    FAppName = appName;
    FAppBuild = appBuild;
}

void TAbout::FormShow() {
    LabelAppName->setText(FAppName);
    LabelVersion->setText(QStringLiteral("Version ") + FAppBuild);
}

void TAbout::ButtonCloseClick() {
    close();
}

void TAbout::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}
