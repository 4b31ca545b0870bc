/*
 * Lets the user pick a font by kind and type the text to letter, and keeps both lists in step with
 * the fonts folder. GetAllListAllFonts reads the folder into FCatalogue, InitCBFontKind builds the
 * kinds list from it, and InitCBBigFontFiles lists the fonts of the current kind, so they have to
 * run in that order. A user's choice ends in CBBigFontFileChange, the one place that emits
 * FontChosen. Changes on disk restart a timer, and when it runs out RefreshLists goes through the
 * same steps and puts the earlier kind and font back.
 */
#include "CataloguePanel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "PanelParts.h"

namespace {

// What the kinds list's entries "All (n)" and "New (n)" carry; an index file's kind carries its
// name, which holds neither "<" nor ">".
const QString AllKinds = QStringLiteral("<all>");
const QString NewKind = QStringLiteral("<new>");

}  // namespace

TCataloguePanel::TCataloguePanel(TAppContext& context, QWidget* parent)
    : QWidget(parent), FContext(context) {
    setObjectName(QStringLiteral("TBHome"));
    // Made before the other children, as Qt stacks later siblings above earlier ones, and left out
    // of the layouts below.
    ImgTBStart = NewWallpaper(this, "ImgTBStart");
    LabelOpenFont = NewLabel(this, "LabelOpenFont", QStringLiteral("Open font :"));
    CBBigFontFile = NewComboBox(this, "CBBigFontFile");
    LabelFontKind = NewLabel(this, "LabelFontKind", QStringLiteral("Kind :"));
    CBFontKind = NewComboBox(this, "CBFontKind");
    // The kinds are a list to choose from, not a field to type in.
    CBFontKind->setEditable(false);
    ButtonLettering = new QPushButton(QStringLiteral("Lettering..."), this);
    ButtonLettering->setObjectName(QStringLiteral("ButtonLettering"));
    ButtonFontGallery = new QPushButton(QStringLiteral("Font gallery..."), this);
    ButtonFontGallery->setObjectName(QStringLiteral("ButtonFontGallery"));
    LabelTextInput = NewLabel(this, "LabelTextInput", QStringLiteral("Text input :"));
    MemoInput = new QPlainTextEdit(this);
    MemoInput->setObjectName(QStringLiteral("MemoInput"));
    QFont inputFont(QStringLiteral("Tahoma"));
    inputFont.setPixelSize(16);
    MemoInput->setFont(inputFont);
    MemoInput->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoInput->setLineWidth(2);
    MemoInput->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    auto* fontGrid = new QGridLayout();
    fontGrid->setHorizontalSpacing(6);
    fontGrid->setVerticalSpacing(6);
    fontGrid->addWidget(LabelOpenFont, 0, 0);
    fontGrid->addWidget(CBBigFontFile, 0, 1);
    fontGrid->addWidget(LabelFontKind, 1, 0);
    fontGrid->addWidget(CBFontKind, 1, 1);
    // Qt::AlignLeft keeps the buttons at their own width; without it they would stretch across the
    // column.
    fontGrid->addWidget(ButtonLettering, 2, 1, Qt::AlignLeft);
    fontGrid->addWidget(ButtonFontGallery, 3, 1, Qt::AlignLeft);
    fontGrid->setColumnMinimumWidth(1, 170);
    // Row 4 holds nothing and takes the spare height, which keeps the four rows above it together
    // at the top.
    fontGrid->setRowStretch(4, 1);
    auto* inputColumn = new QVBoxLayout();
    inputColumn->setSpacing(2);
    inputColumn->addWidget(LabelTextInput);
    inputColumn->addWidget(MemoInput, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(14);
    layout->addLayout(fontGrid);
    layout->addLayout(inputColumn, 1);

    SetComboText(CBBigFontFile, CBBigFontFile->itemText(0));
    // Lists follow the user only: the program fills them without running their handlers.
    connect(CBFontKind, &QComboBox::activated, this, [this] { CBFontKindChange(); });
    ConnectUserChange(CBBigFontFile, this, [this] { CBBigFontFileChange(); });
    connect(ButtonLettering, &QPushButton::clicked, this, &TCataloguePanel::LetteringClicked);
    connect(ButtonFontGallery, &QPushButton::clicked, this, &TCataloguePanel::GalleryClicked);
    // A font name the pointer rests on, in the list or in its field, shows the font's preview.
    CBBigFontFile->view()->viewport()->installEventFilter(this);
    // The open list receives its events through its viewport, a widget of its own, so the closed
    // field needs the filter as well.
    CBBigFontFile->installEventFilter(this);
    connect(MemoInput, &QPlainTextEdit::textChanged, this, &TCataloguePanel::InputChanged);

    // Fonts added to or removed from the fonts folder show in the lists; a copy of many files
    // announces itself many times, so the lists are made once it has settled.
    FRefresh.setSingleShot(true);
    // Starting a running timer begins its wait again: notices at 0, 150 and 300 ms lead to one
    // refresh, at 500 ms.
    FRefresh.setInterval(200);
    connect(&FRefresh, &QTimer::timeout, this, &TCataloguePanel::RefreshLists);
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, &FRefresh,
            qOverload<>(&QTimer::start));
    connect(&FWatcher, &QFileSystemWatcher::fileChanged, &FRefresh, qOverload<>(&QTimer::start));
}

