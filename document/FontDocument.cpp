#include "FontDocument.h"

#include <QFile>
#include <QUndoStack>

TFontDocument::TFontDocument(QObject* parent) : QObject(parent), FUndoStack(new QUndoStack(this)) {}

TFontDocument::~TFontDocument() = default;

bool TFontDocument::LoadFont(const QString& fileName, QString* reason,
                             lettering::TLoadFailure* failure) {
    // A copy carries every lettering setting over; the load empties its font store first, so
    // only the settings remain of the current font, which stays as it is when the load fails.
    lettering::TBldEngine fresh = FEngine;
    if (!fresh.LoadFontFile(QFile::encodeName(fileName).toStdString())) {
        if (reason) *reason = QString::fromStdString(fresh.LoadFailure());
        if (failure) *failure = fresh.LoadFailureCode();
        return false;
    }
    FEngine = std::move(fresh);
    FFontFileName = fileName;
    FEditorFileName = DefaultEditorFileName;
    FUndoStack->clear();
    SetModified(false);
    emit FontReplaced();
    return true;
}

void TFontDocument::SetModified(bool modified) {
    if (FModified == modified) return;
    FModified = modified;
    emit ModifiedChanged(modified);
}

void TFontDocument::SetCharacterText(int32_t code, const lettering::Text& text) {
    FEngine.SetCharacterText(code, text);
    SetModified(true);
    emit CharacterChanged(code);
}

bool TFontDocument::AddCharacter(int32_t code) {
    if (!FEngine.AddCharacter(code)) return false;
    SetModified(true);
    emit CharactersChanged();
    return true;
}

bool TFontDocument::DeleteCharacter(int32_t code) {
    if (!FEngine.DeleteCharacter(code)) return false;
    SetModified(true);
    emit CharactersChanged();
    return true;
}

void TFontDocument::NotifyFontReplaced() {
    emit FontReplaced();
}

void TFontDocument::NotifyCharactersChanged() {
    emit CharactersChanged();
}

void TFontDocument::NotifySettingsChanged() {
    emit SettingsChanged();
}

void TFontDocument::RequestLettering() {
    emit LetteringRequested();
}
