/*
 * Translates the output's colour and HTML page settings between Key=Value lines, the engine and
 * the document. Two tables pair a settings key with a member of the page, and both ReadLine and
 * Lines walk them, so a page setting added to a table is read and written alike. The colour
 * settings are spelled out by hand in both methods, which have to be kept in step. Take copies the
 * engine's state into the public fields, Lines turns them into text, ReadLine fills them again
 * from one line at a time, and Give hands them to the document.
 */
#include "OutputSettings.h"

#include <vector>

#include "Common.h"
#include "FontDocument.h"

namespace {

// Pairs a key with a pointer to member, so that one table serves whichever page object it is
// applied to.
struct TTextKey {
    const char* Key;
    lettering::Text lettering::THtmlPage::*Field;
};

// Built once, at the first call. The order here is the order in which Lines writes the keys.
const std::vector<TTextKey>& PageTextKeys() {
    using P = lettering::THtmlPage;
    static const std::vector<TTextKey> keys = {
        {"HtmlWidth", &P::Width},
        {"HtmlBorderWidth", &P::BorderWidth},
        {"HtmlBorderStyle", &P::BorderStyle},
        {"HtmlFontFamily", &P::FontFamily},
        {"HtmlFontSize", &P::FontSize},
        {"HtmlBorderColor", &P::BorderColor},
        {"HtmlBackgroundColor", &P::BackgroundColor},
        {"HtmlPaddingTop", &P::PaddingTop},
        {"HtmlPaddingBottom", &P::PaddingBottom},
        {"HtmlAlign", &P::Align},
        {"HtmlTextAlign", &P::TextAlign},
        {"HtmlMarqueeBehavior", &P::MarqueeBehavior},
        {"HtmlMarqueeDirection", &P::MarqueeDirection},
        {"HtmlMarqueeScrollAmount", &P::MarqueeScrollAmount},
        {"HtmlMarqueeScrollDelay", &P::MarqueeScrollDelay},
        {"HtmlMarqueeHeight", &P::MarqueeHeight},
    };
    return keys;
}

struct TFlagKey {
    const char* Key;
    bool lettering::THtmlPage::*Field;
};

// Flags have a table apart because they are read through ReadFlag and written as 1 or 0, not as
// free text.
const std::vector<TFlagKey>& PageFlagKeys() {
    using P = lettering::THtmlPage;
    static const std::vector<TFlagKey> keys = {
        {"HtmlBold", &P::Bold}, {"HtmlFramed", &P::Framed}, {"HtmlMarquee", &P::Marquee}};
    return keys;
}

// Nothing is escaped, so the value must hold no line break. Line("ColorReverse", "1") gives
// ColorReverse=1 and CR LF.
QString Line(const char* key, const QString& value) {
    return QString::fromLatin1(key) + u'=' + value + QStringLiteral("\r\n");
}

QString Flag(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Anything but "0" or "1" leaves the flag as it is.
void ReadFlag(const QString& value, bool& flag) {
    if (value == QStringLiteral("0") || value == QStringLiteral("1")) {
        flag = value == QStringLiteral("1");
    }
}

// Takes whole numbers from 0 to last, both included. Empty, non-numeric or overflowing text fails
// in toInt and leaves the number as it was: with last 1, "1" is stored, while "2" and "-1" are
// not.
void ReadNumber(const QString& value, int& number, int last) {
    bool ok = false;
    const int read = value.toInt(&ok);
    if (ok && read >= 0 && read <= last) number = read;
}

bool IsColor(const QString& text) {
    return lettering::IsHtmlColor(text.toStdU32String());
}

}  // namespace

const QString TOutputSettings::SectionHeader = QStringLiteral("[Output]");

// The flags and MarqueeHeight are not set here, so they keep what THtmlPage itself gives them.
lettering::THtmlPage TOutputSettings::DefaultPage() {
    lettering::THtmlPage page;
    page.Width = U"100";
    page.BorderWidth = U"1";
    page.BorderStyle = U"solid";
    page.FontFamily = U"Courier New";
    page.FontSize = U"10";
    page.BorderColor = U"#000000";
    page.BackgroundColor = U"#FFFFFF";
    page.PaddingTop = U"10";
    page.PaddingBottom = U"10";
    page.Align = U"center";
    page.TextAlign = U"left";
    page.MarqueeBehavior = U"scroll";
    page.MarqueeDirection = U"left";
    page.MarqueeScrollAmount = U"6";
    page.MarqueeScrollDelay = U"85";
    return page;
}

// True means that the key was recognised, not that its value was accepted: "GradientDirection=7"
// returns true and leaves the direction unchanged.
bool TOutputSettings::ReadLine(const QString& line) {
    const auto is = [&line](const char* key) { return IsKeyLine(QString::fromLatin1(key), line); };
    const QString value = GetLineValue(line);
    if (is("ColorizeText")) {
        ReadFlag(value, ColorizeText);
        return true;
    }
    if (is("GradientStyle")) {
        // gsKaki2 is the highest style accepted; a style numbered above it would be ignored on
        // reading until this bound is moved.
        ReadNumber(value, GradientStyle, static_cast<int>(lettering::TGradientStyle::gsKaki2));
        return true;
    }
    if (is("GradientDirection")) {
        ReadNumber(value, GradientDirection, 1);
        return true;
    }
    if (is("ColorHtmlBegin")) {
        if (IsColor(value)) ColorHtmlBegin = value;
        return true;
    }
    if (is("ColorHtmlEnd")) {
        if (IsColor(value)) ColorHtmlEnd = value;
        return true;
    }
    if (is("ColorReverse")) {
        ReadFlag(value, ColorReverse);
        return true;
    }
    for (const TTextKey& key : PageTextKeys()) {
        if (is(key.Key)) {
            // Page texts are taken as they stand, so an empty value replaces the default too.
            Page.*key.Field = value.toStdU32String();
            return true;
        }
    }
    for (const TFlagKey& key : PageFlagKeys()) {
        if (is(key.Key)) {
            ReadFlag(value, Page.*key.Field);
            return true;
        }
    }
    return false;
}

QString TOutputSettings::Lines() const {
    QString lines = SectionHeader + QStringLiteral("\r\n");
    lines += Line("ColorizeText", Flag(ColorizeText));
    lines += Line("GradientStyle", QString::number(GradientStyle));
    lines += Line("GradientDirection", QString::number(GradientDirection));
    lines += Line("ColorHtmlBegin", ColorHtmlBegin);
    lines += Line("ColorHtmlEnd", ColorHtmlEnd);
    lines += Line("ColorReverse", Flag(ColorReverse));
    for (const TTextKey& key : PageTextKeys()) {
        // A value is one line of the file.
        QString value = QString::fromStdU32String(Page.*key.Field);
        // Each break character becomes one blank, so CR LF leaves two. Otherwise the rest of the
        // value would be read back as a line of its own.
        value.replace(u'\r', u' ').replace(u'\n', u' ');
        lines += Line(key.Key, value.trimmed());
    }
    for (const TFlagKey& key : PageFlagKeys()) lines += Line(key.Key, Flag(Page.*key.Field));
    // The empty line closes the section.
    return lines + QStringLiteral("\r\n");
}

void TOutputSettings::Take(const lettering::TBldEngine& engine) {
    ColorizeText = engine.ColorizeText();
    GradientStyle = static_cast<int>(engine.GradientStyle());
    GradientDirection = static_cast<int>(engine.GradientDirection());
    ColorHtmlBegin = QString::fromStdU32String(engine.ColorHtmlBegin());
    ColorHtmlEnd = QString::fromStdU32String(engine.ColorHtmlEnd());
    ColorReverse = engine.ColorReverse();
    Page = engine.FHtmlPage;
}

void TOutputSettings::Give(TFontDocument& document) const {
    document.SetColorizeText(ColorizeText);
    document.SetColorizeHtml(ColorizeText);
    // The casts rely on the numbers being in range, which ReadLine sees to for values from the
    // file.
    document.SetGradientStyle(static_cast<lettering::TGradientStyle>(GradientStyle));
    document.SetGradientDirection(static_cast<lettering::TGradientDirection>(GradientDirection));
    // Reversing exchanges the colours: it comes first, the colours as they were kept after it.
    document.SetColorReverse(ColorReverse);
    document.SetColorHtmlBegin(ColorHtmlBegin.toStdU32String());
    document.SetColorHtmlEnd(ColorHtmlEnd.toStdU32String());
    document.SetHtmlPage(Page);
}
