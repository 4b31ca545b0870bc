// The previews of the font gallery: every font of a list lettered with one text, off the
// user-interface thread, the fonts asked for first before the others, each result kept per font
// and text so that going back to a text or scrolling back costs nothing. A font is read once for
// what it is (height, characters); the fonts on screen are kept loaded, so that typing letters
// them again without reading them.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "BldEngine.h"

// What kind of file a font is; the order of the gallery's kinds list after "All kinds".
enum class TGalleryKind { FigFont, ZippedFigFont, ToiletFont, XmlFont };

struct TGalleryFont {
    QString FileName;  // full name
    QString Name;      // without the folder
    TGalleryKind Kind = TGalleryKind::FigFont;
    bool Read = false;  // the values below are known
    bool Failed = false;  // the font does not load
    lettering::TLoadFailure Failure = lettering::TLoadFailure::None;
    int Height = 0;
    int CharCount = 0;
    bool HasLowerCase = false;  // draws a to z
    bool HasAccents = false;    // draws an accented Latin letter beyond the German ones
};

struct TGalleryPreview {
    QString Text;  // the lettering, lines joined by LF
    int Width = 0;  // columns of its widest line
    bool CoversText = false;  // the font has every character of the text lettered
};

class TGalleryPreviews : public QObject {
    Q_OBJECT

public:
    explicit TGalleryPreviews(QObject* parent = nullptr);
    ~TGalleryPreviews() override;

    // The fonts to preview; what is known of fonts already listed is kept.
    void SetFonts(const QStringList& fileNames);
    // The text to letter; a font letters its own name when the text is empty.
    void SetText(const QString& text);
    // The fonts whose previews are wanted: those on screen first, then the others in the order
    // given, then the rest. The fonts on screen stay loaded, so that typing letters them at once.
    void Want(const QList<int>& onScreen, const QList<int>& others = {});

    int Count() const;
    TGalleryFont Font(int font) const;
    int IndexOf(const QString& fileName) const;
    // The preview of the current text; false until it is ready (or when the font fails).
    bool Preview(int font, TGalleryPreview& preview) const;
    // Every font has its preview of the current text, or has failed.
    bool AllReady() const;

signals:
    // A font's values or its preview of the current text have come.
    void PreviewReady(int font);

private:
    struct TEntry {
        TGalleryFont Font;
        std::map<std::u32string, TGalleryPreview> Previews;
    };
    void StartWorkers();
    void Work();
    std::u32string TextFor(const TEntry& entry) const;
    std::shared_ptr<const lettering::TBldEngine> Engine(int font, const QString& fileName);

    mutable std::mutex FLock;
    std::vector<TEntry> FEntries;
    std::u32string FText;
    std::deque<int> FQueue;
    std::vector<bool> FOnScreen;
    int FRunning = 0;
    bool FStopping = false;
    // The fonts on screen that have been read, most recent at the back.
    std::deque<std::pair<int, std::shared_ptr<const lettering::TBldEngine>>> FLoaded;
    QThreadPool FPool;
};
