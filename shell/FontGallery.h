// The font gallery ("FontGallery"): the text lettered in every font of the fonts folder, one
// preview under the other, with filters (name, kind, height, width, characters, favourites) and
// an order. A click opens a font in the main window; the pop-up menu opens it in the font editor,
// copies its lettering or makes it a favourite. The previews are made off the window's thread,
// those on screen first.
#pragma once

#include <QHash>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "GalleryPreviews.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QAction;
class TAppContext;
class TSession;
class TSpinEdit;


class TFontGallery : public QWidget {
    Q_OBJECT

public:
    TFontGallery(TAppContext& context, TGalleryPreviews& previews, QWidget* parent = nullptr);

    // The fonts shown (full names), as the fonts folder holds them.
    void SetFonts(const QStringList& fileNames);
    // The text lettered; each font letters its own name when it is empty.
    void SetText(const QString& text);
    // The favourites (file names without their folder), kept in the session.
    void SaveSession(TSession& session) const;
    void RestoreSession(const TSession& session);
    // The words of a font that does not load.
    std::function<QString(lettering::TLoadFailure)> FailureText;
    // One line about a font and its lettering, as the list and tooltips show it.
    static QString PreviewText(const TGalleryFont& font, const TGalleryPreview* preview,
                               const QString& failure);

public slots:
    void EditGalleryTextChange();
    void FilterChange();
    void ListGalleryFontsClick(QListWidgetItem* item);
    void PopGalleryOpenEditorClick();
    void PopGalleryCopyClick();
    void PopGalleryFavouriteClick();

signals:
    void FontChosen(const QString& fileName);
    void FontEditRequested(const QString& fileName);

private:
    bool Passes(const TGalleryFont& font, const TGalleryPreview* preview) const;
    void Relist();
    void ShowPreview(int font);
    void WantVisible();
    QString KindText(TGalleryKind kind) const;
    int CurrentFont() const;

    TAppContext& FContext;
    TGalleryPreviews& FPreviews;
    QLabel* LabelGalleryText;
    QLineEdit* EditGalleryText;
    QLabel* LabelGalleryName;
    QLineEdit* EditGalleryName;
    QLabel* LabelGalleryKind;
    QComboBox* ComboGalleryKind;
    QLabel* LabelGalleryHeight;
    TSpinEdit* SpinGalleryHeight;
    QLabel* LabelGalleryWidth;
    TSpinEdit* SpinGalleryWidth;
    QLabel* LabelGalleryCoverage;
    QComboBox* ComboGalleryCoverage;
    QCheckBox* CBGalleryFavourites;
    QLabel* LabelGalleryOrder;
    QComboBox* ComboGalleryOrder;
    QListWidget* ListGalleryFonts;
    QMenu* PopUpGallery;
    QAction* PopGalleryOpenEditor;
    QAction* PopGalleryCopy;
    QAction* PopGalleryFavourite;

    QSet<QString> FFavourites;
    QHash<int, QListWidgetItem*> FItems;  // the items listed, by font
    // Previews come in bursts; the list is filtered and ordered again once per burst.
    QTimer FRelist;
};
