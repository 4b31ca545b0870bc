// The "Text settings" tab ("TBTextSettings"): the output's font, size and boldness, and the left
// margin of the lettered text, and the width it is fitted to. A change is applied to the output control and then announced
// (SettingChanged), upon which the main window letters again.
#pragma once

#include <QWidget>

#include "OutputFit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPixmap;
class TBldEdit;
class TSession;
class TColorGroup;
class TSpinEdit;

class TTextSettingsPanel : public QWidget {
    Q_OBJECT

public:
    TTextSettingsPanel(TBldEdit& output, QWidget* parent = nullptr);

    // Columns of blanks put before the lettered text; 0 shows the result as the engine made it.
    int Margin() const;
    // The width the lettering is fitted to and the justification in it.
    TOutputFit Fit() const;
    // Shows the output's font in the controls; the size at most 15, as lettering starts on.
    void ShowOutputFont();
    // Unlettered text may be shown big; lettered text stays small enough to read its shapes.
    void FollowLettering(bool letterize);
    void SetWallpaper(const QPixmap& picture);
    // The output font, size, bold and margin, kept in and taken from the session.
    void SaveSession(TSession& session) const;
    void RestoreSession(const TSession& session);
    TColorGroup& ColorGroup() const { return *GBColors; }

public slots:
    void InitCBFontFiles();
    void ComboTextFontChange();
    void SpinTextFontSizeChange();
    void CBOutputTextBoldClick();
    void ButtonTextMarginApplyClick();
    void ComboOutputWidthChange();
    void SpinOutputWidthChange();
    void ComboJustifyChange();

signals:
    void SettingChanged();

private:
    TBldEdit& FOutput;
    QLabel* ImgTBText;
    QLabel* LabelTextSettingsFont;
    QLabel* LabelTextSettingsName;
    QComboBox* ComboTextFont;
    QLabel* LabelTextSettingsSize;
    TSpinEdit* SpinTextFontSize;
    QLabel* LabelTextSettingsMargin;
    TSpinEdit* SpinTextFrameWidth;
    QCheckBox* CBTextBold;
    QLabel* LabelTextSettingsBold;
    QLabel* LabelTextSettingsWidth;
    QComboBox* ComboOutputWidth;
    TSpinEdit* SpinOutputWidth;
    QLabel* LabelTextSettingsJustify;
    QComboBox* ComboJustify;
    TColorGroup* GBColors;
};
