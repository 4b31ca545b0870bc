// Exports of a lettering with its colours: pictures (PNG, SVG, PDF) and texts (HTML, terminal
// colours, plain text, RTF), each written row by row as the rows are made, so that the command
// line and the window feed the same exporters from whatever holds their rows.
#pragma once

#include <QColor>
#include <QString>

#include <memory>
#include <string>

#include "RowExporter.h"

class QGuiApplication;

namespace exporting {

// How the pictures and pages look.
struct TExportLook {
    QString FontFamily = QStringLiteral("monospace");  // a fixed-pitch family
    int FontSize = 16;  // pixels for PNG and SVG, points for PDF, RTF and HTML
    QColor Background = Qt::white;  // transparent (alpha 0): no background
    QColor Foreground = Qt::black;  // for rows without colour runs
};

// PNG, SVG and PDF need a QGuiApplication (for the fonts).
std::unique_ptr<TRowExporter> MakeExporter(TExportFormat format, const std::string& fileName,
                                           const TExportLook& look);

// A QGuiApplication for a program without one (the command line), on the offscreen platform
// unless another is asked for; nothing when one exists.
std::unique_ptr<QGuiApplication> EnsureGuiApplication();

}  // namespace exporting
