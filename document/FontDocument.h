// The font every window works on: the lettering engine (font store and lettering settings), the
// name of the file it came from, the font editor's file name, a modified flag and the undo stack
// of the font's edits. Windows observe its signals and edit through it, so that each sees what
// the others do.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

#include "BldEngine.h"

class QUndoStack;

class TFontDocument : public QObject {
    Q_OBJECT

public:
    explicit TFontDocument(QObject* parent = nullptr);
    ~TFontDocument() override;

    lettering::TBldEngine& Engine() { return FEngine; }
    const lettering::TBldEngine& Engine() const { return FEngine; }

    // Loads into a fresh store; replaces the document's font only on success (the lettering
    // settings the font does not select are kept). On failure returns false and *reason says why.
    // On success: FontFileName set, EditorFileName reset to "Untitled", modified cleared, undo
    // stack cleared, FontReplaced() emitted.
    bool LoadFont(const QString& fileName, QString* reason = nullptr,
                  lettering::TLoadFailure* failure = nullptr);
    const QString& FontFileName() const { return FFontFileName; }
    const QString& EditorFileName() const { return FEditorFileName; }
    void SetEditorFileName(const QString& name) { FEditorFileName = name; }
    bool IsModified() const { return FModified; }
    void SetModified(bool modified);
    QUndoStack* UndoStack() { return FUndoStack; }

    // Edits of the font store.
    void SetCharacterText(int32_t code, const lettering::Text& text);
    bool AddCharacter(int32_t code);
    bool DeleteCharacter(int32_t code);
    // For changes made on Engine() directly.
    void NotifyFontReplaced();
    void NotifyCharactersChanged();
    void NotifySettingsChanged();
    void RequestLettering();

    static inline const QString DefaultEditorFileName = QStringLiteral("Untitled");

signals:
    void FontReplaced();
    void CharacterChanged(int32_t code);
    void CharactersChanged();
    void SettingsChanged();
    void ModifiedChanged(bool modified);
    void LetteringRequested();

private:
    lettering::TBldEngine FEngine;
    QString FFontFileName;
    QString FEditorFileName = DefaultEditorFileName;
    bool FModified = false;
    QUndoStack* FUndoStack;
};
