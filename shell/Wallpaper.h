// The tab wallpaper made readable: the labels over it are dark text (grey when inactive, red for
// a warning), so a picture with dark parts is lightened until dark text reads well on it.
#pragma once

#include <QImage>

// Lightness (0 to 255, weighted as the eye sees the three colours) that dark text needs under it.
constexpr int ReadableLightness = 158;

// The lightness that one pixel in ten of the picture falls below (0 for an empty picture).
int DarkLightness(const QImage& picture);

// The picture itself when DarkLightness already reaches ReadableLightness; otherwise the picture
// blended with white just enough that it does, so its pattern still shows.
QImage ReadableWallpaper(const QImage& picture);
