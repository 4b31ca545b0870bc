/*
 * Keeps a single translator and takes it out of the application before it is reloaded or
 * destroyed, with FInstalled telling whether it is in.
 */
#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

TQtTranslation::TQtTranslation() : FTranslator(std::make_unique<QTranslator>()) {}

TQtTranslation::~TQtTranslation() {
    if (FInstalled) QCoreApplication::removeTranslator(FTranslator.get());
}

bool TQtTranslation::Load(const QString& languageCode) {
    if (FInstalled) {
        QCoreApplication::removeTranslator(FTranslator.get());
        FInstalled = false;
    }
    if (languageCode.isEmpty() || languageCode == QStringLiteral("en")) return false;
    // The code "de" looks for qtbase_de in Qt's translations directory; if loading fails, nothing
    // stays installed.
    if (!FTranslator->load(QStringLiteral("qtbase_") + languageCode,
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    FInstalled = QCoreApplication::installTranslator(FTranslator.get());
    return FInstalled;
}