QString TCataloguePanel::FontFileName() const {
    return CBBigFontFile->currentText();
}

void TCataloguePanel::SetFontFileName(const QString& name) {
    SetComboText(CBBigFontFile, name);
}

QString TCataloguePanel::InputText() const {
    return MemoInput->toPlainText();
}

// Setting the text fires textChanged as typing does, so InputChanged goes out for the program's
// changes too.
void TCataloguePanel::SetInputText(const QString& text) {
    MemoInput->setPlainText(text);
}

void TCataloguePanel::AppendInput(const QString& line) {
    MemoInput->appendPlainText(line);
}

void TCataloguePanel::FocusInput() {
    MemoInput->setFocus();
}

void TCataloguePanel::SetWallpaper(const QPixmap& picture) {
    ImgTBStart->setPixmap(picture);
}

// Empties the catalogue alone; the two list boxes keep their entries until the Init methods run
// again.
void TCataloguePanel::ClearLists() {
    FCatalogue.Clear();
}

// Touches no widget: the lists show the new contents once InitCBFontKind and then
// InitCBBigFontFiles have run.
void TCataloguePanel::GetAllListAllFonts() {
    FCatalogue.Read(FContext.FontsFolder);
}

void TCataloguePanel::InitCBFontKind() {
    CBFontKind->clear();
    // Each entry carries its kind, so that the shown name may be translated.
    if (!FCatalogue.AllFonts().isEmpty()) CBFontKind->addItem(QString(), AllKinds);
    if (!FCatalogue.NewFonts().isEmpty()) CBFontKind->addItem(QString(), NewKind);
    for (const TFontCatalogue::TKind& kind : FCatalogue.Kinds()) {
        CBFontKind->addItem(QString(), kind.Name);
    }
    // The entries were added with empty texts; this call gives them their names and counts, found
    // through the kind each one carries.
    RetranslateKinds();
    // The first entry becomes current, or none in an empty list. This does not fire activated, so
    // the caller has to refill the font list itself.
    CBFontKind->setCurrentIndex(CBFontKind->count() > 0 ? 0 : -1);
}

// Changes only the shown texts, so the chosen entry and the kinds carried stay as they are. With
// FKindAll "All" and 12 fonts the entry reads "All (12)".
void TCataloguePanel::RetranslateKinds() {
    const TMessageTexts& texts = FContext.Texts;
    for (int i = 0; i < CBFontKind->count(); ++i) {
        const QString kind = CBFontKind->itemData(i).toString();
        QString label;
        if (kind == AllKinds) {
            label = QStringLiteral("%1 (%2)").arg(texts.FKindAll).arg(FCatalogue.AllFonts().size());
        } else if (kind == NewKind) {
            label = QStringLiteral("%1 (%2)").arg(texts.FKindNew).arg(FCatalogue.NewFonts().size());
        } else {
            // A kind that the catalogue does not hold leaves the label empty.
            for (const TFontCatalogue::TKind& indexed : FCatalogue.Kinds()) {
                if (indexed.Name == kind) {
                    label = QStringLiteral("%1 (%2)").arg(texts.KindName(kind)).arg(indexed.Count);
                }
            }
        }
        CBFontKind->setItemText(i, label);
    }
}

QString TCataloguePanel::FontKind() const {
    return CBFontKind->currentData().toString();
}

bool TCataloguePanel::SetFontKind(const QString& kind) {
    // Looking the kind up first means that an unknown one leaves both lists untouched.
    const int entry = CBFontKind->findData(kind);
    if (entry < 0) return false;
    CBFontKind->setCurrentIndex(entry);
    InitCBBigFontFiles();
    return true;
}

QStringList TCataloguePanel::FontFileNames() const {
    QStringList names;
    for (int i = 0; i < CBBigFontFile->count(); ++i) names << CBBigFontFile->itemText(i);
    return names;
}

