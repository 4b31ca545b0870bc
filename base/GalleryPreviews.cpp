/*
 * Letters the fonts of a list on pool threads and keeps the results by font and text. SetFonts
 * rebuilds the entries and SetText changes the text, but neither starts work: Want must follow, as
 * it fills FQueue and starts the workers. Work takes a font off the queue, letters it without the
 * lock, stores the preview and has PreviewReady emitted on this object's thread. An index may name
 * another font once FLock is released, so the file name is compared again before anything is
 * stored.
 */
#include "GalleryPreviews.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>
#include <algorithm>

namespace {

// The fonts on screen kept loaded, at most: more than a screen of previews shows.
constexpr size_t LoadedFonts = 48;

// Goes by the suffix alone, upper and lower case alike: "Big.TLF" is a ToiletFont. A zipped font
// keeps the kind of its suffix until Engine looks at its first bytes.
TGalleryKind KindOfName(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("xml")) return TGalleryKind::XmlFont;
    if (suffix == QLatin1String("tlf")) return TGalleryKind::ToiletFont;
    return TGalleryKind::FigFont;
}

bool IsZip(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "PK";
}

// A character the font has and draws: fonts give characters they lack empty or blank rows.
bool Draws(const lettering::TBldEngine& engine, int32_t code) {
    if (!engine.CharacterExists(code)) return false;
    for (const lettering::Text& row :
         lettering::TBldEngine::SplitCharacterRows(engine.GetCharacterText(code))) {
        for (char32_t cell : row)
            if (cell != U' ' && cell != engine.FFontValues.Hardblank) return true;
    }
    // A blank character ends here too, so the font's own space counts as not drawn; Work leaves
    // blanks out of its coverage test for that reason.
    return false;
}

bool HasLowerCase(const lettering::TBldEngine& engine) {
    for (int32_t code = 'a'; code <= 'z'; ++code)
        if (!Draws(engine, code)) return false;
    return true;
}

bool HasAccents(const lettering::TBldEngine& engine) {
    // The range holds the accented letters of Latin-1 and Latin Extended-A; 0xD7 and 0xF7 are the
    // multiplication and division signs among them. One drawn letter is enough.
    for (int32_t code = 0xC0; code <= 0x17F; ++code) {
        if (code == 0xD7 || code == 0xF7 || lettering::TBldEngine::IsRequiredCharacter(code))
            continue;
        if (Draws(engine, code)) return true;
    }
    return false;
}

}  // namespace

TGalleryPreviews::TGalleryPreviews(QObject* parent) : QObject(parent) {
    FPool.setMaxThreadCount(std::max(QThread::idealThreadCount(), 1));
}

TGalleryPreviews::~TGalleryPreviews() {
    {
        // The lock is held for this block alone: a worker needs it to see FStopping, so waiting
        // below with it held could never end. The wait is needed because workers use this object's
        // members.
        std::lock_guard lock(FLock);
        FStopping = true;
        FQueue.clear();
    }
    FPool.waitForDone();
}

void TGalleryPreviews::SetFonts(const QStringList& fileNames) {
    std::lock_guard lock(FLock);
    std::vector<TEntry> entries;
    entries.reserve(static_cast<size_t>(fileNames.size()));
    for (const QString& fileName : fileNames) {
        const auto known = std::find_if(FEntries.begin(), FEntries.end(), [&](const TEntry& e) {
            return e.Font.FileName == fileName;
        });
        if (known != FEntries.end()) {
            entries.push_back(std::move(*known));
            continue;
        }
        TEntry entry;
        entry.Font.FileName = fileName;
        entry.Font.Name = QFileInfo(fileName).fileName();
        entry.Font.Kind = KindOfName(fileName);
        entries.push_back(std::move(entry));
    }
    FEntries = std::move(entries);
    // These hold indexes into the old list, which may name other fonts in the new one.
    FLoaded.clear();
    FQueue.clear();
    FOnScreen.assign(FEntries.size(), false);
}

