// The help window: shows the program's HTML help file at a numeric topic. Each topic is an anchor
// whose name is the topic number (<a name="60">). It has Back and Home (the contents, topic 10).
#pragma once

#include <QWidget>

class QTextBrowser;
class QToolButton;

// programFolder + "help_glyfor_classic_" + code + ".html" when that file exists, otherwise the
// English help file's name (whether or not it exists).
QString HelpFileForLanguage(const QString& programFolder, const QString& languageCode);

class THelpViewer : public QWidget {
    Q_OBJECT

public:
    // The window opens beside the parent's window, where it leaves that window in view.
    explicit THelpViewer(QWidget* parent = nullptr);

    QTextBrowser* Browser() const { return FBrowser; }

    // Shows the window at the topic of the help file; false, and nothing shown, when the file does
    // not exist.
    bool ShowTopic(const QString& helpFile, int topic);
    void SetButtonTexts(const QString& back, const QString& home);

private:
    void PlaceBesideParent();

    QTextBrowser* FBrowser;
    QToolButton* FBack;
    QToolButton* FHome;
    bool FPlaced = false;
};
