// What the settings file keeps of the output's colours and HTML page, in its own section
// "[Output]", one Key=Value line each. A file without the section leaves the colours off and the
// page at its first settings.
#pragma once

#include <QString>

#include "BldEngine.h"

class TFontDocument;

class TOutputSettings {
public:
    static const QString SectionHeader;
    // Settings a page starts from when the settings file has none.
    static lettering::THtmlPage DefaultPage();

    // Takes the value of a trimmed settings line with one of the section's keys; false for any
    // other line.
    bool ReadLine(const QString& line);
    // The section header and one line per value, each ended by CR LF.
    QString Lines() const;

    // Colour properties and page settings from the engine, and back through the document. A
    // colour that is not of the form #RRGGBB (a file edited by hand) is left as the engine has it.
    void Take(const lettering::TBldEngine& engine);
    void Give(TFontDocument& document) const;

    bool ColorizeText = false;
    int GradientStyle = static_cast<int>(lettering::TGradientStyle::gsGradientRegular);
    int GradientDirection = static_cast<int>(lettering::TGradientDirection::gdHorizontal);
    QString ColorHtmlBegin = QStringLiteral("#00FFFF");
    QString ColorHtmlEnd = QStringLiteral("#0000FF");
    bool ColorReverse = false;
    lettering::THtmlPage Page = DefaultPage();
};
