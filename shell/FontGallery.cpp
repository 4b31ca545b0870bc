/*
 * Shows a list of fonts, each with a preview of the user's text, which can be filtered, sorted,
 * marked as favourites and opened. The font data and previews come from FPreviews, which is told
 * what is wanted by WantVisible() and reports each finished preview by a signal; ShowPreview()
 * then redraws that row. Relist() decides which fonts are listed and in what order, with Passes()
 * as its filter. Fonts are known by their number in FPreviews, kept in each item's user data and,
 * for the way back, in FItems. Values still unknown let a font stay listed until they arrive.
 */
#include "FontGallery.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "WindowContext.h"
#include "LanguageTexts.h"
#include "PanelParts.h"
#include "Session.h"
#include "SpinEdit.h"

namespace {

// The choices of the lists, in their order.
enum class TCoverage { Any, LowerCase, Accents, Text };
// Relist() casts the list's index straight to this type, as Passes() does with TCoverage, so items
// and enumerators must change together. The first entry of each must stay the one that needs no
// values from a preview, as the PreviewReady handler treats any index above 0 as depending on
// them.
enum class TOrder { Name, Height, Width };

QComboBox* NewList(QWidget* parent, const char* name, const QStringList& items) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->addItems(items);
    return combo;
}

}  // namespace

