/*
 * Keeps one engine that the windows read, and turns the edits of its font into undo steps. A
 * character edit writes the rows, reads back what the engine stored and pushes a step, whose first
 * redo stores and announces them. An edit of the whole font runs first, is pushed as a pair of
 * states, and is announced by EditFont because that step's first redo is empty. Later undos and
 * redos come back through PutCharacter and PutFontState. Settings bypass the stack. A change that
 * a lettering run would see has to drop the cached snapshot before it is announced, or a slot
 * asking for one would get the old state.
 */
#include "FontDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QUndoCommand>
#include <QUndoStack>

using lettering::TBldEngine;
using lettering::Text;

namespace {

// Steps of one stroke merge by this id.
constexpr int StrokeCommandId = 1;

QString CharacterName(int32_t code) {
    // Blank, the control codes below it, 127 and values outside Unicode have nothing to show and
    // are named by number: 65 gives "A", 32 gives "32".
    if (code > 32 && code < 0x110000 && code != 127) {
        const char32_t character = static_cast<char32_t>(code);
        return QString::fromUcs4(&character, 1);
    }
    return QString::number(code);
}

// A step of the font, named by its action and what it acted on, so that a window can word it.
class TFontStepCommand : public QUndoCommand {
public:
    TFontStepCommand(const QString& action, const QString& subject)
        : QUndoCommand(subject.isEmpty() ? action : action + u' ' + subject),
          FAction(action),
          FSubject(subject) {}

    TFontStepName Name() const { return {FAction, FSubject}; }

private:
    QString FAction;
    QString FSubject;
};

}  // namespace

// One character's rows, before and after: a stroke, a paste, a cut, a clear, a width change.
class TCharacterCommand : public TFontStepCommand {
public:
    // Both texts are in the form the engine stores, not as a caller passed them, since
    // PutCharacter puts them back unconverted.
    TCharacterCommand(TFontDocument& document, int32_t code, Text before, Text after,
                      const QString& action, int stroke)
        : TFontStepCommand(action, CharacterName(code)),
          FDocument(document),
          FCode(code),
          FBefore(std::move(before)),
          FAfter(std::move(after)),
          FStroke(stroke) {}

    // QUndoStack tries to merge only steps with equal ids other than -1, so an edit outside a
    // stroke stays a step of its own.
    int id() const override { return FStroke ? StrokeCommandId : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        // The cast relies on the id: TCharacterCommand is the class that answers StrokeCommandId,
        // and another class using that number would break it.
        const auto* next = static_cast<const TCharacterCommand*>(other);
        if (next->FStroke != FStroke || next->FCode != FCode) return false;
        // Only the later rows are taken over. A step from A to B followed by one from B to C
        // becomes A to C, and one undo takes the whole stroke back.
        FAfter = next->FAfter;
        return true;
    }
    void undo() override { FDocument.PutCharacter(FCode, FBefore); }
    void redo() override { FDocument.PutCharacter(FCode, FAfter); }

private:
    TFontDocument& FDocument;
    int32_t FCode;
    Text FBefore;
    Text FAfter;
    int FStroke;
};

// The whole font, before and after: an added or deleted character, the properties, the height, a
// new font. The edit has been made when the step is pushed, so its first redo does nothing.
class TFontStateCommand : public TFontStepCommand {
public:
    TFontStateCommand(TFontDocument& document, lettering::TFontState before,
                      lettering::TFontState after, TFontDocument::TFontChange change, int32_t code,
                      const QString& action, const QString& subject)
        : TFontStepCommand(action, subject),
          FDocument(document),
          FBefore(std::move(before)),
          FAfter(std::move(after)),
          FChange(change),
          FCode(code) {}

    void undo() override {
        using C = TFontDocument::TFontChange;
        // Undoing an addition is a removal to the windows, and the other way round; a header or
        // whole-font change is announced the same in both directions.
        const C inverse = FChange == C::Added     ? C::Removed
                          : FChange == C::Removed ? C::Added
                                                  : FChange;
        FDocument.PutFontState(FBefore, inverse, FCode);
    }
    void redo() override {
        // QUndoStack::push calls redo at once, while the engine already holds the new state. The
        // flag swallows just that call; every later redo restores FAfter.
        if (FDone) {
            FDone = false;
            return;
        }
        FDocument.PutFontState(FAfter, FChange, FCode);
    }

private:
    TFontDocument& FDocument;
    lettering::TFontState FBefore;
    lettering::TFontState FAfter;
    TFontDocument::TFontChange FChange;
    int32_t FCode;
    bool FDone = true;
};

