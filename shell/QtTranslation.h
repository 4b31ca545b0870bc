// Qt's own texts (the file and print dialogs, the standard buttons, the text fields' context menus)
// in the program's language, from Qt's translation files.
#pragma once

#include <QString>
#include <memory>

class QTranslator;

class TQtTranslation {
public:
    TQtTranslation();
    ~TQtTranslation();

    // Installs Qt's translation for that language code in place of the one installed before; for
    // "en", or a code Qt has no translation for, Qt's own English texts are used. True when a
    // translation is installed.
    bool Load(const QString& languageCode);

private:
    std::unique_ptr<QTranslator> FTranslator;
    bool FInstalled = false;
};