TFontGallery::TFontGallery(TAppContext& context, TGalleryPreviews& previews, QWidget* parent)
    : QWidget(parent, Qt::Window), FContext(context), FPreviews(previews) {
    setObjectName(FontGalleryWindowName);
    setWindowTitle(QStringLiteral("Font gallery"));
    resize(760, 620);

    LabelGalleryText = NewLabel(this, "LabelGalleryText", QStringLiteral("Text :"));
    EditGalleryText = new QLineEdit(this);
    EditGalleryText->setObjectName(QStringLiteral("EditGalleryText"));
    LabelGalleryName = NewLabel(this, "LabelGalleryName", QStringLiteral("Name :"));
    EditGalleryName = new QLineEdit(this);
    EditGalleryName->setObjectName(QStringLiteral("EditGalleryName"));
    EditGalleryName->setClearButtonEnabled(true);
    LabelGalleryKind = NewLabel(this, "LabelGalleryKind", QStringLiteral("Kind :"));
    // "All kinds", then in the order of TGalleryKind.
    ComboGalleryKind = NewList(this, "ComboGalleryKind",
                               {QStringLiteral("All kinds"), QStringLiteral("FIGfont"),
                                QStringLiteral("Zipped FIGfont"), QStringLiteral("TOIlet font"),
                                QStringLiteral("XML font")});
    LabelGalleryHeight = NewLabel(this, "LabelGalleryHeight", QStringLiteral("Height at most :"));
    // 0 means no limit, here and for the width, and is shown as "-".
    SpinGalleryHeight = NewSpinEdit(this, "SpinGalleryHeight", 0, 999, 0);
    SpinGalleryHeight->setSpecialValueText(QStringLiteral("-"));
    LabelGalleryWidth = NewLabel(this, "LabelGalleryWidth", QStringLiteral("Fits in columns :"));
    SpinGalleryWidth = NewSpinEdit(this, "SpinGalleryWidth", 0, 10000, 0);
    SpinGalleryWidth->setSpecialValueText(QStringLiteral("-"));
    LabelGalleryCoverage = NewLabel(this, "LabelGalleryCoverage", QStringLiteral("Characters :"));
    ComboGalleryCoverage = NewList(
        this, "ComboGalleryCoverage",
        {QStringLiteral("Any"), QStringLiteral("Has lower case"), QStringLiteral("Has accents"),
         QStringLiteral("Has the characters of my text")});
    CBGalleryFavourites = new QCheckBox(QStringLiteral("Favourites only"), this);
    CBGalleryFavourites->setObjectName(QStringLiteral("CBGalleryFavourites"));
    LabelGalleryOrder = NewLabel(this, "LabelGalleryOrder", QStringLiteral("Order :"));
    ComboGalleryOrder =
        NewList(this, "ComboGalleryOrder",
                {QStringLiteral("By name"), QStringLiteral("By height"), QStringLiteral("By width")});
    ListGalleryFonts = new QListWidget(this);
    ListGalleryFonts->setObjectName(QStringLiteral("ListGalleryFonts"));
    // Lettering lines up only in a fixed-pitch font, and ShowPreview() works out the row sizes
    // from the width of a single character.
    ListGalleryFonts->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    ListGalleryFonts->setContextMenuPolicy(Qt::CustomContextMenu);
    // Rows are many lines high, so scrolling by whole items would jump over much of a preview.
    ListGalleryFonts->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ListGalleryFonts->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    PopUpGallery = new QMenu(this);
    PopUpGallery->setObjectName(QStringLiteral("PopUpGallery"));
    const auto action = [this](const char* name, const QString& caption) {
        auto* item = new QAction(caption, this);
        item->setObjectName(QString::fromLatin1(name));
        PopUpGallery->addAction(item);
        return item;
    };
    PopGalleryOpenEditor = action("PopGalleryOpenEditor", QStringLiteral("Open in the font editor"));
    PopGalleryCopy = action("PopGalleryCopy", QStringLiteral("Copy the lettering"));
    PopGalleryFavourite = action("PopGalleryFavourite", QStringLiteral("Favourite"));
    PopGalleryFavourite->setCheckable(true);

    auto* filters = new QGridLayout();
    filters->addWidget(LabelGalleryText, 0, 0);
    filters->addWidget(EditGalleryText, 0, 1, 1, 3);
    filters->addWidget(LabelGalleryName, 0, 4);
    filters->addWidget(EditGalleryName, 0, 5);
    filters->addWidget(LabelGalleryKind, 1, 0);
    filters->addWidget(ComboGalleryKind, 1, 1);
    filters->addWidget(LabelGalleryHeight, 1, 2);
    filters->addWidget(SpinGalleryHeight, 1, 3);
    filters->addWidget(LabelGalleryWidth, 1, 4);
    filters->addWidget(SpinGalleryWidth, 1, 5);
    filters->addWidget(LabelGalleryCoverage, 2, 0);
    filters->addWidget(ComboGalleryCoverage, 2, 1);
    filters->addWidget(LabelGalleryOrder, 2, 2);
    filters->addWidget(ComboGalleryOrder, 2, 3);
    filters->addWidget(CBGalleryFavourites, 2, 4, 1, 2);
    filters->setColumnStretch(1, 1);
    filters->setColumnStretch(5, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(ListGalleryFonts, 1);

    // Gathers changes that come close together into one Relist(), 40 ms later.
    FRelist.setSingleShot(true);
    FRelist.setInterval(40);
    connect(&FRelist, &QTimer::timeout, this, &TFontGallery::Relist);
    // The signals are connected after the lists and spin boxes have their first values, so filling
    // them above does not trigger a relisting.
    connect(EditGalleryText, &QLineEdit::textChanged, this, &TFontGallery::EditGalleryTextChange);
    connect(EditGalleryName, &QLineEdit::textChanged, this, &TFontGallery::FilterChange);
    for (QComboBox* combo : {ComboGalleryKind, ComboGalleryCoverage, ComboGalleryOrder})
        connect(combo, &QComboBox::currentIndexChanged, this, &TFontGallery::FilterChange);
    for (TSpinEdit* spin : {SpinGalleryHeight, SpinGalleryWidth})
        connect(spin, &TSpinEdit::Change, this, &TFontGallery::FilterChange);
    connect(CBGalleryFavourites, &QCheckBox::toggled, this, &TFontGallery::FilterChange);
    connect(ListGalleryFonts, &QListWidget::itemClicked, this,
            &TFontGallery::ListGalleryFontsClick);
    connect(ListGalleryFonts, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) {
                // A click beside the rows opens no menu. The item is made current first because
                // the menu's actions work on CurrentFont(). Setting the check mark does not emit
                // triggered(), so it does not change the favourites.
                QListWidgetItem* item = ListGalleryFonts->itemAt(position);
                if (!item) return;
                ListGalleryFonts->setCurrentItem(item);
                PopGalleryFavourite->setChecked(
                    FFavourites.contains(FPreviews.Font(CurrentFont()).Name));
                PopUpGallery->popup(ListGalleryFonts->viewport()->mapToGlobal(position));
            });
    connect(PopGalleryOpenEditor, &QAction::triggered, this,
            &TFontGallery::PopGalleryOpenEditorClick);
    connect(PopGalleryCopy, &QAction::triggered, this, &TFontGallery::PopGalleryCopyClick);
    connect(PopGalleryFavourite, &QAction::triggered, this,
            &TFontGallery::PopGalleryFavouriteClick);
    connect(ListGalleryFonts->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TFontGallery::WantVisible);
    // The row is redrawn at once. A new listing is needed only if a limit, a coverage or an order
    // other than by name is chosen; with name, kind and favourites alone, a preview cannot change
    // which fonts are listed or where.
    connect(&FPreviews, &TGalleryPreviews::PreviewReady, this, [this](int font) {
        ShowPreview(font);
        // Filters and orders by what a preview tells wait for it.
        const bool byValues = SpinGalleryHeight->Value() > 0 || SpinGalleryWidth->Value() > 0 ||
                              ComboGalleryCoverage->currentIndex() > 0 ||
                              ComboGalleryOrder->currentIndex() > 0;
        // A timer already running is left alone: restarting it for each preview would put the
        // relisting off for as long as previews keep coming.
        if (byValues && !FRelist.isActive()) FRelist.start();
    });
    FContext.RegisterLanguageWindow(this);
}

