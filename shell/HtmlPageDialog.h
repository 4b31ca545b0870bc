// The small dialog of the HTML page's settings: the text's font, the block's width, alignment and
// padding, the frame and the marquee. It edits a copy; the caller takes Page() when it is accepted.
#pragma once

#include <QDialog>

#include "ColorButton.h"
#include "HtmlPage.h"

// Keeps the page's settings in widgets between the constructor, which fills them through SetPage,
// and Page(), which builds a new page from them. No THtmlPage is stored, so Page() gives the
// current state of the fields whether or not the dialog was accepted.
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;

class THtmlPageDialog : public QDialog {
    Q_OBJECT

public:
    THtmlPageDialog(const lettering::THtmlPage& page, const TColorButton::TChooser& chooser,
                    QWidget* parent = nullptr);

    // Numbers and colours come back as text, in the normalised form the fields give them.
    lettering::THtmlPage Page() const;

    // The widgets are public, but the group boxes and the dialog own them as Qt parents; callers
    // must not delete them.
    QGroupBox* GBHtmlText;
    QLabel* LabelHtmlFontFamily;
    QComboBox* ComboHtmlFontFamily;
    QLabel* LabelHtmlFontSize;
    QSpinBox* SpinHtmlFontSize;
    QCheckBox* CBHtmlBold;
    QLabel* LabelHtmlWidth;
    QSpinBox* SpinHtmlWidth;
    QLabel* LabelHtmlAlign;
    QComboBox* ComboHtmlAlign;
    QLabel* LabelHtmlTextAlign;
    QComboBox* ComboHtmlTextAlign;
    QLabel* LabelHtmlPaddingTop;
    QSpinBox* SpinHtmlPaddingTop;
    QLabel* LabelHtmlPaddingBottom;
    QSpinBox* SpinHtmlPaddingBottom;

    // Checkable: its check mark is the page's Framed flag.
    QGroupBox* GBHtmlFrame;
    QLabel* LabelHtmlBorderStyle;
    QComboBox* ComboHtmlBorderStyle;
    QLabel* LabelHtmlBorderWidth;
    QSpinBox* SpinHtmlBorderWidth;
    QLabel* LabelHtmlBorderColor;
    TColorButton* ButtonHtmlBorderColor;
    QLabel* LabelHtmlBackgroundColor;
    TColorButton* ButtonHtmlBackgroundColor;

    // Checkable: its check mark is the page's Marquee flag.
    QGroupBox* GBHtmlMarquee;
    QLabel* LabelHtmlMarqueeBehavior;
    QComboBox* ComboHtmlMarqueeBehavior;
    QLabel* LabelHtmlMarqueeDirection;
    QComboBox* ComboHtmlMarqueeDirection;
    QLabel* LabelHtmlMarqueeScrollAmount;
    QSpinBox* SpinHtmlMarqueeScrollAmount;
    QLabel* LabelHtmlMarqueeScrollDelay;
    QSpinBox* SpinHtmlMarqueeScrollDelay;
    QLabel* LabelHtmlMarqueeHeight;
    QSpinBox* SpinHtmlMarqueeHeight;

private:
    void SetPage(const lettering::THtmlPage& page);
};
