#include "Wallpaper.h"

#include <QColor>
#include <array>

namespace {

int Lightness(QRgb pixel) {
    return (299 * qRed(pixel) + 587 * qGreen(pixel) + 114 * qBlue(pixel) + 500) / 1000;
}

}  // namespace

int DarkLightness(const QImage& picture) {
    if (picture.isNull()) return 0;
    // A small copy is enough to know how dark the picture's dark parts are.
    const QImage sample = picture.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    std::array<int, 256> counts{};
    for (int y = 0; y < sample.height(); ++y) {
        for (int x = 0; x < sample.width(); ++x) ++counts[Lightness(sample.pixel(x, y))];
    }
    const int tenth = sample.width() * sample.height() / 10;
    int seen = 0;
    for (int lightness = 0; lightness < 256; ++lightness) {
        seen += counts[lightness];
        if (seen > tenth) return lightness;
    }
    return 255;
}

QImage ReadableWallpaper(const QImage& picture) {
    const int dark = DarkLightness(picture);
    if (picture.isNull() || dark >= ReadableLightness) return picture;
    // Blending with white by a lifts lightness L to L + (255 - L) * a; this a lifts the dark
    // tenth to the readable lightness (rounded up).
    const double white = double(ReadableLightness - dark) / double(255 - dark);
    QImage light = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < light.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(light.scanLine(y));
        for (int x = 0; x < light.width(); ++x) {
            const auto lift = [white](int channel) {
                return qMin(255, channel + int((255 - channel) * white + 0.999));
            };
            line[x] = qRgba(lift(qRed(line[x])), lift(qGreen(line[x])), lift(qBlue(line[x])),
                            qAlpha(line[x]));
        }
    }
    return light;
}
