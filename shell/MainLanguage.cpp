// Language files: the window texts, the shared message texts and the help file of a language.
#include <QCheckBox>
#include <QFileInfo>

#include "Common.h"
#include "HelpViewer.h"
#include "LanguageTexts.h"
#include "Main.h"

void TMain::OpenLanguageFile(const QString& fileName) {
    ResetMessageTexts();
    // A missing file only brings the messages back to their defaults.
    if (!QFileInfo(fileName).isFile()) return;
    for (const QString& fileLine : ReadTextFileLines(fileName)) {
        const QString line = TrimLine(fileLine);
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(QStringLiteral("//"))) {
            continue;
        }
        // Every key is tested: MenuFile applies to two windows, and a key given twice is applied
        // twice, the last one winning.
        for (const TLanguageKey& key : LanguageKeys()) {
            if (!IsKeyLine(key.Key, line)) continue;
            const QString value = GetLineValue(line);
            switch (key.Effect) {
                case TLanguageEffect::LanguageCode:
                    FLanguageCode = value;
                    break;
                case TLanguageEffect::MessageText:
                    *key.Message = value;
                    break;
                case TLanguageEffect::Caption:
                case TLanguageEffect::Hint:
                    FLanguageTexts.Apply(key, value);
                    break;
            }
        }
    }
    SetStatusPanel(0, CBLettering->isChecked() ? FLetteringOn : QString());
    FHelpFile = HelpFileForLanguage(FLanguageCode);
}
