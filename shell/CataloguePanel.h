// The Home tab ("TBHome"): the font catalogue, the fonts of the fonts folder grouped into kinds by
// the index file, the "Lettering..." button and the input box of the text to letter.
#pragma once

#include <QStringList>
#include <QWidget>

#include "AppContext.h"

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
    void AppendInput(const QString& line);
    void FocusInput();
    void SetWallpaper(const QPixmap& picture);
    // Forgets the font lists, as the window closes.
    void ClearLists();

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

private:
    QString IndexFileName() const;
    QString IndexFileText() const;
    QStringList ExistingFontsOfSection(const QString& indexText, const QString& kind) const;

    TAppContext& FContext;
    QLabel* ImgTBStart;
    QLabel* LabelOpenFont;
    QComboBox* CBBigFontFile;
    QLabel* LabelFontKind;
    QComboBox* CBFontKind;
    QPushButton* ButtonLettering;
    QLabel* LabelTextInput;
    QPlainTextEdit* MemoInput;

    QStringList FAllFonts;
    QStringList FIndexedFonts;
    QStringList FNewFonts;
    QStringList FFontKinds;
};