QString TFontGallery::KindText(TGalleryKind kind) const {
    // Entry 0 is "All kinds", so a kind's caption sits one place after its value.
    return ComboGalleryKind->itemText(static_cast<int>(kind) + 1);
}

// The first line is the name, followed for a font that was read by height, width and character
// count; the width is 0 while there is no preview. Below it come the failure, the lettering or
// "..." while waiting. A null preview means not ready.
QString TFontGallery::PreviewText(const TGalleryFont& font, const TGalleryPreview* preview,
                                  const QString& failure) {
    QString text = font.Name;
    if (font.Read && !font.Failed) {
        text += QStringLiteral("  (%1, %2 x %3)")
                    .arg(font.Height)
                    .arg(preview ? preview->Width : 0)
                    .arg(font.CharCount);
    }
    text += u'\n';
    if (font.Failed)
        text += failure;
    else if (preview)
        text += preview->Text;
    else
        text += QStringLiteral("...");
    return text;
}

void TFontGallery::ShowPreview(int font) {
    // Fonts that are filtered out have no entry in FItems, so a preview arriving for one of them
    // changes nothing here.
    if (QListWidgetItem* item = FItems.value(font)) {
        const TGalleryFont values = FPreviews.Font(font);
        TGalleryPreview preview;
        const bool ready = FPreviews.Preview(font, preview);
        QString failure;
        if (values.Failed && FailureText) failure = FailureText(values.Failure);
        QString text = PreviewText(values, ready ? &preview : nullptr, failure);
        if (FFavourites.contains(values.Name)) text.prepend(QStringLiteral("* "));
        // The kind goes at the end of the first line only, so that line is cut out and put back
        // longer. A favourite could read "* Big  (8, 40 x 200)  FIGfont".
        const QString header = text.section(u'\n', 0, 0);
        text.replace(0, header.size(), header + QStringLiteral("  ") + KindText(values.Kind));
        // The list's font is fixed-pitch: the size follows from the lines, without laying out
        // the text, which the list would do for every item at every change.
        const QFontMetrics metrics(ListGalleryFonts->font());
        int lines = 0;
        qsizetype longest = 0;
        // The bound includes text.size() so that the last line, which has no line break, is
        // counted too. "ab\ncde" gives start 0, then 3, then 7, which ends the loop with 2 lines
        // and a longest of 3.
        for (qsizetype start = 0; start <= text.size(); ++lines) {
            qsizetype end = text.indexOf(u'\n', start);
            if (end < 0) end = text.size();
            longest = std::max(longest, end - start);
            start = end + 1;
        }
        // A preview still coming keeps the room it will take, about, so that the list does not
        // jump as previews come in.
        if (!ready && !values.Failed) lines = 1 + (values.Read ? values.Height : 6);
        item->setSizeHint(QSize(static_cast<int>(longest) * metrics.horizontalAdvance(u'M') + 12,
                                lines * metrics.lineSpacing() + 8));
        item->setText(text);
    }
}

void TFontGallery::SetFonts(const QStringList& fileNames) {
    // Must come first, as Relist() reads the fonts back from FPreviews.
    FPreviews.SetFonts(fileNames);
    Relist();
}

