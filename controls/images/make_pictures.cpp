// Draws the program's pictures. Run once from this folder after a change:
//   g++ -std=c++20 -fPIC make_pictures.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/mp
//   QT_QPA_PLATFORM=offscreen /tmp/mp
// It writes the pictures of glyfor.qrc here and the default wallpaper into data/program/wallpaper.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <cmath>
#include <functional>

namespace {

// The QImage constructor leaves its pixels uninitialised, so the fill is needed: it makes them
// see-through, and what is not drawn over stays that way.
QImage Blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// The size is in pixels, so the lettering takes the same room whatever the resolution of the
// screen platform.
QFont Mono(int pixelSize, bool bold = true) {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Rows of characters, each cell coloured along a vertical gradient.
void DrawLettering(QPainter& p, const QStringList& rows, QPoint origin, int cellWidth,
                   int cellHeight, QColor top, QColor bottom) {
    for (int r = 0; r < rows.size(); ++r) {
        // Runs from 0 in the first row to 1 in the last: five rows give 0, 0.25, 0.5, 0.75 and 1.
        // A single row would divide by zero, so it takes the top colour.
        const double t = rows.size() > 1 ? double(r) / (rows.size() - 1) : 0.0;
        QColor colour;
        colour.setRgbF(top.redF() + t * (bottom.redF() - top.redF()),
                       top.greenF() + t * (bottom.greenF() - top.greenF()),
                       top.blueF() + t * (bottom.blueF() - top.blueF()));
        p.setPen(colour);
        // Each character is centred in a cell of its own, so the columns line up even when another
        // font stands in with a different advance.
        for (int c = 0; c < rows[r].size(); ++c) {
            p.drawText(QRect(origin.x() + c * cellWidth, origin.y() + r * cellHeight, cellWidth,
                             cellHeight),
                       Qt::AlignCenter, rows[r].mid(c, 1));
        }
    }
}

void Splash() {
    // This format has no transparency and starts uninitialised, so the gradient below has to cover
    // the whole picture.
    QImage image(256, 256, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 256);
    sky.setColorAt(0, QColor(12, 28, 64));
    sky.setColorAt(1, QColor(20, 96, 128));
    p.fillRect(image.rect(), sky);
    p.setFont(Mono(11, false));
    p.setPen(QColor(255, 255, 255, 28));
    // Dots 14 pixels apart, every other row shifted by half a step: y = 0 starts at x = 0, y = 14
    // at x = 7, y = 28 at x = 0 again.
    for (int y = 0; y < 256; y += 14) {
        for (int x = (y / 14) % 2 * 7; x < 256; x += 14) p.drawText(x, y + 11, QStringLiteral("."));
    }
    const QStringList glyfor{
        QStringLiteral(" ___ _       __         "), QStringLiteral("/ __| |_  _ / _|___ _ _ "),
        QStringLiteral("| (_ | | || |  _/ _ \\ '_|"),
        QStringLiteral(" \\___|_|\\_, |_| \\___/_|  "), QStringLiteral("        |__/            ")};
    p.setFont(Mono(14));
    // The widest row has 25 characters, so the lettering spans 225 pixels, from 15 to 240. Its
    // five rows end at 62 + 95 = 157, above the caption at 176. Longer rows or a larger cell need
    // a new origin.
    DrawLettering(p, glyfor, QPoint(15, 62), 9, 19, QColor(255, 236, 140), QColor(255, 150, 60));
    p.setFont(Mono(16));
    p.setPen(QColor(200, 230, 255));
    p.drawText(QRect(0, 176, 256, 24), Qt::AlignCenter, QStringLiteral("C l a s s i c"));
    p.setPen(QColor(120, 170, 210));
    p.setFont(Mono(11, false));
    p.drawText(QRect(0, 214, 256, 20), Qt::AlignCenter, QStringLiteral("big letters from text"));
    image.save(QStringLiteral("splash.png"));
}

void AboutLogo() {
    QImage image(128, 128, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The corners lie about 90.5 pixels from the centre, so with a radius of 90 the dark colour is
    // reached just at the corners.
    QRadialGradient glow(64, 64, 90);
    glow.setColorAt(0, QColor(30, 70, 120));
    glow.setColorAt(1, QColor(6, 14, 32));
    p.fillRect(image.rect(), glow);
    const QStringList letter{QStringLiteral(" ##### "), QStringLiteral("##   ##"),
                             QStringLiteral("##     "), QStringLiteral("## ####"),
                             QStringLiteral("##   ##"), QStringLiteral("##   ##"),
                             QStringLiteral(" ##### ")};
    p.setFont(Mono(16));
    // Seven columns of 14 and seven rows of 15 pixels cover 98 by 105, from (15, 12) to (113,
    // 117).
    DrawLettering(p, letter, QPoint(15, 12), 14, 15, QColor(255, 236, 140), QColor(255, 120, 50));
    image.save(QStringLiteral("about_logo.png"));
}

void AboutBackground() {
    QImage image(311, 185, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 311, 185);
    face.setColorAt(0, QColor(236, 242, 250));
    face.setColorAt(1, QColor(200, 216, 236));
    p.fillRect(image.rect(), face);
    p.setPen(QPen(QColor(255, 255, 255, 110), 1.5));
    // Slanted lines from the bottom edge to the top. The first starts a full picture height to the
    // left and ends at (0, 0), so the stripes reach the upper left corner too; the painter clips
    // what falls outside.
    for (int x = -185; x < 311; x += 18) p.drawLine(x, 185, x + 185, 0);
    image.save(QStringLiteral("about_background.png"));
}

// 16 by 16 pictures for buttons, menus and tabs.
QImage Small(const std::function<void(QPainter&)>& draw) {
    QImage image = Blank(16, 16);
    // Declared after the picture, so it is destroyed first: a painter must not outlive what it
    // paints on.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

// The open curve of the arrow's shaft. The right one mirrors the left one by x to 16 - x, for
// example 12.5 to 3.5 and 4.5 to 11.5; a change to one side needs the same change to the other.
QPainterPath TurnArrow(bool left) {
    QPainterPath path;
    if (left) {
        path.moveTo(12.5, 12.5);
        path.cubicTo(14, 6, 9, 3.5, 4.5, 6.5);
    } else {
        path.moveTo(3.5, 12.5);
        path.cubicTo(2, 6, 7, 3.5, 11.5, 6.5);
    }
    return path;
}

void DrawTurn(QPainter& p, bool left, QColor colour) {
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(TurnArrow(left));
    // Without this the 2 pixel pen would also outline the head and make it larger.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The shaft ends at x = 4.5 (11.5 when mirrored), inside this triangle, so the head covers its
    // round end.
    const QPolygonF head = left ? QPolygonF{{1.5, 6.5}, {7, 2.5}, {7, 10.5}}
                                : QPolygonF{{14.5, 6.5}, {9, 2.5}, {9, 10.5}};
    p.drawPolygon(head);
}

void SmallPictures() {
    Small([](QPainter& p) {
        p.setPen(QPen(QColor(30, 100, 180), 1.2));
        p.setBrush(QColor(190, 220, 250));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 1.5, 6, 13));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
    }).save(QStringLiteral("web.png"));
    Small([](QPainter& p) {
        p.setPen(QPen(QColor(200, 40, 40), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    }).save(QStringLiteral("close.png"));
    Small([](QPainter& p) {
        p.setPen(QPen(QColor(120, 60, 20), 1));
        p.setBrush(QColor(200, 80, 50));
        p.drawPolygon(QPolygonF{{8, 1.5}, {15, 8}, {1, 8}});
        p.setBrush(QColor(250, 230, 180));
        p.drawRect(QRectF(3.5, 8, 9, 6.5));
        p.setBrush(QColor(120, 70, 30));
        p.drawRect(QRectF(7, 10, 2.5, 4.5));
    }).save(QStringLiteral("home.png"));
    Small([](QPainter& p) {
        for (int i = 0; i < 3; ++i) {
            const double y = 3.5 + i * 4.5;
            // Set again on each pass, because the knob drawn below leaves its own thinner pen
            // behind.
            p.setPen(QPen(QColor(90, 90, 110), 1.4));
            p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
            p.setPen(QPen(QColor(20, 60, 120), 1));
            p.setBrush(QColor(80, 160, 230));
            // The knobs stand at x = 3, 8 and 4, as i * 5 % 9 gives 0, 5 and 1; each is 4 high and
            // centred on its line.
            p.drawRect(QRectF(3 + ((i * 5) % 9), y - 2, 3.5, 4));
        }
    }).save(QStringLiteral("glyfor_drive.png"));
    Small([](QPainter& p) {
        DrawTurn(p, true, QColor(30, 110, 60));
    }).save(QStringLiteral("undo.png"));
    Small([](QPainter& p) {
        // The same shape as undo.png in grey, so that exchanging the two does not move the arrow.
        DrawTurn(p, true, QColor(160, 160, 160));
    }).save(QStringLiteral("undo_disabled.png"));
    Small([](QPainter& p) {
        DrawTurn(p, false, QColor(160, 160, 160));
    }).save(QStringLiteral("redo_disabled.png"));
}

void Wallpaper() {
    QImage image(1024, 256, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 256);
    sky.setColorAt(0, QColor(214, 234, 250));
    sky.setColorAt(1, QColor(168, 206, 238));
    p.fillRect(image.rect(), sky);
    for (int band = 0; band < 4; ++band) {
        QPainterPath wave;
        // The waves lie around 120, 154, 188 and 222 and swing 14 pixels either way; the phase
        // below differs by band, so that their crests do not line up.
        const double base = 120 + band * 34;
        wave.moveTo(0, base);
        // 1024 is a multiple of 8, so the last point falls exactly on the right edge and the side
        // closes upright.
        for (int x = 0; x <= 1024; x += 8) {
            wave.lineTo(x, base + 14 * std::sin(x / 90.0 + band * 1.3));
        }
        wave.lineTo(1024, 256);
        wave.lineTo(0, 256);
        wave.closeSubpath();
        // Each band is filled down to the bottom edge, so the thin white adds up: one layer below
        // the first wave, four below the last.
        p.fillPath(wave, QColor(255, 255, 255, 34));
    }
    // The path counts from the working directory and the folder must exist, as saving does not
    // create it.
    image.save(QStringLiteral("../../data/program/wallpaper/light_blue.jpg"), "JPG", 90);
}

}  // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before fonts can be used, so it comes ahead of all drawing.
    QGuiApplication app(argc, argv);
    Splash();
    AboutLogo();
    AboutBackground();
    SmallPictures();
    Wallpaper();
    return 0;
}