TFontDocument::TFontDocument(QObject* parent) : QObject(parent), FUndoStack(new QUndoStack(this)) {
    // Clean means at the saved step, so the value is turned round for a signal that speaks of
    // modified.
    connect(FUndoStack, &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit ModifiedChanged(!clean); });
}

TFontDocument::~TFontDocument() = default;

std::shared_ptr<const TBldEngine> TFontDocument::Snapshot() const {
    // Built only when asked for after a change, so a series of edits without a run costs no
    // copies. The cache is filled without a lock: call this on the thread that edits the document,
    // and pass the result on to others.
    if (!FSnapshot) {
        auto copy = std::make_shared<TBldEngine>(FEngine);
        // A run shows nothing itself and lets no window run in between.
        copy->SetOutput(nullptr);
        copy->ProcessMessages = nullptr;
        FSnapshot = std::move(copy);
    }
    return FSnapshot;
}

void TFontDocument::Changed() {
    // Lets go of the document's own reference only; a run that still holds the old snapshot keeps
    // it alive until it ends.
    FSnapshot.reset();
}

void TFontDocument::SetEditorFileName(const QString& name) {
    if (name == FEditorFileName) return;
    FEditorFileName = name;
    emit SaveFileNameChanged();
}

QString TFontDocument::SaveFileName() const {
    // The default name stands for "not saved under a name yet". After loading a.flf this answers
    // a.flf, after SetEditorFileName("b.xml") it answers b.xml, and after NewFont an empty string.
    if (FEditorFileName != DefaultEditorFileName) return FEditorFileName;
    return FUntitled ? QString() : FFontFileName;
}

bool TFontDocument::IsModified() const {
    return !FUndoStack->isClean();
}

TFontStepName TFontDocument::StepName(int index) const {
    // QUndoStack answers null for an index outside the stack.
    const QUndoCommand* step = FUndoStack->command(index);
    if (!step) return {};
    // The stack is handed out by UndoStack(), so a step of another class can be on it; such a step
    // shows its plain text without a subject.
    if (const auto* named = dynamic_cast<const TFontStepCommand*>(step)) return named->Name();
    return {step->text(), QString()};
}

bool TFontDocument::LoadFont(const QString& fileName, QString* reason,
                             lettering::TLoadFailure* failure) {
    // A copy carries every lettering setting over; the load empties its font store first, so
    // only the settings remain of the current font, which stays as it is when the load fails.
    TBldEngine fresh = FEngine;
    if (!fresh.LoadFontFile(QFile::encodeName(fileName).toStdString())) {
        if (reason) *reason = QString::fromStdString(fresh.LoadFailure());
        if (failure) *failure = fresh.LoadFailureCode();
        return false;
    }
    // From here on nothing can fail the load. The names are set before the stack is cleared, since
    // clearing may emit ModifiedChanged, and FontReplaced goes last so that its slots find
    // everything in place. The old steps must go: they would write the former font's rows into
    // this one.
    FEngine = std::move(fresh);
    Changed();
    FFontFileName = fileName;
    FEditorFileName = DefaultEditorFileName;
    FUntitled = false;
    FUndoStack->clear();
    emit FontReplaced();
    return true;
}

// ---- Edits of the font ----

void TFontDocument::SetCharacterText(int32_t code, const Text& rows, const QString& action,
                                     int stroke) {
    const int slot = FEngine.IndexOfCode(code);
    if (slot < 0) return;
    // A copy, because the next call overwrites the text in that slot.
    const Text before = FEngine.CharTextAt(slot);
    FEngine.SetCharacterText(code, rows);
    // Read back instead of using the given rows, so that the comparison and the step work on what
    // the engine really stored.
    const Text after = FEngine.CharTextAt(slot);
    if (after == before) return;
    // The push runs redo, which stores the same rows once more; that call is what drops the
    // snapshot and emits CharacterChanged.
    FUndoStack->push(new TCharacterCommand(*this, code, before, after, action, stroke));
}

void TFontDocument::PutCharacter(int32_t code, const Text& stored) {
    FEngine.SetStoredCharacterText(code, stored);
    Changed();
    emit CharacterChanged(code);
}