void TFontGallery::SetText(const QString& text) {
    // Setting an equal text would still move the cursor to the end and clear the selection and the
    // undo history.
    if (EditGalleryText->text() != text) EditGalleryText->setText(text);
}

void TFontGallery::EditGalleryTextChange() {
    // The previews take the new text first, so that the rows redrawn below ask for its lettering.
    // The relisting waits for the timer, which each further keystroke starts again, as the new
    // text can change widths and coverage and so the filter and the order.
    FPreviews.SetText(EditGalleryText->text());
    for (int row = 0; row < ListGalleryFonts->count(); ++row)
        ShowPreview(ListGalleryFonts->item(row)->data(Qt::UserRole).toInt());
    WantVisible();
    FRelist.start();
}

void TFontGallery::FilterChange() {
    Relist();
}

// The tests are joined by "and": the first that fails drops the font. An empty name field matches
// all names. A null preview means that the width and the coverage of the text are not known yet.
bool TFontGallery::Passes(const TGalleryFont& font, const TGalleryPreview* preview) const {
    if (!font.Name.contains(EditGalleryName->text().trimmed(), Qt::CaseInsensitive)) return false;
    if (ComboGalleryKind->currentIndex() > 0 &&
        static_cast<int>(font.Kind) != ComboGalleryKind->currentIndex() - 1)
        return false;
    if (CBGalleryFavourites->isChecked() && !FFavourites.contains(font.Name)) return false;
    // What is not known yet passes until it is; a font that fails passes no such filter.
    const int height = SpinGalleryHeight->Value();
    // With a limit of 10, a font read as 12 high is dropped, while an unread one stays until
    // PreviewReady brings a new listing.
    if (height > 0 && font.Read && (font.Failed || font.Height > height)) return false;
    const int width = SpinGalleryWidth->Value();
    if (width > 0 && (font.Failed || (preview && preview->Width > width))) return false;
    switch (static_cast<TCoverage>(ComboGalleryCoverage->currentIndex())) {
        case TCoverage::Any:
            break;
        case TCoverage::LowerCase:
            if (font.Read && !font.HasLowerCase) return false;
            break;
        case TCoverage::Accents:
            if (font.Read && !font.HasAccents) return false;
            break;
        case TCoverage::Text:
            if (font.Failed || (preview && !preview->CoversText)) return false;
            break;
    }
    return true;
}

void TFontGallery::Relist() {
    // This listing does the work a pending timer would have done.
    FRelist.stop();
    struct TShown {
        int Font;
        TGalleryFont Values;
        int Width;
    };
    std::vector<TShown> shown;
    for (int font = 0; font < FPreviews.Count(); ++font) {
        const TGalleryFont values = FPreviews.Font(font);
        TGalleryPreview preview;
        const bool ready = FPreviews.Preview(font, preview);
        if (!Passes(values, ready ? &preview : nullptr)) continue;
        // INT_MAX puts fonts without a preview behind all others when ordering by width.
        shown.push_back({font, values, ready ? preview.Width : INT_MAX});
    }
    const auto order = static_cast<TOrder>(ComboGalleryOrder->currentIndex());
    // The name breaks ties in height and width, ignoring case, and is the whole order when sorting
    // by name. With heights 8, unread and 6 the result is 6, 8, unread. Fonts whose names compare
    // equal keep their order from FPreviews.
    std::stable_sort(shown.begin(), shown.end(), [order](const TShown& a, const TShown& b) {
        // Fonts not read yet, or that fail, go last.
        const int ha = a.Values.Read && !a.Values.Failed ? a.Values.Height : INT_MAX;
        const int hb = b.Values.Read && !b.Values.Failed ? b.Values.Height : INT_MAX;
        if (order == TOrder::Height && ha != hb) return ha < hb;
        if (order == TOrder::Width && a.Width != b.Width) return a.Width < b.Width;
        return a.Values.Name.compare(b.Values.Name, Qt::CaseInsensitive) < 0;
    });
    // If the same fonts are due in the same rows, the list is not rebuilt, which keeps the scroll
    // position and the current row.
    bool same = static_cast<int>(shown.size()) == ListGalleryFonts->count();
    for (size_t row = 0; same && row < shown.size(); ++row) {
        same = ListGalleryFonts->item(static_cast<int>(row))->data(Qt::UserRole).toInt() ==
               shown[row].Font;
    }
    if (!same) {
        // Read before clear(), which removes the current item. The font becomes current again
        // below if it is still listed; otherwise no row is.
        const int current = CurrentFont();
        ListGalleryFonts->clear();
        // clear() deletes the items, so the pointers to them must go as well.
        FItems.clear();
        for (const TShown& font : shown) {
            auto* item = new QListWidgetItem(ListGalleryFonts);
            item->setData(Qt::UserRole, font.Font);
            // ShowPreview() finds the item through FItems, so the entry must exist before the
            // call. The list owns the item, which its constructor has already added.
            FItems.insert(font.Font, item);
            ShowPreview(font.Font);
            if (font.Font == current) ListGalleryFonts->setCurrentItem(item);
        }
    }
    // Needed even if the list is unchanged, since the previews wanted may differ after a new text
    // or new fonts.
    WantVisible();
}