// Fonts still in the queue get the new text, since Work asks TextFor when it reaches them; fonts
// already done need another Want.
void TGalleryPreviews::SetText(const QString& text) {
    std::lock_guard lock(FLock);
    const QList<uint> codes = text.toUcs4();
    FText.assign(codes.begin(), codes.end());
}

// Reads FText without locking, so the caller must hold FLock. With no text set, "big.new.flf"
// letters as "big.new": only the last suffix goes.
std::u32string TGalleryPreviews::TextFor(const TEntry& entry) const {
    if (!FText.empty()) return FText;
    const QList<uint> name = QFileInfo(entry.Font.Name).completeBaseName().toUcs4();
    return std::u32string(name.begin(), name.end());
}

// Replaces the whole queue. With five fonts lacking previews, onScreen {3, 4} and others {1} give
// the queue 3, 4, 1, 0, 2.
void TGalleryPreviews::Want(const QList<int>& onScreen, const QList<int>& others) {
    {
        std::lock_guard lock(FLock);
        FQueue.clear();
        FOnScreen.assign(FEntries.size(), false);
        std::vector<bool> queued(FEntries.size(), false);
        const auto add = [&](int font) {
            if (font < 0 || static_cast<size_t>(font) >= FEntries.size() || queued[font]) return;
            queued[font] = true;
            const TEntry& entry = FEntries[static_cast<size_t>(font)];
            if (entry.Font.Failed || entry.Previews.count(TextFor(entry))) return;
            FQueue.push_back(font);
        };
        for (int font : onScreen) {
            add(font);
            if (font >= 0 && static_cast<size_t>(font) < FOnScreen.size()) FOnScreen[font] = true;
        }
        for (int font : others) add(font);
        for (size_t font = 0; font < FEntries.size(); ++font) add(static_cast<int>(font));
        // Fonts scrolled away need not stay loaded.
        std::erase_if(FLoaded, [this](const auto& loaded) {
            return static_cast<size_t>(loaded.first) >= FOnScreen.size() ||
                   !FOnScreen[loaded.first];
        });
    }
    StartWorkers();
}

void TGalleryPreviews::StartWorkers() {
    std::lock_guard lock(FLock);
    // Starts no more workers than fonts wait: with 8 threads, 3 fonts queued and 1 worker running,
    // two more start. FRunning rises here, not in the worker, so that workers yet to begin are
    // counted.
    while (FRunning < FPool.maxThreadCount() && FRunning < static_cast<int>(FQueue.size())) {
        ++FRunning;
        FPool.start([this] { Work(); });
    }
}

// Gives the kept engine or reads the font file; null when the font fails to load or the list has
// changed. It takes FLock itself, so callers must not hold it.
std::shared_ptr<const lettering::TBldEngine> TGalleryPreviews::Engine(int font,
                                                                       const QString& fileName) {
    {
        std::lock_guard lock(FLock);
        for (auto it = FLoaded.begin(); it != FLoaded.end(); ++it) {
            if (it->first != font) continue;
            auto engine = it->second;
            FLoaded.erase(it);
            FLoaded.emplace_back(font, engine);
            return engine;
        }
    }
    // Reading runs without the lock, so that other workers and calls from the user interface do
    // not wait for it.
    auto engine = std::make_shared<lettering::TBldEngine>();
    // As the main window letters a font it opens: by the layout the font selects.
    engine->SetLetterize(true);
    const bool loaded = engine->LoadFontFile(fileName.toStdString());
    const bool zip = IsZip(fileName);
    std::lock_guard lock(FLock);
    if (static_cast<size_t>(font) >= FEntries.size() || FEntries[font].Font.FileName != fileName)
        return nullptr;  // the list changed meanwhile
    TGalleryFont& values = FEntries[static_cast<size_t>(font)].Font;
    // Set for a failed load too; Failed then keeps the font out of later queues.
    values.Read = true;
    if (zip) values.Kind = TGalleryKind::ZippedFigFont;
    if (!loaded) {
        values.Failed = true;
        values.Failure = engine->LoadFailureCode();
        return nullptr;
    }
    values.Height = engine->FFontValues.Height;
    values.CharCount = engine->CharCount();
    values.HasLowerCase = HasLowerCase(*engine);
    values.HasAccents = HasAccents(*engine);
    if (static_cast<size_t>(font) < FOnScreen.size() && FOnScreen[font]) {
        FLoaded.emplace_back(font, engine);
        if (FLoaded.size() > LoadedFonts) FLoaded.pop_front();
    }
    return engine;
}