void TFontDocument::PutFontState(const lettering::TFontState& state, TFontChange change,
                                 int32_t code) {
    FEngine.RestoreFontState(state);
    Announce(change, code);
}

void TFontDocument::Announce(TFontChange change, int32_t code) {
    // Comes before the signals, so that a slot which letters at once gets a snapshot of the new
    // font.
    Changed();
    switch (change) {
        case TFontChange::Added:
            emit CharacterAdded(code);
            break;
        case TFontChange::Removed:
            emit CharacterRemoved(code);
            break;
        case TFontChange::Header:
            emit HeaderChanged();
            break;
        case TFontChange::Whole:
            emit FontReplaced();
            break;
    }
}

bool TFontDocument::EditFont(const QString& action, const QString& subject, TFontChange change,
                             int32_t code, const std::function<bool(TBldEngine&)>& edit) {
    lettering::TFontState before = FEngine.FontState();
    // An edit that answers false must have left the font as it was, because nothing is put back
    // here.
    if (!edit(FEngine)) return false;
    FUndoStack->push(new TFontStateCommand(*this, std::move(before), FEngine.FontState(), change,
                                           code, action, subject));
    // The step is pushed already done: the windows learn of it here.
    Announce(change, code);
    return true;
}

bool TFontDocument::AddCharacter(int32_t code) {
    return EditFont(QStringLiteral("Add"), CharacterName(code), TFontChange::Added, code,
                    [code](TBldEngine& engine) { return engine.AddCharacter(code); });
}

bool TFontDocument::DeleteCharacter(int32_t code) {
    if (TBldEngine::IsRequiredCharacter(code)) return false;
    return EditFont(QStringLiteral("Delete"), CharacterName(code), TFontChange::Removed, code,
                    [code](TBldEngine& engine) {
                        // A code the font does not hold ends here, before a step is recorded.
                        if (engine.IndexOfCode(code) < 0) return false;
                        return engine.DeleteCharacter(code);
                    });
}

void TFontDocument::ChangeFontHeight(int height) {
    EditFont(QStringLiteral("Height"), QString::number(height), TFontChange::Whole, -1,
             [height](TBldEngine& engine) {
                 // A reference into the engine, so the height read after the change is the new
                 // one. With height 8 and baseline 6, a change to 5 brings the baseline to 5 as
                 // well.
                 lettering::TFontValues& v = engine.FFontValues;
                 if (height == v.Height) return false;
                 // The cast keeps 16 bits, so callers have to stay within 0 to 65535.
                 engine.ChangeFontHeight(v.Height, static_cast<uint16_t>(height));
                 if (v.Height < v.Baseline) v.Baseline = v.Height;
                 return true;
             });
}

void TFontDocument::SetProperties(const lettering::TFontValues& values, const Text& comments) {
    EditFont(QStringLiteral("Properties"), {}, TFontChange::Header, -1, [&](TBldEngine& engine) {
        const lettering::TFontState before = engine.FontState();
        const Text oldMark = engine.FFontValues.CharDelimiter;
        // Must come before the loop below, which rewrites the characters under the new mark.
        engine.FFontValues = values;
        if (values.CharDelimiter != oldMark) {
            // Every character takes the new end mark; with the old one the store would no
            // longer find its rows.
            for (int slot = 0; slot < engine.CharCount(); ++slot) {
                const Text& text = engine.CharTextAt(slot);
                // A slot without text has no rows to end, and stays empty.
                if (text.empty()) continue;
                engine.SetCharacterText(engine.CharCodeAt(slot),
                                        lettering::JoinLines(TBldEngine::SplitCharacterRows(text)));
            }
        }
        engine.SetComments(comments);
        const lettering::TFontState after = engine.FontState();
        // Compares what the engine holds before and after, not the arguments, so values that end
        // up stored the same make no step.
        return before.Values != after.Values || before.Comments != after.Comments;
    });
}

void TFontDocument::NewFont() {
    const bool made =
        EditFont(QStringLiteral("New font"), {}, TFontChange::Whole, -1, [](TBldEngine& engine) {
            // The new font takes its height from the current one, so without a loaded font there
            // is nothing to start from.
            if (!engine.FontLoaded()) return false;
            engine.NewFont(engine.FFontValues.Height);
            return true;
        });
    if (!made) return;
    // FontReplaced has already gone out from EditFont, so the windows learn of the changed file
    // name by the signal below.
    FUntitled = true;
    FEditorFileName = DefaultEditorFileName;
    emit SaveFileNameChanged();
}

