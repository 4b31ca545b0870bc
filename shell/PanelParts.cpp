/*
 * Creates the panels' controls with a parent that owns them, an object name and common settings.
 * The lists made here are editable, and two functions work as a pair on them: SetComboText changes
 * a list silently, while ConnectUserChange listens to signals that only user actions send. A
 * wallpaper is a label outside the layout, resized by an event filter on its page.
 */
#include "PanelParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "Pictures.h"
#include "SpinEdit.h"

QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption, bool bold) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    if (bold) {
        QFont boldFont = label->font();
        boldFont.setBold(true);
        label->setFont(boldFont);
    }
    return label;
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name, bool checked) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

QComboBox* NewComboBox(QWidget* parent, const char* name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    // Without this, pressing Enter would add the typed text to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(20);
    return combo;
}

TSpinEdit* NewSpinEdit(QWidget* parent, const char* name, int minValue, int maxValue, int value) {
    auto* spin = new TSpinEdit(minValue, maxValue, value, parent);
    spin->setObjectName(QString::fromLatin1(name));
    return spin;
}

QFrame* NewSeparator(QWidget* parent, const char* name) {
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFixedWidth(1);
    // The white Window colour is painted only if the background is filled.
    line->setAutoFillBackground(true);
    QPalette white = line->palette();
    white.setColor(QPalette::Window, Qt::white);
    line->setPalette(white);
    return line;
}

void AddTab(QTabWidget* tabs, QWidget* page, const QString& caption, const QString& picture) {
    if (picture.isEmpty()) {
        tabs->addTab(page, caption);
    } else {
        tabs->addTab(page, ResourcePicture(picture), caption);
    }
}

namespace {

// Keeps a wallpaper at its page's size; the page's layout does not manage it.
class TWallpaperSizer : public QObject {
public:
    // The image owns the sizer, so the two are destroyed together.
    TWallpaperSizer(QLabel* image, QWidget* page) : QObject(image), FImage(image) {
        page->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) FImage->setGeometry(FImage->parentWidget()->rect());
        // The event is passed on, so that the page still handles its own resize.
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel* FImage;
};

}  // namespace

QLabel* NewWallpaper(QWidget* page, const char* name) {
    auto* image = new QLabel(page);
    image->setObjectName(QString::fromLatin1(name));
    image->setScaledContents(true);
    // The filter sees only later resizes, so the first size is set here.
    image->setGeometry(page->rect());
    image->lower();
    new TWallpaperSizer(image, page);
    return image;
}

void SetComboText(QComboBox* combo, const QString& text) {
    const QSignalBlocker blocker(combo);
    // Text that is not in the list gives -1, which deselects the entry. Changing the index also
    // rewrites the edit field, so the text must be set after it.
    combo->setCurrentIndex(combo->findText(text));
    combo->setEditText(text);
}

// The list must be editable, or it has no line edit to connect to. The connections end with the
// receiver.
void ConnectUserChange(QComboBox* combo, QObject* receiver, const std::function<void()>& handler) {
    QObject::connect(combo, &QComboBox::textActivated, receiver, [handler] { handler(); });
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, receiver, [combo, handler] {
        const int entry = combo->findText(combo->currentText());
        // Typed text that equals another entry makes that entry current before the handler runs.
        if (entry >= 0 && entry != combo->currentIndex()) SetComboText(combo, combo->currentText());
        handler();
    });
}

void SetLabelColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
