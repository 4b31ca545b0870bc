// The font gallery on a folder of fonts (offscreen): how long until the first screen of previews
// shows, until every preview is ready, until the visible previews follow a typed character, and
// the peak memory. Usage: bench_font_gallery FONT_FOLDER [TEXT]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "WindowContext.h"
#include "FontGallery.h"
#include "GalleryPreviews.h"

namespace {

// Tells whether each row in view has its preview. A row whose text still ends in a line of three
// dots is waiting for one.
bool VisibleReady(QListWidget* list) {
    const QRect area = list->viewport()->rect();
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        const QRect place = list->visualItemRect(item);
        // Rows scrolled out above are passed over, and the first row below the view ends the
        // search, which relies on rows being laid out downwards. With a view 500 pixels high,
        // bottom() is 499: a row starting at 499 still counts, one at 500 does not.
        if (place.bottom() < 0) continue;
        if (place.top() > area.bottom()) break;
        if (item->text().endsWith(QStringLiteral("\n..."))) return false;
    }
    // A list without rows is not ready, so a wait cannot end before the fonts are listed.
    return list->count() > 0;
}

// Milliseconds until done() holds, the events running meanwhile.
double Until(const std::function<bool()>& done) {
    // The condition is tested between short rounds of event handling, so the result can be late by
    // the length of one round. There is no time limit: done() has to come true through the events
    // run here.
    QElapsedTimer timer;
    timer.start();
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Reads the peak resident memory that Linux keeps for the process. From "VmHWM:   51200 kB" the
// label's six characters are cut, the blanks trimmed and the first word, 51200, returned; -1 means
// it could not be read.
long PeakMemoryKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to be set before the application object, which chooses its platform when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Checked after QApplication, which takes the options it knows out of argc and argv.
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_font_gallery FONT_FOLDER [TEXT]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + u'/';
    const QString text =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("Hello, gallery 2024!");
    QStringList fonts;
    for (const QString& name :
         QDir(folder).entryList({"*.flf", "*.tlf", "*.xml"}, QDir::Files, QDir::Name))
        fonts << folder + name;

    // The program's windows have been drawn before the gallery opens: the fonts and the styles
    // of its controls are set up.
    TAppContext context;
    {
        // Declared before the gallery that uses it, so it is destroyed after it. The block ends
        // both before anything is measured.
        TGalleryPreviews none;
        TFontGallery warmUp(context, none);
        warmUp.show();
        Until([&] { return warmUp.isVisible(); });
        // Grabbing the window draws it in full, so that first-time cost stays out of the figures.
        warmUp.grab();
    }

    TGalleryPreviews previews;
    TFontGallery gallery(context, previews);
    gallery.resize(900, 700);
    // Both controls are looked up by object name, so these names must match the ones set in the
    // gallery.
    auto* list = gallery.findChild<QListWidget*>(QStringLiteral("ListGalleryFonts"));
    auto* field = gallery.findChild<QLineEdit*>(QStringLiteral("EditGalleryText"));

    QElapsedTimer opening;
    double firstPreview = -1;
    QObject::connect(&previews, &TGalleryPreviews::PreviewReady, [&] {
        // Only the first signal is recorded: the value starts at -1 and is no longer negative
        // afterwards.
        if (firstPreview < 0) firstPreview = static_cast<double>(opening.nsecsElapsed()) / 1e6;
    });
    // The opening figures all count from here, so each includes the ones before it and they must
    // not be added up.
    opening.start();
    gallery.SetText(text);
    gallery.SetFonts(fonts);
    gallery.show();
    // Taken as soon as show() returns, before the waits below run any events.
    const double listed = static_cast<double>(opening.nsecsElapsed()) / 1e6;
    Until([&] { return VisibleReady(list); });
    const double firstScreen = static_cast<double>(opening.nsecsElapsed()) / 1e6;
    Until([&] { return previews.AllReady(); });
    const double allReady = static_cast<double>(opening.nsecsElapsed()) / 1e6;

    std::vector<double> typing;
    for (const char* typed : {"x", "y", "z", "!", "a", "b", "c", "d", "e", "f"}) {
        // Puts the cursor at the end with nothing selected, so the character is added to the text
        // and replaces none of it.
        field->end(false);
        field->insert(QString::fromLatin1(typed));
        typing.push_back(Until([&] { return VisibleReady(list); }));
    }
    std::sort(typing.begin(), typing.end());
    // With ten sorted times this is index 5, the upper of the two middle values; the last is the
    // worst.
    const double typingMedian = typing[typing.size() / 2];
    // After typing, the rest of the previews follow in the background.
    const double restAfterTyping = Until([&] { return previews.AllReady(); });

    std::printf("fonts: %lld, text: %lld characters\n", static_cast<long long>(fonts.size()),
                static_cast<long long>(text.size()));
    std::printf("fonts listed and window shown: %.1f ms\n", listed);
    std::printf("first preview: %.1f ms after opening\n", firstPreview);
    std::printf("first screen of previews: %.1f ms after opening\n", firstScreen);
    std::printf("all previews ready: %.1f ms after opening\n", allReady);
    std::printf("typing a character, visible previews updated: median %.1f ms, worst %.1f ms\n",
                typingMedian, typing.back());
    std::printf("every preview of the typed text: %.1f ms after the last key\n", restAfterTyping);
    // Covers the whole run, the warm-up gallery included. 102400 KiB is printed as 100.0 MiB.
    std::printf("peak memory: %.1f MiB\n", static_cast<double>(PeakMemoryKiB()) / 1024.0);
    return 0;
}
