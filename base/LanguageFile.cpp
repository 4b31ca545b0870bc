/*
 * Takes a language file line by line and lets the table of LanguageKeys decide where a value goes:
 * to the language code, a message text, or a control by way of LanguageTexts.Apply. Names of font
 * kinds are picked out by their prefix ahead of the table.
 */
#include "LanguageFile.h"

#include <QFileInfo>

#include "AppContext.h"
#include "Common.h"

bool ReadLanguageFile(const QString& fileName, TBaseContext& context, QString& languageCode) {
    context.Texts.Reset();
    if (!QFileInfo(fileName).isFile()) return false;
    for (const QString& fileLine : ReadTextFileLines(fileName)) {
        const QString line = TrimLine(fileLine);
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(QStringLiteral("//"))) {
            continue;
        }
        // The names the font list shows for the index file's kinds.
        const QString kindPrefix = QStringLiteral("FontKind-");
        // The first "=" ends the kind's name: "FontKind-Script=..." files its value under Script,
        // while "FontKind-=..." names no kind and falls through to the keys.
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(kindPrefix) && equals > kindPrefix.size()) {
            context.Texts.FontKindNames.insert(
                line.mid(kindPrefix.size(), equals - kindPrefix.size()), GetLineValue(line));
            continue;
        }
        // Every key is tested: MenuFile applies to two windows, and a key given twice is applied
        // twice, the last one winning.
        for (const TLanguageKey& key : LanguageKeys()) {
            if (!IsKeyLine(key.Key, line)) continue;
            const QString value = GetLineValue(line);
            switch (key.Effect) {
                case TLanguageEffect::LanguageCode:
                    languageCode = value;
                    break;
                case TLanguageEffect::MessageText:
                    // A key for one entry of a list writes at its index, so Reset must have left
                    // the list long enough.
                    if (key.Messages) {
                        (context.Texts.*key.Messages)[key.Item] = value;
                    } else {
                        context.Texts.*key.Message = value;
                    }
                    break;
                case TLanguageEffect::Caption:
                case TLanguageEffect::Hint:
                    context.LanguageTexts.Apply(key, value);
                    break;
            }
        }
    }
    return true;
}