// Hands FPreviews two lists of font numbers: the rows in view, then all listed rows from top to
// bottom. It runs after each scroll, listing and change of text, so that the request follows what
// the user sees.
void TFontGallery::WantVisible() {
    QList<int> onScreen;
    QList<int> listed;
    const QRect area = ListGalleryFonts->viewport()->rect();
    QListWidgetItem* top = ListGalleryFonts->itemAt(area.topLeft());
    // The walk starts at the row in the top left corner, or at row 0 if there is none, and ends at
    // the first row that begins below the view. Rows only partly visible are included.
    for (int row = top ? ListGalleryFonts->row(top) : 0; row < ListGalleryFonts->count(); ++row) {
        QListWidgetItem* item = ListGalleryFonts->item(row);
        if (ListGalleryFonts->visualItemRect(item).top() > area.bottom()) break;
        onScreen << item->data(Qt::UserRole).toInt();
    }
    for (int row = 0; row < ListGalleryFonts->count(); ++row)
        listed << ListGalleryFonts->item(row)->data(Qt::UserRole).toInt();
    FPreviews.Want(onScreen, listed);
}

// Returns -1 when no row is current; the menu's handlers test for this before they ask FPreviews
// for a font.
int TFontGallery::CurrentFont() const {
    const QListWidgetItem* item = ListGalleryFonts->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void TFontGallery::ListGalleryFontsClick(QListWidgetItem* item) {
    if (item) emit FontChosen(FPreviews.Font(item->data(Qt::UserRole).toInt()).FileName);
}

void TFontGallery::PopGalleryOpenEditorClick() {
    if (CurrentFont() >= 0) emit FontEditRequested(FPreviews.Font(CurrentFont()).FileName);
}

void TFontGallery::PopGalleryCopyClick() {
    TGalleryPreview preview;
    // Copies the lettering without the header line. While the preview is not ready the clipboard
    // keeps its content.
    if (CurrentFont() >= 0 && FPreviews.Preview(CurrentFont(), preview))
        QApplication::clipboard()->setText(preview.Text);
}

void TFontGallery::PopGalleryFavouriteClick() {
    if (CurrentFont() < 0) return;
    const QString name = FPreviews.Font(CurrentFont()).Name;
    // remove() returns false if the name was not in the set, so this one line switches the mark on
    // or off. The set decides, not the action's check mark.
    if (!FFavourites.remove(name)) FFavourites.insert(name);
    ShowPreview(CurrentFont());
    // With the filter on, a font that has just lost its mark must leave the list; otherwise
    // redrawing its row is enough.
    if (CBGalleryFavourites->isChecked()) Relist();
}

void TFontGallery::SaveSession(TSession& session) const {
    // A QSet has no fixed order, so the names are sorted to make equal favourites give equal
    // session text.
    QStringList names(FFavourites.begin(), FFavourites.end());
    names.sort();
    // File names hold no "/".
    session.SetText(SessionKey::GalleryFavourites, names.join(u'/'));
}

void TFontGallery::RestoreSession(const TSession& session) {
    // Replaces the favourites held so far; a session without the entry leaves none. Rows already
    // listed are not redrawn here, so the marks show from the next time a row is drawn.
    const QString names = session.Text(SessionKey::GalleryFavourites).value_or(QString());
    const QStringList list = names.split(u'/', Qt::SkipEmptyParts);
    FFavourites = QSet<QString>(list.begin(), list.end());
}
