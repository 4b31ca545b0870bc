#include "HelpViewer.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "Common.h"

QString HelpFileForLanguage(const QString& languageCode) {
    const QString prefix = ProgramFolder + QStringLiteral("help_glyfor_classic_");
    const QString fileName = prefix + languageCode + QStringLiteral(".html");
    return QFileInfo::exists(fileName) ? fileName : prefix + QStringLiteral("en.html");
}

THelpViewer::THelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpViewer"));
    resize(640, 480);
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Browser);
    connect(Browser, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(Browser->documentTitle()); });
}

bool THelpViewer::ShowTopic(const QString& helpFile, int topic) {
    if (!QFileInfo(helpFile).isFile()) return false;
    QUrl url = QUrl::fromLocalFile(QFileInfo(helpFile).absoluteFilePath());
    url.setFragment(QString::number(topic));
    show();
    raise();
    activateWindow();
    Browser->setSource(url);
    // The same page again does not scroll by itself.
    Browser->scrollToAnchor(url.fragment());
    return true;
}
