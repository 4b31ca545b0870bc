// The dialog of File > Export...: the format, and for the pictures and pages the fixed-pitch font,
// its size and the background, or none for the pictures that can be transparent (PNG, SVG). It
// edits a copy of the choice; the caller takes Choice() when it is accepted.
#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

#include "ColorButton.h"
#include "RowExport.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class TSession;
struct TMessageTexts;

// What the user chose for an export; the session keeps it.
struct TExportChoice {
    exporting::TExportFormat Format = exporting::TExportFormat::Png;
    QString FontFamily;  // empty: the output's
    int FontSize = 16;   // pixels for PNG and SVG, points for PDF, HTML and RTF
    QColor Background = Qt::white;
    bool Transparent = false;

    static constexpr int MinFontSize = 4;
    static constexpr int MaxFontSize = 500;

    // True for the formats whose background may be left out.
    static bool CanBeTransparent(exporting::TExportFormat format);
    // How the exporter draws: text the output shows without a colour of its own in foreground.
    exporting::TExportLook Look(const QColor& foreground) const;
    void SaveSession(TSession& session) const;
    // Values the session lacks, or holds spoilt, stay as they are.
    void RestoreSession(const TSession& session);
};

class TExportDialog : public QDialog {
    Q_OBJECT

public:
    TExportDialog(const TExportChoice& choice, const TMessageTexts& texts,
                  const TColorButton::TChooser& chooser, QWidget* parent = nullptr);

    TExportChoice Choice() const;

private:
    QLabel* LabelExportFormat;
    QComboBox* ComboExportFormat;
    QLabel* LabelExportFont;
    QComboBox* ComboExportFont;
    QLabel* LabelExportSize;
    QSpinBox* SpinExportSize;
    QLabel* LabelExportBackground;
    TColorButton* ButtonExportBackground;
    QCheckBox* CBExportTransparent;

    // Only what the chosen format uses can be changed.
    void FollowFormat();
    exporting::TExportFormat Format() const;
};