void TGalleryPreviews::Work() {
    for (;;) {
        int font;
        QString fileName;
        {
            std::lock_guard lock(FLock);
            if (FStopping || FQueue.empty()) {
                // Counted down under the same lock that found the queue empty, so Want cannot fill
                // the queue while a worker about to leave still counts as running.
                --FRunning;
                return;
            }
            font = FQueue.front();
            FQueue.pop_front();
            const TEntry& entry = FEntries[static_cast<size_t>(font)];
            if (entry.Font.Failed || entry.Previews.count(TextFor(entry))) continue;
            fileName = entry.Font.FileName;
        }
        const auto engine = Engine(font, fileName);
        if (engine) {
            std::u32string text;
            {
                std::lock_guard lock(FLock);
                if (static_cast<size_t>(font) >= FEntries.size()) continue;
                // Read after the load, as the text may have changed meanwhile; this copy is also
                // the key the preview is stored under.
                text = TextFor(FEntries[static_cast<size_t>(font)]);
            }
            lettering::Text lettered;
            TGalleryPreview preview;
            // A run that fails leaves an empty preview of width 0, which is stored all the same,
            // so the font is not tried again for this text.
            if (engine->LetterTextTo(text, lettered) == lettering::TRunStatus::Done) {
                const std::vector<lettering::Text> rows = lettering::SplitLines(lettered);
                QStringList lines;
                for (const lettering::Text& row : rows) {
                    preview.Width = std::max(preview.Width, static_cast<int>(row.size()));
                    lines << QString::fromUcs4(row.data(), static_cast<qsizetype>(row.size()));
                }
                preview.Text = lines.join(u'\n');
            }
            preview.CoversText = std::all_of(text.begin(), text.end(), [&](char32_t c) {
                return c == U' ' || c == U'\n' || c == U'\r' ||
                       Draws(*engine, static_cast<int32_t>(c));
            });
            std::lock_guard lock(FLock);
            if (static_cast<size_t>(font) < FEntries.size() &&
                FEntries[static_cast<size_t>(font)].Font.FileName == fileName) {
                auto& previews = FEntries[static_cast<size_t>(font)].Previews;
                // A few texts per font are kept: typing goes on, and going back is rare.
                if (previews.size() >= 8) previews.clear();
                previews[text] = std::move(preview);
            }
        }
        QMetaObject::invokeMethod(this, [this, font] { emit PreviewReady(font); },
                                  Qt::QueuedConnection);
    }
}

int TGalleryPreviews::Count() const {
    std::lock_guard lock(FLock);
    return static_cast<int>(FEntries.size());
}

TGalleryFont TGalleryPreviews::Font(int font) const {
    std::lock_guard lock(FLock);
    // A copy, so the caller needs no lock; an index out of range throws std::out_of_range.
    return FEntries.at(static_cast<size_t>(font)).Font;
}

int TGalleryPreviews::IndexOf(const QString& fileName) const {
    std::lock_guard lock(FLock);
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].Font.FileName == fileName) return static_cast<int>(i);
    return -1;
}

bool TGalleryPreviews::Preview(int font, TGalleryPreview& preview) const {
    std::lock_guard lock(FLock);
    if (font < 0 || static_cast<size_t>(font) >= FEntries.size()) return false;
    const TEntry& entry = FEntries[static_cast<size_t>(font)];
    const auto found = entry.Previews.find(TextFor(entry));
    if (found == entry.Previews.end()) return false;
    preview = found->second;
    return true;
}

bool TGalleryPreviews::AllReady() const {
    std::lock_guard lock(FLock);
    // An empty list counts as ready.
    return std::all_of(FEntries.begin(), FEntries.end(), [this](const TEntry& entry) {
        return entry.Font.Failed || entry.Previews.count(TextFor(entry)) > 0;
    });
}
