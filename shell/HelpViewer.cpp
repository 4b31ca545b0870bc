/*
 * Shows a local HTML help page in a QTextBrowser and jumps to topics by using the topic number as
 * the URL fragment. ShowTopic checks the file, places the window on its first use, shows it and
 * then loads the page; Back and Home work on the browser's own history and source. The window
 * title follows the title of the loaded document.
 */
#include "HelpViewer.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QScreen>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

QString HelpFileForLanguage(const QString& programFolder, const QString& languageCode) {
    // The folder is joined without a separator, so programFolder must already end with one.
    const QString prefix = programFolder + QStringLiteral("help_glyfor_classic_");
    const QString fileName = prefix + languageCode + QStringLiteral(".html");
    return QFileInfo::exists(fileName) ? fileName : prefix + QStringLiteral("en.html");
}

namespace {

constexpr int ContentsTopic = 10;

}  // namespace

// Qt::Window makes this a separate top-level window although it has a parent, which still owns it.
THelpViewer::THelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpViewer"));
    resize(640, 480);
    FBrowser = new QTextBrowser(this);
    FBrowser->setObjectName(QStringLiteral("Browser"));
    FBrowser->setOpenExternalLinks(true);
    FBack = new QToolButton(this);
    FBack->setObjectName(QStringLiteral("HelpBack"));
    FBack->setText(QStringLiteral("Back"));
    FBack->setEnabled(false);
    FHome = new QToolButton(this);
    FHome->setObjectName(QStringLiteral("HelpHome"));
    FHome->setText(QStringLiteral("Home"));
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(4, 4, 4, 0);
    buttons->addWidget(FBack);
    buttons->addWidget(FHome);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(FBrowser);
    connect(FBrowser, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(FBrowser->documentTitle()); });
    connect(FBrowser, &QTextBrowser::backwardAvailable, FBack, &QWidget::setEnabled);
    connect(FBack, &QToolButton::clicked, FBrowser, &QTextBrowser::backward);
    // Home keeps the page now shown, and so its language, and replaces only the fragment.
    connect(FHome, &QToolButton::clicked, this, [this] {
        QUrl url = FBrowser->source();
        url.setFragment(QString::number(ContentsTopic));
        FBrowser->setSource(url);
        FBrowser->scrollToAnchor(url.fragment());
    });
}

void THelpViewer::PlaceBesideParent() {
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner) return;
    const QRect frame = owner->frameGeometry();
    const QRect screenArea = owner->screen() ? owner->screen()->availableGeometry() : QRect();
    // Right of the window when it fits there, else left of it, else over its right part.
    int x = frame.right() + 1;
    // With a screen 0 to 1919 wide and a width of 640, a parent spanning 700 to 1499 gives x =
    // 1500, which does not fit, so x = 700 - 640 = 60. With the parent's left edge at 400 there is
    // no room there either, and x = 1920 - 640 = 1280.
    if (screenArea.isValid() && x + width() > screenArea.right() + 1) {
        x = frame.left() - width() >= screenArea.left() ? frame.left() - width()
                                                        : screenArea.right() + 1 - width();
    }
    int y = frame.top();
    if (screenArea.isValid()) {
        // The inner max keeps the upper bound from falling below the lower one when the window is
        // taller than the screen; std::clamp requires that order.
        y = std::clamp(y, screenArea.top(),
                       std::max(screenArea.top(), screenArea.bottom() + 1 - height()));
        x = std::max(x, screenArea.left());
    }
    move(x, y);
}

bool THelpViewer::ShowTopic(const QString& helpFile, int topic) {
    if (!QFileInfo(helpFile).isFile()) return false;
    QUrl url = QUrl::fromLocalFile(QFileInfo(helpFile).absoluteFilePath());
    url.setFragment(QString::number(topic));
    // Placed once only, so a window the user has moved stays there for later topics.
    if (!FPlaced) {
        PlaceBesideParent();
        FPlaced = true;
    }
    show();
    raise();
    activateWindow();
    FBrowser->setSource(url);
    // The same page again does not scroll by itself.
    FBrowser->scrollToAnchor(url.fragment());
    return true;
}

void THelpViewer::SetButtonTexts(const QString& back, const QString& home) {
    FBack->setText(back);
    FHome->setText(home);
}
