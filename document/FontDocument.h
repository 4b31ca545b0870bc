// The font every window works on: the lettering engine (the font and the lettering settings), the
// name of the file it came from, the font editor's file name and the undo stack of the font's
// edits. Windows read it through const access and change it through the operations below, which
// announce every change by a signal, so that each window sees what the others do. Every edit of
// the font is a step on the undo stack, and the font is modified while the stack is not at the
// step it was saved at. Lettering settings are view settings: they change at once, not as steps.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "BldEngine.h"

class QUndoStack;

// A step of the undo stack as the windows word it: the action ("Paint", "Add", "New font"...) and
// what it acted on (a character, a height; empty for the whole font).
struct TFontStepName {
    QString Action;
    QString Subject;
};

class TFontDocument : public QObject {
    Q_OBJECT

public:
    explicit TFontDocument(QObject* parent = nullptr);
    ~TFontDocument() override;

    const lettering::TBldEngine& Engine() const { return FEngine; }
    // The font and the settings as they are now, for a lettering run on any thread: it stays as it
    // is whatever changes meanwhile. The runs asked for between two changes share one.
    std::shared_ptr<const lettering::TBldEngine> Snapshot() const;

    // Loads into a fresh store; replaces the document's font only on success (the lettering
    // settings the font does not select are kept). On failure returns false and *reason says why.
    // On success: FontFileName set, EditorFileName reset to "Untitled", undo stack cleared (so not
    // modified), FontReplaced() emitted.
    bool LoadFont(const QString& fileName, QString* reason = nullptr,
                  lettering::TLoadFailure* failure = nullptr);
    const QString& FontFileName() const { return FFontFileName; }
    const QString& EditorFileName() const { return FEditorFileName; }
    void SetEditorFileName(const QString& name);
    // The file "Save" writes, as the windows name the font: the file saved to last, else the file
    // the font came from; empty for a new font, which has no file until it is saved.
    QString SaveFileName() const;
    bool IsModified() const;
    QUndoStack* UndoStack() const { return FUndoStack; }
    // The step at that index of the undo stack; empty when there is none.
    TFontStepName StepName(int index) const;

    // ---- Edits of the font, each a step on the undo stack ----
    // Gives a character new rows (each ended by a line break, as the glyph grid reads them); the
    // step is named "<action> <character>". Steps of one stroke (the same nonzero number, on the
    // same character) make one step. Nothing happens when the rows are the character's own.
    void SetCharacterText(int32_t code, const lettering::Text& rows, const QString& action,
                          int stroke = 0);
    // False, and no step, when the code cannot be added (it exists, or the table is full) or
    // deleted (a required character).
    bool AddCharacter(int32_t code);
    bool DeleteCharacter(int32_t code);
    // Every character to the new height, rows added blank or dropped at the bottom; the baseline
    // comes down to the height when it lay below.
    void ChangeFontHeight(int height);
    // The header values and comments the font editor's properties show. A new end mark is written
    // into every character. No step when nothing differs.
    void SetProperties(const lettering::TFontValues& values, const lettering::Text& comments);
    // A font of the required characters, blank, at the font's height.
    void NewFont();
    // Writes the font as an XML font or, for a name ending in ".flf", a FIGfont. Raises
    // TEngineError as the writers do, the font unchanged but for what a writer notes (the file
    // kind, a conversion note in the comments).
    void WriteFont(const QString& fileName);
    // Writes the font as WriteFont does; the font is then the saved one (not modified).
    void SaveFont(const QString& fileName);

    // ---- Lettering settings, changed at once ----
    void SetLetteringSettings(const lettering::TLetteringSettings& settings);
    void SetLetterize(bool value);
    void SetTextReverse(bool value);
    void SetColorizeText(bool value);
    void SetColorizeHtml(bool value);
    void SetGradientStyle(lettering::TGradientStyle value);
    void SetGradientDirection(lettering::TGradientDirection value);
    void SetColorHtmlBegin(const lettering::Text& value);
    void SetColorHtmlEnd(const lettering::Text& value);
    // Also exchanges the two colours, as the engine does.
    void SetColorReverse(bool value);
    void SetHtmlPage(const lettering::THtmlPage& page);
    // Where the random colours go on from after a run coloured with them (a run colours a copy
    // of Engine().Gradient); no signal, as the settings themselves are the same.
    void ContinueGradient(const lettering::TGradient& gradient);
    // Run between characters while a font loads, so that the window stays alive.
    void SetProcessMessages(std::function<void()> process);
    // Asks whoever letters to letter again.
    void RequestLettering();

    static inline const QString DefaultEditorFileName = QStringLiteral("Untitled");

signals:
    void FontReplaced();
    void CharacterChanged(int32_t code);
    void CharacterAdded(int32_t code);
    void CharacterRemoved(int32_t code);
    void HeaderChanged();
    void SettingsChanged();
    void ModifiedChanged(bool modified);
    // SaveFileName changed (a save under a new name, a new font).
    void SaveFileNameChanged();
    void LetteringRequested();

private:
    friend class TCharacterCommand;
    friend class TFontStateCommand;
    enum class TFontChange { Added, Removed, Header, Whole };
    // Steps of the undo stack change the font through these two.
    void PutCharacter(int32_t code, const lettering::Text& stored);
    void PutFontState(const lettering::TFontState& state, TFontChange change, int32_t code);
    // Tells the windows of a change of the font.
    void Announce(TFontChange change, int32_t code);
    // Runs an edit of the whole font and records it as one step; false, and no step, when the
    // edit answers false.
    bool EditFont(const QString& action, const QString& subject, TFontChange change, int32_t code,
                  const std::function<bool(lettering::TBldEngine&)>& edit);
    // Runs a change of the settings and announces it when it changed anything.
    void ChangeSettings(const std::function<void(lettering::TBldEngine&)>& change);
    void Changed();

    lettering::TBldEngine FEngine;
    mutable std::shared_ptr<const lettering::TBldEngine> FSnapshot;
    QString FFontFileName;
    QString FEditorFileName = DefaultEditorFileName;
    // A new font has no file of its own until it is saved.
    bool FUntitled = false;
    QUndoStack* FUndoStack;
};