void TCataloguePanel::InitCBBigFontFiles() {
    CBBigFontFile->clear();
    const QString kind = CBFontKind->currentData().toString();
    if (kind == AllKinds) {
        CBBigFontFile->addItems(FCatalogue.AllFonts());
    } else if (kind == NewKind) {
        CBBigFontFile->addItems(FCatalogue.NewFonts());
    } else if (!kind.isEmpty()) {
        // An indexed kind is looked up by folder and name at this moment, not taken from the lists
        // held in FCatalogue.
        CBBigFontFile->addItems(TFontCatalogue::FontsOfKind(FContext.FontsFolder, kind));
    }
    if (CBBigFontFile->count() > 0 && !CBBigFontFile->itemText(0).isEmpty()) {
        SetComboText(CBBigFontFile, CBBigFontFile->itemText(0));
    }
}

// Drops the earlier watches first, so it can be called again after each refresh. The tests for
// emptiness are there because removePaths warns about an empty list.
void TCataloguePanel::WatchFontsFolder() {
    if (!FWatcher.directories().isEmpty()) FWatcher.removePaths(FWatcher.directories());
    if (!FWatcher.files().isEmpty()) FWatcher.removePaths(FWatcher.files());
    FWatcher.addPath(FContext.FontsFolder);
    const QString indexFile = TFontCatalogue::IndexFileName(FContext.FontsFolder);
    // A missing file cannot be watched. When it is created later, the folder's own notice leads to
    // RefreshLists, which calls this method again and adds it.
    if (QFileInfo(indexFile).isFile()) FWatcher.addPath(indexFile);
}

void TCataloguePanel::RefreshLists() {
    // The lists follow the folder; the font shown and the kind chosen stay, and nothing opens.
    const QString kind = FontKind();
    // Both values are taken before the rebuilding, which makes the first kind current and puts its
    // first font in the field.
    const QString font = FontFileName();
    GetAllListAllFonts();
    InitCBFontKind();
    // SetFontKind fills the font list itself; only when the kind has gone must the fonts of the
    // new first kind be listed here.
    if (!SetFontKind(kind)) InitCBBigFontFiles();
    // Has to follow the filling of the list, which would otherwise overwrite the font shown.
    SetFontFileName(font);
    // A rewritten index file is a new file to watch.
    WatchFontsFolder();
}

// The list is filled first, which puts the new kind's first font in the field; that name is then
// the one sent.
void TCataloguePanel::CBFontKindChange() {
    InitCBBigFontFiles();
    CBBigFontFileChange();
}

void TCataloguePanel::CBBigFontFileChange() {
    // Folder and name are joined with nothing between them, so FontsFolder has to end with its
    // separator.
    emit FontChosen(FContext.FontsFolder + CBBigFontFile->currentText());
}

bool TCataloguePanel::ShowFontTip(QWidget* over, const QPoint& global, const QString& name) {
    if (!FontTip || name.isEmpty()) return false;
    // Font, widget and place are noted before FontTip is asked, so that even after an empty answer
    // RefreshFontTip can try again at the same spot.
    FTippedFont = FContext.FontsFolder + name;
    FTipOver = over;
    FTipPlace = global;
    const QString tip = FontTip(FTippedFont);
    if (tip.isEmpty()) return false;
    QToolTip::showText(global, tip, over);
    return true;
}

// FTipOver is a QPointer and turns null when its widget is destroyed, which the test below relies
// on.
void TCataloguePanel::RefreshFontTip() {
    // Only while the pointer still rests where the tip was asked for.
    if (FTippedFont.isEmpty() || !FTipOver || !FTipOver->isVisible() ||
        !FTipOver->rect().contains(FTipOver->mapFromGlobal(QCursor::pos())))
        return;
    // ShowFontTip puts the folder in front again, so only the bare file name is passed on.
    ShowFontTip(FTipOver, FTipPlace, QFileInfo(FTippedFont).fileName());
}

// Returns true, which ends the event's handling, only when a tip was shown; otherwise the base
// class decides.
bool TCataloguePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (watched == CBBigFontFile) {
            if (ShowFontTip(CBBigFontFile, help->globalPos(), CBBigFontFile->currentText()))
                return true;
        } else if (watched == CBBigFontFile->view()->viewport()) {
            // The event was sent to the viewport, so its pos() is already in the coordinates
            // indexAt expects.
            const QModelIndex index = CBBigFontFile->view()->indexAt(help->pos());
            if (index.isValid() && ShowFontTip(CBBigFontFile->view()->viewport(),
                                               help->globalPos(), index.data().toString()))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
