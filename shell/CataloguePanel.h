// The Home tab ("TBHome"): the font catalogue, the fonts of the fonts folder grouped into kinds by
// the index file, the "Lettering..." button and the input box of the text to letter.
#pragma once

#include <QFileSystemWatcher>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "FontCatalogue.h"
#include "WindowContext.h"

class QComboBox;
class QLabel;
class QPixmap;
class QPlainTextEdit;
class QPushButton;

class TCataloguePanel : public QWidget {
    Q_OBJECT

public:
    TCataloguePanel(TAppContext& context, QWidget* parent = nullptr);

    // The font list's text: the name of the font chosen or loaded.
    QString FontFileName() const;
    void SetFontFileName(const QString& name);
    QString InputText() const;
    void SetInputText(const QString& text);
    void AppendInput(const QString& line);
    void FocusInput();
    void SetWallpaper(const QPixmap& picture);
    // Forgets the font lists, as the window closes.
    void ClearLists();
    // The kind chosen in the kinds list, as SetFontKind takes it; empty when there is none.
    QString FontKind() const;
    // Chooses a kind and lists its fonts (nothing opens); false when the list has no such kind.
    bool SetFontKind(const QString& kind);
    QStringList FontFileNames() const;
    // Every font of the fonts folder, whatever its kind (names without the folder).
    QStringList AllFontFileNames() const { return FCatalogue.AllFonts(); }
    // The tooltip of a font of the list (its full name); shown when the pointer rests on it.
    std::function<QString(const QString& fileName)> FontTip;
    // The tooltip shown is for this font (full name); empty when none is.
    QString TippedFont() const { return FTippedFont; }
    // Shows the tooltip of the tipped font again, as its preview has come.
    void RefreshFontTip();
    // Shows the kinds' names in the current language.
    void RetranslateKinds();
    // From now on the lists follow the fonts folder and its index file.
    void WatchFontsFolder();
    // Reads the fonts folder and the index file again; the kind and the font shown stay.
    void RefreshLists();

public slots:
    void GetAllListAllFonts();
    void InitCBFontKind();
    void InitCBBigFontFiles();
    void CBFontKindChange();
    // Asks for the font of the list's text to be opened.
    void CBBigFontFileChange();

signals:
    // The user chose a font of the fonts folder (its full name) or clicked "Lettering...".
    void FontChosen(const QString& fileName);
    void LetteringClicked();
    void GalleryClicked();
    void InputChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ShowFontTip(QWidget* over, const QPoint& global, const QString& name);
    TAppContext& FContext;
    QLabel* ImgTBStart;
    QLabel* LabelOpenFont;
    QComboBox* CBBigFontFile;
    QLabel* LabelFontKind;
    QComboBox* CBFontKind;
    QPushButton* ButtonLettering;
    QPushButton* ButtonFontGallery;
    QLabel* LabelTextInput;
    QPlainTextEdit* MemoInput;

    TFontCatalogue FCatalogue;
    QFileSystemWatcher FWatcher;
    QTimer FRefresh;
    QString FTippedFont;
    QPointer<QWidget> FTipOver;
    QPoint FTipPlace;
};
