// Language files: the window texts, the shared message texts and the help file of a language.
#include <QCheckBox>
#include <QFileInfo>

#include "Common.h"
#include "HelpViewer.h"
#include "Main.h"

void TMain::OpenLanguageFile(const QString& fileName) {
    ResetMessageTexts();
    // A missing file only brings the messages back to their defaults.
    if (!QFileInfo(fileName).isFile()) return;
    SetStatusPanel(0, CBLettering->isChecked() ? FLetteringOn : QString());
    FHelpFile = HelpFileForLanguage(FLanguageCode);
}