void TFontDocument::WriteFont(const QString& fileName) {
    // The file's extension chooses the kind, so that "Save" keeps writing the same kind.
    const std::string name = QFile::encodeName(fileName).toStdString();
    // Only the last extension counts, in any case: a.FLF is written as a FIGfont, a.flf.bak as
    // XML.
    const bool figFont =
        QFileInfo(fileName).suffix().compare(QStringLiteral("flf"), Qt::CaseInsensitive) == 0;
    if (figFont) {
        FEngine.SaveFontAsFlf(name);
    } else {
        FEngine.SaveFontAsXml(name);
    }
    Changed();
    // The writer may have noted the conversion in the comments and set the file kind.
    emit HeaderChanged();
}

void TFontDocument::SaveFont(const QString& fileName) {
    WriteFont(fileName);
    // Reached only when the writer did not throw, so a failed save leaves the font modified.
    FUndoStack->setClean();
}

// ---- Lettering settings ----

void TFontDocument::ChangeSettings(const std::function<void(TBldEngine&)>& change) {
    // Does not compare anything itself; the setters that should stay silent on an equal value test
    // for it before they call this.
    change(FEngine);
    Changed();
    emit SettingsChanged();
}

void TFontDocument::SetLetteringSettings(const lettering::TLetteringSettings& settings) {
    // An equal value emits nothing, which keeps a window that writes its controls back on
    // SettingsChanged from going round in circles.
    if (settings == FEngine.LetteringSettings()) return;
    ChangeSettings([&](TBldEngine& engine) { engine.SetLetteringSettings(settings); });
}

void TFontDocument::SetLetterize(bool value) {
    if (value == FEngine.Letterize()) return;
    ChangeSettings([&](TBldEngine& engine) { engine.SetLetterize(value); });
}

void TFontDocument::SetTextReverse(bool value) {
    if (value == FEngine.TextReverse()) return;
    ChangeSettings([&](TBldEngine& engine) { engine.SetTextReverse(value); });
}

void TFontDocument::SetColorizeText(bool value) {
    if (value == FEngine.ColorizeText()) return;
    ChangeSettings([&](TBldEngine& engine) { engine.SetColorizeText(value); });
}

void TFontDocument::SetColorizeHtml(bool value) {
    if (value == FEngine.ColorizeHtml()) return;
    ChangeSettings([&](TBldEngine& engine) { engine.SetColorizeHtml(value); });
}

void TFontDocument::SetGradientStyle(lettering::TGradientStyle value) {
    if (value == FEngine.GradientStyle()) return;
    ChangeSettings([&](TBldEngine& engine) { engine.SetGradientStyle(value); });
}

void TFontDocument::SetGradientDirection(lettering::TGradientDirection value) {
    if (value == FEngine.GradientDirection()) return;
    ChangeSettings([&](TBldEngine& engine) { engine.SetGradientDirection(value); });
}

void TFontDocument::SetColorHtmlBegin(const Text& value) {
    if (value == FEngine.ColorHtmlBegin()) return;
    ChangeSettings([&](TBldEngine& engine) { engine.SetColorHtmlBegin(value); });
}

void TFontDocument::SetColorHtmlEnd(const Text& value) {
    if (value == FEngine.ColorHtmlEnd()) return;
    ChangeSettings([&](TBldEngine& engine) { engine.SetColorHtmlEnd(value); });
}

void TFontDocument::SetColorReverse(bool value) {
    if (value == FEngine.ColorReverse()) return;
    ChangeSettings([&](TBldEngine& engine) { engine.SetColorReverse(value); });
}

void TFontDocument::SetHtmlPage(const lettering::THtmlPage& page) {
    // There is no comparison here, so each call drops the snapshot and emits SettingsChanged, even
    // for the same page.
    ChangeSettings([&](TBldEngine& engine) { engine.FHtmlPage = page; });
}

void TFontDocument::ContinueGradient(const lettering::TGradient& gradient) {
    // Runs colour with a gradient of their own, taken from here: the snapshot stays good.
    FEngine.Gradient = gradient;
}

void TFontDocument::SetProcessMessages(std::function<void()> process) {
    // LoadFont reads into a copy of the engine, and the callback goes along with that copy;
    // Snapshot takes it out of its own.
    FEngine.ProcessMessages = std::move(process);
}

void TFontDocument::RequestLettering() {
    emit LetteringRequested();
}
