// The colour group of the "Text settings" tab: colours on or off, the gradient's style and
// direction, its begin and end colours and their reversal. The group changes them through the
// document it is given and says when the output must be lettered again.
#pragma once

#include <QGroupBox>

#include "BldEngine.h"
#include "ColorButton.h"

class QCheckBox;
class QComboBox;
class QLabel;
class TFontDocument;

class TColorGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit TColorGroup(QWidget* parent = nullptr);

    // Shows the engine's colour properties; no signal.
    void ShowSettings(const lettering::TBldEngine& engine);
    // The document whose settings the controls change.
    void SetDocument(TFontDocument* document) { FDocument = document; }
    void SetChooser(const TColorButton::TChooser& chooser);

    QCheckBox* CBColorizeText;
    QLabel* LabelColorizeText;
    QLabel* LabelGradientStyle;
    QComboBox* ComboGradientStyle;  // items in the order of TGradientStyle
    QLabel* LabelGradientDirection;
    QComboBox* ComboGradientDirection;  // items in the order of TGradientDirection
    QLabel* LabelColorBegin;
    TColorButton* ButtonColorBegin;
    QLabel* LabelColorEnd;
    TColorButton* ButtonColorEnd;
    QCheckBox* CBColorReverse;
    QLabel* LabelColorReverse;

signals:
    // A colour setting changed in the document.
    void Changed();

private:
    void CBColorizeTextClick();
    void ComboGradientStyleChange();
    void ComboGradientDirectionChange();
    void ButtonColorBeginChosen(const QColor& color);
    void ButtonColorEndChosen(const QColor& color);
    void CBColorReverseClick();
    // The colour buttons follow the style: only the gradients and the flat colour use them.
    void EnableColors();

    TFontDocument* FDocument = nullptr;
};
