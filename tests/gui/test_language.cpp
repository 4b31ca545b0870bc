// Language files: every key and what it sets, the line syntax, reading a second file, a missing or
// empty file, the help file of the language, the shipped files and choosing a file from the menu.
#include <QDialog>
#include <QGroupBox>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>

#include "About.h"
#include "GuiFixtures.h"
#include "HelpViewer.h"
#include "LanguageTexts.h"
#include "Text.h"

namespace {

// What a key's control is, so that the test reads its caption or hint, and builds it for the
// windows that do not exist yet.
enum class TKind { Code, Message, Menu, Item, Tab, Label, Button, Check, Group, Window, ListItem };

struct TKeyRow {
    QString Key;
    QString Window;  // "" for the language code and the messages
    // The object name of the control. It is empty for the language code and the messages, and also
    // for a window's own title, where Shown takes the window itself.
    QString Control;
    // True when the key sets the tool tip instead of the caption. Shown then reads the tool tip
    // whatever the Kind is, while StandInWindow still uses Kind to choose the class it builds.
    bool Hint;
    TKind Kind;
};

// Keys of the lists of texts, each list in its order: the writers' refusals, the header fields
// they name, the reasons of a failed save and the names of the font's edits.
const QStringList RefusalKeys = {
    "FRefusedHeightZero",       "FRefusedNoCharacters",   "FRefusedTooManyCommentLines",
    "FRefusedNotUnicode",       "FRefusedHardblankBlank", "FRefusedHardblankControl",
    "FRefusedHardblankNotAscii", "FRefusedFieldLineBreak", "FRefusedFieldNul",
    "FRefusedFieldHoldsTag",    "FRefusedCommentLineBreak", "FRefusedCommentNul",
    "FRefusedCommentHolds",     "FRefusedNegativeCode",   "FRefusedTooManyRows",
    "FRefusedNoEndMarkLeft",    "FRefusedRowLineBreak",   "FRefusedRowNul",
    "FRefusedRowHolds",         "FRefusedRowEndsWithSpace", "FRefusedRowCodeTagAfterDoubleMark",
    "FRefusedRowTooLong"};
// The position of a key here is the index of its text in FFontFields: "FFieldYear" stands third,
// so its entry is 2. Moving a key changes the Item that KeysAreTestedInTheirOrder expects, as well
// as its place in the whole table.
const QStringList FieldKeys = {
    "FFieldFontName",  "FFieldAuthor",     "FFieldYear",    "FFieldStyle",
    "FFieldSignature", "FFieldHardblank",  "FFieldSignatureAndHardblank",
    "FFieldColorBegin", "FFieldColorEnd",  "FFieldOpacity", "FFieldEndMark"};
// The positions are indexes into FSaveReasons, so "FSaveReasonDiskFull" is entry 3.
const QStringList SaveReasonKeys = {
    "FSaveReasonPermissionDenied", "FSaveReasonNoSuchFolder", "FSaveReasonNotAFolder",
    "FSaveReasonDiskFull",         "FSaveReasonReadOnlyFileSystem", "FSaveReasonReadOnlyFile",
    "FSaveReasonNotAFile",         "FSaveReasonNameTooLong", "FSaveReasonTooManyLinks",
    "FSaveReasonInputOutput",      "FSaveReasonFileBusy"};
// The positions are indexes into FFontSteps, so "FStepCut" is entry 3.
const QStringList StepKeys = {"FStepPaint", "FStepType",   "FStepPaste",  "FStepCut",
                              "FStepClear", "FStepWidth",  "FStepAdd",    "FStepDelete",
                              "FStepHeight", "FStepProperties", "FStepNewFont"};

// The list a key of a list sets, and its entry; no list for any other key.
struct TListEntry {
    // Names the list inside TMessageTexts, not a list of one particular object, so the same entry
    // can be applied to any TMessageTexts. Null marks a key that belongs to none of the lists.
    QStringList TMessageTexts::*List = nullptr;
    // Stays -1 together with a null List; the program's table is expected to hold the same pair of
    // values for a text that stands on its own.
    int Item = -1;
};

// Searches the four key lists in turn and turns the position of the key into an entry of the
// matching text list. "FFieldYear" gives FFontFields and 2, while "FSuccess" is in no list and
// gives the default entry, null and -1.
TListEntry ListEntry(const QString& key) {
    // Pairs each list of keys with the member that receives its texts. A new list of texts needs a
    // line here, otherwise its keys are taken for single messages and MessageText has no member
    // for them.
    const std::pair<const QStringList*, QStringList TMessageTexts::*> lists[] = {
        {&RefusalKeys, &TMessageTexts::FWriterRefusals},
        {&FieldKeys, &TMessageTexts::FFontFields},
        {&SaveReasonKeys, &TMessageTexts::FSaveReasons},
        {&StepKeys, &TMessageTexts::FFontSteps}};
    for (const auto& [keys, list] : lists) {
        // indexOf answers -1 for a key that is not in the list, so 0 is a valid hit and the test
        // has to be >= 0.
        if (const qsizetype item = keys->indexOf(key); item >= 0) return {list, int(item)};
    }
    return {};
}

// The keys in the order they are tested, with the control each one sets.
QList<TKeyRow> ExpectedKeys() {
    // Short names for the windows keep the rows below readable. The order of the rows matters more
    // than their grouping: KeysAreTestedInTheirOrder compares them with the program's table index
    // by index.
    const QString m = MainWindowName;
    const QString c = CharactersTableWindowName;
    const QString f = FontEditorWindowName;
    QList<TKeyRow> rows{{"Language", "", "", false, TKind::Code}};
    // Appends one row for each key, in the order given, and works out the control from the key.
    // "ButtonAddChar-Hint" gives the control "ButtonAddChar" with Hint true, and "MenuSave" gives
    // the control "MenuSave" with Hint false. Keys that do not follow this pattern are written out
    // as full rows.
    const auto add = [&rows](const QString& window, TKind kind, const QStringList& keys) {
        for (const QString& key : keys) {
            const bool hint = key.endsWith("-Hint");
            // A message has no control, so its name is left empty. For the others, the five
            // characters cut off are the length of "-Hint".
            const QString control = kind == TKind::Message ? "" : hint ? key.chopped(5) : key;
            rows << TKeyRow{key, window, control, hint, kind};
        }
    };
    add(m, TKind::Menu, {"MenuFile"});
    add(m, TKind::Item,
        {"MenuOpenFont", "MenuSave", "MenuSaveAs", "MenuConvertFigToXml", "MenuPrinterSetup",
         "MenuPrint", "MenuExit"});
    add(m, TKind::Menu, {"MenuEdit"});
    add(m, TKind::Item,
        {"MenuUndo", "MenuRedo", "MenuCut", "MenuCopy", "MenuPaste", "MenuDelete", "MenuSelectAll",
         "MenuEnableLettering"});
    add(m, TKind::Menu, {"MenuTools"});
    add(m, TKind::Item, {"MenuCharactersTable", "MenuFontEditor", "MenuLettering"});
    add(m, TKind::Menu, {"MenuPreferences"});
    add(m, TKind::Item, {"MenuLanguage", "MenuWallpaper"});
    add(m, TKind::Menu, {"MenuHelp"});
    add(m, TKind::Item,
        {"MenuAbout", "MenuHelpMain", "PopSave", "PopSaveAs", "PopUndo", "PopRedo", "PopCut",
         "PopCopy", "PopPaste", "PopDelete", "PopSelectAll", "PopEnableLettering"});
    // Key and control have different names here: the key "TBTextInput" sets the tab of the page
    // "TBHome". The helper would have looked for a control named like the key.
    rows << TKeyRow{"TBTextInput", m, "TBHome", false, TKind::Tab};
    add(m, TKind::Label, {"LabelOpenFont", "LabelFontKind", "LabelTextInput"});
    add(m, TKind::Button, {"ButtonLettering"});
    add(m, TKind::Tab, {"TBGlyforDrive"});
    add(m, TKind::Label,
        {"LabelHorizontalSpring", "LabelVerticalSpring", "LabelKorvaFontDriveOptions",
         "LabelShowLineSpring", "LabelEnableLettering"});
    add(m, TKind::Tab, {"TBTextSettings"});
    add(m, TKind::Label,
        {"LabelTextSettingsFont", "LabelTextSettingsName", "LabelTextSettingsSize",
         "LabelTextSettingsMargin", "LabelTextSettingsBold"});
    add(m, TKind::Tab, {"TBTextOutput"});

    add("", TKind::Message, {"CharactersTableCaption"});
    add(c, TKind::Tab, {"TBFontCurrent"});
    add(c, TKind::Label, {"LabelCharList"});
    add(c, TKind::Button,
        {"ButtonAddChar-Hint", "ButtonReplace-Hint", "ButtonSupress-Hint", "ButtonTransfertAll"});
    add(c, TKind::Label, {"LabelUnicodeList", "LabelCurrentText"});
    // This key and the next set a tool tip although they do not end in "-Hint". The helper would
    // have made them captions, so the rows are written by hand.
    rows << TKeyRow{"ButtonLineBreak", c, "ButtonLineBreak", true, TKind::Button};
    rows << TKeyRow{"ButtonReset", c, "ButtonReset", true, TKind::Button};
    add(c, TKind::Tab, {"TBMemoFontProperties"});

    add("", TKind::Message, {"FontEditorCaption"});
    // The second row for "MenuFile". A single line of a language file serves both rows, which is
    // why EveryKeyChangesItsControl leaves this one out when it writes its file.
    add(f, TKind::Menu, {"MenuFile"});
    add(f, TKind::Item,
        {"MenuFENewFont", "MenuFESave", "MenuFESaveFontAs", "MenuFEClose", "MenuHelpFontEditor",
         "PopUpFESelect", "PopUpFECut", "PopUpFECopy", "PopUpFEPaste"});
    add(f, TKind::Tab, {"TBFontEditor"});
    add(f, TKind::Label, {"LabelFontUnicodeList"});
    add(f, TKind::Button,
        {"ButtonEditorCut-Hint", "ButtonEditorCopy-Hint", "ButtonEditorPaste-Hint",
         "ButtonEditorUndo-Hint", "ButtonClearCharacter-Hint", "ButtonTransfertAll-Hint"});
    add(f, TKind::Check, {"CBShowGrid", "CBEditorColor"});
    add(f, TKind::Label, {"LabelZoom"});
    add(f, TKind::Button, {"ButtonEditorSelect-Hint", "ButtonSpace-Hint"});
    add(f, TKind::Tab, {"TBCharacters"});
    add(f, TKind::Group, {"GBCharWidth"});
    add(f, TKind::Tab, {"TBList"});
    // In this window the plain key sets the caption of the button, whereas the characters table
    // has a button of the same name that is reached through "ButtonAddChar-Hint". The window in
    // the row keeps the two apart.
    add(f, TKind::Button, {"ButtonAddChar", "ButtonDeleteChar"});
    add(f, TKind::Label, {"TBLabelAuthor", "TBLabelYear", "TBLabelStyle"});
    add(f, TKind::Tab, {"TBFontProperties"});
    add(f, TKind::Label,
        {"LabelPrintDirection", "LabelBeginColor", "LabelEndColor", "LabelComments"});

    // An empty control means the window itself, so this key sets the window's title. The helper
    // would have looked for a child named "About".
    rows << TKeyRow{"About", AboutWindowName, "", false, TKind::Window};
    add("", TKind::Message,
        {"FUnexpectedError", "FLoadFontFirst", "FBadInput", "FImpossibleToAddChar",
         "FBadInputOrCode", "FCharImpossibleToDelete", "FSuccess", "FCharExists", "FCharNotExists",
         "FModifyHeightChars", "FFontAlreadyXml", "FLetteringOn", "FColorOn", "SCannotCreateDir",
         "SUntitled"});

    // Keys added later, after the first ones.
    add(m, TKind::Item, {"MenuLetterAsYouType"});
    add(m, TKind::Label,
        {"LabelKerning", "LabelKerningUniversal", "LabelKerningLowline", "LabelKerningEqual",
         "LabelKerningHierarchy", "LabelKerningPair", "LabelKerningHardblank", "LabelKerningBigX",
         "LabelFitting", "LabelFittingUniversal", "LabelFittingLowline", "LabelFittingEqual",
         "LabelFittingHierarchy", "LabelFittingMiddleLow", "LabelFittingSupersmush",
         "LabelRightToLeft", "LabelInverse"});
    add("", TKind::Message,
        {"FCaptionFont",       "FStatusSave",        "FKindAll",        "FKindNew",
         "FTitleInformation",  "FTitleConfirmation", "FTitleError",     "FTitleWarning",
         "FButtonOk",          "FButtonYes",         "FButtonNo",       "FButtonCancel",
         "FOverwriteQuestion", "FFilterFonts",       "FFilterXmlFonts", "FFilterFigFonts",
         "FFilterLanguages",   "FFilterAnyFile",     "FFilterRtf",      "FFilterAllFiles",
         "FFilterText",        "FFilterHtml",        "FNoPrinter",      "FPrintToPdf",
         "FHelpBack",          "FHelpHome"});
    add(m, TKind::Group, {"GBColors"});
    add(m, TKind::Label,
        {"LabelColorizeText", "LabelGradientStyle", "LabelGradientDirection", "LabelColorBegin",
         "LabelColorEnd", "LabelColorReverse"});
    add(m, TKind::Button, {"ButtonColorBegin-Hint", "ButtonColorEnd-Hint"});
    // The control is the same for all thirteen rows, 0 to 12. The entry that a row sets is written
    // only in the key, from which Shown and StandInWindow read the number back.
    for (int item = 0; item <= 12; ++item) {
        rows << TKeyRow{QStringLiteral("ComboGradientStyle-Item%1").arg(item), m,
                        "ComboGradientStyle", false, TKind::ListItem};
    }
    for (int item = 0; item <= 1; ++item) {
        rows << TKeyRow{QStringLiteral("ComboGradientDirection-Item%1").arg(item), m,
                        "ComboGradientDirection", false, TKind::ListItem};
    }
    // The same button has both a caption and a tool tip from the language file, so two rows name
    // one control.
    add(m, TKind::Button, {"ButtonCancelLettering", "ButtonCancelLettering-Hint"});
    add(m, TKind::Item, {"MenuHtmlPage"});
    const QString h = HtmlPageWindowName;
    rows << TKeyRow{"HtmlPage", h, "", false, TKind::Window};
    add(h, TKind::Group, {"GBHtmlText"});
    add(h, TKind::Label, {"LabelHtmlFontFamily", "LabelHtmlFontSize"});
    add(h, TKind::Check, {"CBHtmlBold"});
    add(h, TKind::Label,
        {"LabelHtmlWidth", "LabelHtmlAlign", "LabelHtmlTextAlign", "LabelHtmlPaddingTop",
         "LabelHtmlPaddingBottom"});
    add(h, TKind::Group, {"GBHtmlFrame"});
    add(h, TKind::Label,
        {"LabelHtmlBorderStyle", "LabelHtmlBorderWidth", "LabelHtmlBorderColor",
         "LabelHtmlBackgroundColor"});
    add(h, TKind::Group, {"GBHtmlMarquee"});
    add(h, TKind::Label,
        {"LabelHtmlMarqueeBehavior", "LabelHtmlMarqueeDirection", "LabelHtmlMarqueeScrollAmount",
         "LabelHtmlMarqueeScrollDelay", "LabelHtmlMarqueeHeight"});
    add("", TKind::Message,
        {"FLetteringFailed", "FRunNoFallbackCharacter", "FRunOverlapAboveFirstRow",
         "FRunOutOfMemory"});
    add("", TKind::Message,
        {"FLoadTooLarge", "FLoadUnreadable", "FLoadNotAFont", "FLoadZeroHeight",
         "FLoadTooManyCharacters", "FLoadNoCharacter", "FLoadDamaged", "FLoadDamagedZip",
         "FLoadOutOfMemory", "FLoadUnknown"});
    // Adds the rows for a list's entries, numbered from 0 to count - 1. With "ComboJustify" and 3
    // the keys are "ComboJustify-Item0", "ComboJustify-Item1" and "ComboJustify-Item2", all naming
    // the control "ComboJustify".
    const auto addItems = [&rows](const QString& window, const QString& control, int count) {
        for (int item = 0; item < count; ++item) {
            rows << TKeyRow{QStringLiteral("%1-Item%2").arg(control).arg(item), window, control,
                            false, TKind::ListItem};
        }
    };
    add("", TKind::Message,
        {"FStatusLoad", "FUnsavedEdits", "FBoxEmpty", "FBadColor", "FLayoutValue",
         "FFigFontRefused", "FXmlFontRefused", "FCannotWriteFont", "FCannotSaveFile"});
    add(f, TKind::Menu, {"MenuFEEdit", "MenuHelpFE"});
    add(f, TKind::Label,
        {"Label1", "LabelSignature", "LabelHardblank", "LabelCharDelimiter", "LabelCharOpacity",
         "LabelFontHeight", "LabelBaseline", "LabelHSpringOptions", "LabelHVSpringOptions"});
    add(f, TKind::Button,
        {"ButtonInputBgnColor-Hint", "FontColorBegin-Hint", "FontColorEnd-Hint"});
    add(f, TKind::Label, {"LabelListUnicode"});
    add(f, TKind::Button,
        {"ButtonWidthLow-Hint", "ButtonWidthHigh-Hint", "ButtonChar46-Hint", "ButtonChar36-Hint",
         "ButtonChar168-Hint", "ButtonChar64-Hint"});
    // The lists follow one another as written, each with all its entries: 15, 2, 8 and 15 make 40
    // rows. Changing the order of the pairs or a count shifts every row after them.
    for (const auto& [list, count] : {std::pair{"CBStyle", 15}, std::pair{"CBPrintDirection", 2},
                                      std::pair{"CBSpringHorizontal", 8},
                                      std::pair{"CBSpringVertical", 15}}) {
        addItems(f, QLatin1String(list), count);
    }
    add(c, TKind::Button, {"ButtonHelpCharTable-Hint"});
    add(m, TKind::Label, {"LabelTextSettingsWidth", "LabelTextSettingsJustify"});
    add(m, TKind::Button, {"ButtonFontGallery"});
    add(m, TKind::Item, {"MenuFontGallery"});
    addItems(m, "ComboOutputWidth", 3);
    addItems(m, "ComboJustify", 3);
    const QString g = FontGalleryWindowName;
    rows << TKeyRow{"FontGallery", g, "", false, TKind::Window};
    add(g, TKind::Label,
        {"LabelGalleryText", "LabelGalleryName", "LabelGalleryKind", "LabelGalleryHeight",
         "LabelGalleryWidth", "LabelGalleryCoverage"});
    add(g, TKind::Check, {"CBGalleryFavourites"});
    add(g, TKind::Label, {"LabelGalleryOrder"});
    add(g, TKind::Item, {"PopGalleryOpenEditor", "PopGalleryCopy", "PopGalleryFavourite"});
    addItems(g, "ComboGalleryKind", 5);
    addItems(g, "ComboGalleryCoverage", 4);
    addItems(g, "ComboGalleryOrder", 3);
    add(m, TKind::Item, {"MenuExport", "PopExport"});
    const QString e = ExportWindowName;
    rows << TKeyRow{"Export", e, "", false, TKind::Window};
    add(e, TKind::Label,
        {"LabelExportFormat", "LabelExportFont", "LabelExportSize", "LabelExportBackground"});
    add(e, TKind::Check, {"CBExportTransparent"});
    add("", TKind::Message,
        {"FFilterPng", "FFilterSvg", "FFilterPdf", "FFilterAnsi", "FExportFailed"});
    // The lists of keys go in whole, so their own order is also the order of the rows here. Keys
    // inserted into RefusalKeys move both the index of the text and the place of later rows in the
    // table.
    add("", TKind::Message, RefusalKeys);
    add("", TKind::Message, FieldKeys);
    add("", TKind::Message, SaveReasonKeys);
    add(f, TKind::Item, {"MenuFEUndo", "MenuFERedo"});
    add("", TKind::Message, StepKeys);
    add("", TKind::Message, {"FExportPictureTooLarge", "FCannotSaveSettings"});
    return rows;
}

// Gives the member of TMessageTexts that a key with a text of its own sets. A key that is in one
// of the lists, or that is unknown, is not in the map and gives a null member pointer, so the
// result must not be applied to an object before ListEntry has been asked.
QString TMessageTexts::*MessageText(const QString& key) {
    const QMap<QString, QString TMessageTexts::*> texts{
        {"CharactersTableCaption", &TMessageTexts::CharactersTableCaption},
        {"FontEditorCaption", &TMessageTexts::FontEditorCaption},
        {"FUnexpectedError", &TMessageTexts::FUnexpectedError},
        {"FLoadFontFirst", &TMessageTexts::FLoadFontFirst},
        {"FBadInput", &TMessageTexts::FBadInput},
        {"FImpossibleToAddChar", &TMessageTexts::FImpossibleToAddChar},
        {"FBadInputOrCode", &TMessageTexts::FBadInputOrCode},
        {"FCharImpossibleToDelete", &TMessageTexts::FCharImpossibleToDelete},
        {"FSuccess", &TMessageTexts::FSuccess},
        {"FCharExists", &TMessageTexts::FCharExists},
        {"FCharNotExists", &TMessageTexts::FCharNotExists},
        {"FModifyHeightChars", &TMessageTexts::FModifyHeightChars},
        {"FFontAlreadyXml", &TMessageTexts::FFontAlreadyXml},
        {"FLetteringOn", &TMessageTexts::FLetteringOn},
        {"FColorOn", &TMessageTexts::FColorOn},
        {"SCannotCreateDir", &TMessageTexts::SCannotCreateDir},
        {"SUntitled", &TMessageTexts::SUntitled},
        {"FCaptionFont", &TMessageTexts::FCaptionFont},
        {"FStatusSave", &TMessageTexts::FStatusSave},
        {"FKindAll", &TMessageTexts::FKindAll},
        {"FKindNew", &TMessageTexts::FKindNew},
        {"FTitleInformation", &TMessageTexts::FTitleInformation},
        {"FTitleConfirmation", &TMessageTexts::FTitleConfirmation},
        {"FTitleError", &TMessageTexts::FTitleError},
        {"FTitleWarning", &TMessageTexts::FTitleWarning},
        {"FButtonOk", &TMessageTexts::FButtonOk},
        {"FButtonYes", &TMessageTexts::FButtonYes},
        {"FButtonNo", &TMessageTexts::FButtonNo},
        {"FButtonCancel", &TMessageTexts::FButtonCancel},
        {"FOverwriteQuestion", &TMessageTexts::FOverwriteQuestion},
        {"FFilterFonts", &TMessageTexts::FFilterFonts},
        {"FFilterXmlFonts", &TMessageTexts::FFilterXmlFonts},
        {"FFilterFigFonts", &TMessageTexts::FFilterFigFonts},
        {"FFilterLanguages", &TMessageTexts::FFilterLanguages},
        {"FFilterAnyFile", &TMessageTexts::FFilterAnyFile},
        {"FFilterRtf", &TMessageTexts::FFilterRtf},
        {"FFilterAllFiles", &TMessageTexts::FFilterAllFiles},
        {"FFilterText", &TMessageTexts::FFilterText},
        {"FFilterHtml", &TMessageTexts::FFilterHtml},
        {"FNoPrinter", &TMessageTexts::FNoPrinter},
        {"FPrintToPdf", &TMessageTexts::FPrintToPdf},
        {"FHelpBack", &TMessageTexts::FHelpBack},
        {"FHelpHome", &TMessageTexts::FHelpHome},
        {"FLetteringFailed", &TMessageTexts::FLetteringFailed},
        {"FRunNoFallbackCharacter", &TMessageTexts::FRunNoFallbackCharacter},
        {"FRunOverlapAboveFirstRow", &TMessageTexts::FRunOverlapAboveFirstRow},
        {"FRunOutOfMemory", &TMessageTexts::FRunOutOfMemory},
        {"FLoadTooLarge", &TMessageTexts::FLoadTooLarge},
        {"FLoadUnreadable", &TMessageTexts::FLoadUnreadable},
        {"FLoadNotAFont", &TMessageTexts::FLoadNotAFont},
        {"FLoadZeroHeight", &TMessageTexts::FLoadZeroHeight},
        {"FLoadTooManyCharacters", &TMessageTexts::FLoadTooManyCharacters},
        {"FLoadNoCharacter", &TMessageTexts::FLoadNoCharacter},
        {"FLoadDamaged", &TMessageTexts::FLoadDamaged},
        {"FLoadDamagedZip", &TMessageTexts::FLoadDamagedZip},
        {"FLoadOutOfMemory", &TMessageTexts::FLoadOutOfMemory},
        {"FLoadUnknown", &TMessageTexts::FLoadUnknown},
        {"FStatusLoad", &TMessageTexts::FStatusLoad},
        {"FUnsavedEdits", &TMessageTexts::FUnsavedEdits},
        {"FBoxEmpty", &TMessageTexts::FBoxEmpty},
        {"FBadColor", &TMessageTexts::FBadColor},
        {"FLayoutValue", &TMessageTexts::FLayoutValue},
        {"FFigFontRefused", &TMessageTexts::FFigFontRefused},
        {"FXmlFontRefused", &TMessageTexts::FXmlFontRefused},
        {"FCannotWriteFont", &TMessageTexts::FCannotWriteFont},
        {"FCannotSaveFile", &TMessageTexts::FCannotSaveFile},
        {"FFilterPng", &TMessageTexts::FFilterPng},
        {"FFilterSvg", &TMessageTexts::FFilterSvg},
        {"FFilterPdf", &TMessageTexts::FFilterPdf},
        {"FFilterAnsi", &TMessageTexts::FFilterAnsi},
        {"FExportFailed", &TMessageTexts::FExportFailed},
        {"FExportPictureTooLarge", &TMessageTexts::FExportPictureTooLarge},
        {"FCannotSaveSettings", &TMessageTexts::FCannotSaveSettings},
    };
    // value returns a default-constructed member pointer, which is null, when the key is absent.
    // KeysAreTestedInTheirOrder counts on that null for the keys of the lists.
    return texts.value(key);
}

// The message text a key sets, in a list of texts or on its own.
QString MessageValue(const TMessageTexts& texts, const QString& key) {
    // The lists are asked first because MessageText gives null for their keys, and applying a null
    // member pointer would be undefined. A list that is too short gives "<no entry>", so the
    // comparison fails with a readable text instead of reading past the end.
    const TListEntry entry = ListEntry(key);
    if (entry.List) return (texts.*entry.List).value(entry.Item, QStringLiteral("<no entry>"));
    return texts.*MessageText(key);
}

// QTabWidget keeps its pages in an inner stacked widget, so the tab widget is two parents up from
// a page. The page must already have been added to a tab widget, since both parents are followed
// without a check.
QTabWidget* TabsOf(QWidget* page) {
    return qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
}

// The caption or hint a row's control shows.
QString Shown(QWidget* window, const TKeyRow& row) {
    // An empty name stands for the window's own title. Otherwise findChild searches all levels
    // below the window, so it also finds controls that lie on tab pages, in groups or in menus.
    QObject* control = row.Control.isEmpty() ? window : window->findChild<QObject*>(row.Control);
    // A control that is not there gives a text naming it, so the comparison in the calling test
    // fails and shows which control was looked for.
    if (!control) return QStringLiteral("<missing %1>").arg(row.Control);
    // Hints are handled before the kind is looked at, because a button can have rows for both its
    // caption and its tool tip. Actions and widgets each have their own toolTip, without a common
    // base class for it, hence the two casts.
    if (row.Hint) {
        if (auto* action = qobject_cast<QAction*>(control)) return action->toolTip();
        return qobject_cast<QWidget*>(control)->toolTip();
    }
    // The Kind of the row has to match the class of the control: the results of the casts below
    // are used at once. A row with the wrong Kind would therefore end the test program instead of
    // failing one comparison.
    switch (row.Kind) {
        case TKind::Menu:
            return qobject_cast<QMenu*>(control)->title();
        case TKind::Item:
            return qobject_cast<QAction*>(control)->text();
        case TKind::Tab: {
            auto* page = qobject_cast<QWidget*>(control);
            // The caption of a tab belongs to the tab widget and not to the page, so it is read
            // through the index of the page.
            return TabsOf(page)->tabText(TabsOf(page)->indexOf(page));
        }
        case TKind::Label:
            return qobject_cast<QLabel*>(control)->text();
        case TKind::Button:
        case TKind::Check:
            return qobject_cast<QAbstractButton*>(control)->text();
        case TKind::Group:
            return qobject_cast<QGroupBox*>(control)->title();
        case TKind::Window:
            return qobject_cast<QWidget*>(control)->windowTitle();
        case TKind::ListItem:
            // Takes the digits after the last "m" of the key, which is the one that ends "Item".
            // For "ComboGradientStyle-Item12" this leaves "12", and the earlier "m" in "Combo"
            // does no harm. An index beyond the list's end gives an empty text.
            return qobject_cast<QComboBox*>(control)->itemText(
                row.Key.mid(row.Key.lastIndexOf(u'm') + 1).toInt());
        case TKind::Code:
        case TKind::Message:
            break;
    }
    // Reached for the language code and the messages, which no control shows. The tests read them
    // through LanguageCode and MessageValue.
    return QString();
}

// A stand-in for a window that does not exist yet: a control of the right kind for each of its
// keys, named as the key names it.
std::unique_ptr<QWidget> StandInWindow(const QString& name) {
    // The window is never shown; it is only there to be searched by object name. Everything built
    // below becomes its child, directly or through the menu bar and the tabs, and goes away with
    // it.
    auto window = std::make_unique<QWidget>();
    window->setObjectName(name);
    auto* menus = new QMenuBar(window.get());
    auto* tabs = new QTabWidget(window.get());
    for (const TKeyRow& row : ExpectedKeys()) {
        if (row.Window != name) continue;
        if (row.Kind == TKind::ListItem) {
            // A list with entries up to the row's.
            auto* list = window->findChild<QComboBox*>(row.Control);
            // The first row of a list creates the combo box and the following rows find it again
            // by its name.
            if (!list) {
                list = new QComboBox(window.get());
                list->setObjectName(row.Control);
            }
            // Adds entries until the row's index exists. Item0 needs one entry and Item14 needs
            // fifteen; since the rows come in rising order, each adds one more.
            while (list->count() <= row.Key.mid(row.Key.lastIndexOf(u'm') + 1).toInt()) {
                list->addItem(QStringLiteral("built-in"));
            }
            continue;
        }
        // A control named by both a caption key and a hint key, as "ButtonCancelLettering" is in
        // the main window, must be built once. A second child of the same name would leave it open
        // which of the two is found later.
        if (window->findChild<QObject*>(row.Control)) continue;
        QObject* control = nullptr;
        switch (row.Kind) {
            case TKind::Menu:
                control = menus->addMenu(QStringLiteral("built-in"));
                break;
            case TKind::Item:
                control = new QAction(QStringLiteral("built-in"), window.get());
                break;
            case TKind::Tab:
                // The page is created without a parent, because addTab takes it over. From then on
                // it has the two parents that TabsOf goes through.
                control = new QWidget;
                tabs->addTab(static_cast<QWidget*>(control), QStringLiteral("built-in"));
                break;
            case TKind::Label:
                control = new QLabel(QStringLiteral("built-in"), window.get());
                break;
            case TKind::Button:
                control = new QPushButton(QStringLiteral("built-in"), window.get());
                break;
            case TKind::Check:
                control = new QCheckBox(QStringLiteral("built-in"), window.get());
                break;
            case TKind::Group:
                control = new QGroupBox(QStringLiteral("built-in"), window.get());
                break;
            // Nothing is built for these kinds: the code and the messages have no control, a title
            // belongs to the window itself, and list entries were dealt with above.
            case TKind::Code:
            case TKind::Message:
            case TKind::Window:
            case TKind::ListItem:
                break;
        }
        // Language texts and the lookups in the tests go by object name, so a control without this
        // name would not be reached.
        if (control) control->setObjectName(row.Control);
    }
    return window;
}

// Key=Value entries of a file, as the program reads them.
QMap<QString, QString> Entries(const QString& fileName) {
    // A map keeps one value for each key, so when a key is given twice the later line replaces the
    // earlier one, as the "last one wins" case of LineSyntax expects of the program.
    QMap<QString, QString> entries;
    for (const QString& fileLine : ReadTextFileLines(fileName)) {
        // Trimming comes before the comment test, so a comment may be indented. Blanks directly
        // after the "=" are inside the line and stay in the value.
        const QString line = TrimLine(fileLine);
        if (line.startsWith(u';') || line.startsWith(QStringLiteral("//"))) continue;
        const qsizetype at = line.indexOf(u'=');
        // Cuts at the first "=", so "MenuSave=a=b=" gives the value "a=b=". A line without "="
        // gives -1 and one that begins with it gives 0; both are skipped, as neither has a key.
        if (at > 0) entries[line.left(at)] = line.mid(at + 1);
    }
    return entries;
}

// What the language files set for a window that is not there; "<none>" when nothing.
QString Kept(const TMain& window, const QString& windowName, const QString& key) {
    // The marker tells a key that was never set from one that was set to an empty text, which is a
    // valid value.
    return window.Context().LanguageTexts.Kept(windowName, key).value_or(QStringLiteral("<none>"));
}

// The code "fr" gives "language/lang_fr.lng" below the program's folder. The files are thus the
// ones beside the program that was built, not copies made for the test.
QString ShippedFile(const QString& code) {
    return BuildProgramFolder() + QStringLiteral("language/lang_") + code + QStringLiteral(".lng");
}

// Finds the About window as a child of the main window, so its texts can be read without opening
// it. The result is null if there is none.
TAbout* AboutOf(const QWidget* window) {
    return window->findChild<TAbout*>(AboutWindowName);
}

}  // namespace

// Apart from the first test, which compares two tables, and the data functions, each test makes
// its own TTestHome, so no settings pass from one test to another. The home and the recorder of
// message boxes are declared before the window and are therefore destroyed after it.
class TLanguageTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so the files of all tests gather here. The folder and its
    // contents are removed when the object is destroyed.
    QTemporaryDir FFiles;

    // Writes the bytes unchanged, which lets a test choose the encoding, the line ends and control
    // characters. The counter is static and goes up with each call, so a test that reads two files
    // in a row gets two different names and never overwrites the first.
    QString LanguageFile(const QByteArray& bytes) {
        static int count = 0;
        const QString name = FFiles.path() + QStringLiteral("/test%1.lng").arg(++count);
        WriteFile(name, bytes);
        return name;
    }

private slots:
    // Compares the program's table with the expected one, row by row and field by field. The other
    // tests rely on ExpectedKeys for their own loops, so this is what ties those loops to the keys
    // the program really knows.
    void KeysAreTestedInTheirOrder() {
        const QList<TKeyRow> expected = ExpectedKeys();
        const std::vector<TLanguageKey>& keys = LanguageKeys();
        // The number is written out so that a key can't be added to or dropped from both tables
        // unnoticed. A new key needs a row in ExpectedKeys at the same place, and this number
        // raised.
        QCOMPARE(keys.size(), size_t(404));
        // Must hold before the loop, which uses one index for both tables. QCOMPARE leaves the
        // function on a failure, so the loop never runs past the end of the shorter one.
        QCOMPARE(qsizetype(keys.size()), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const TKeyRow& row = expected[i];
            const TLanguageKey& key = keys[size_t(i)];
            QCOMPARE(key.Key, row.Key);
            QCOMPARE(key.Window, row.Window);
            QCOMPARE(key.Control, row.Control);
            if (row.Kind == TKind::Code) {
                QCOMPARE(key.Effect, TLanguageEffect::LanguageCode);
            } else if (row.Kind == TKind::Message) {
                QCOMPARE(key.Effect, TLanguageEffect::MessageText);
                // For a key of one of the lists MessageText gives null, so here the program's row
                // must have no single member. For a key with its own text the two checks below
                // expect a null list and the item -1 instead.
                QCOMPARE(key.Message, MessageText(row.Key));
                const TListEntry entry = ListEntry(row.Key);
                QCOMPARE(key.Messages, entry.List);
                QCOMPARE(key.Item, entry.Item);
            } else {
                // List entries, tabs, menus and window titles all count as captions; only the rows
                // marked as hints have an effect of their own.
                QCOMPARE(key.Effect, row.Hint ? TLanguageEffect::Hint : TLanguageEffect::Caption);
            }
        }
    }

    // Checks the four files as they are shipped: their encoding, that no key is left out, that the
    // code inside the file agrees with its name, and that the placeholder for the folder is there.
    void ShippedFilesNameEveryKey() {
        TTestHome home;
        for (const QString code : {"en", "fr", "de", "es"}) {
            const QString fileName = ShippedFile(code);
            QVERIFY2(QFileInfo::exists(fileName), qPrintable(fileName));
            const QByteArray bytes = ReadFile(fileName);
            // 8-bit text: anything past ASCII is Windows-1252, not UTF-8.
            bool multiByte = false;
            // Fails only for a file that is valid UTF-8 and holds multi-byte characters. A file in
            // plain ASCII passes through the second half, and one with Windows-1252 letters
            // through the first. The order of the two halves matters, because the call on the left
            // is what fills multiByte.
            QVERIFY(!lettering::IsValidUtf8(std::string_view(bytes.constData(), bytes.size()),
                                            &multiByte) ||
                    !multiByte);
            const QMap<QString, QString> entries = Entries(fileName);
            for (const TKeyRow& row : ExpectedKeys()) {
                QVERIFY2(entries.contains(row.Key), qPrintable(code + u' ' + row.Key));
            }
            QCOMPARE(entries.value("Language"), code);
            // Exactly one "%s" is allowed, the place for the folder's name. A translation that
            // drops it or writes it twice fails here.
            QVERIFY(entries.value("SCannotCreateDir").count(QStringLiteral("%s")) == 1);
        }
    }

    // The English file holds the built-in texts, with the menus' keys marked, "Lettering..." spelt
    // right, and English where the built-in texts are French.
    void EnglishFileHoldsTheBuiltInTexts() {
        TTestHome home;
        TBoxRecorder boxes(home);
        // The window is made directly and not through StartMain, which reads an English file at
        // the start. The texts collected first are therefore the built-in ones.
        TMain window(home.Context, home.NewDocument());
        // Collects the texts in the order of the table, so the two lists can be compared entry by
        // entry. It is called once before and once after the file is read, and captures the window
        // by reference to see the new texts.
        const auto shownTexts = [&window] {
            QStringList texts;
            for (const TKeyRow& row : ExpectedKeys()) {
                // The keys whose text in the file differs from the built-in one. They are left out
                // of the comparison and, apart from "FNoPrinter", are checked by their exact
                // wording at the end of the test.
                static const QStringList frenchBuiltIn = {
                    "FTitleError",   "FTitleWarning",      "FButtonYes",     "FButtonNo",
                    "FButtonCancel", "FOverwriteQuestion", "FFilterAnyFile", "FFilterRtf",
                    "FFilterText",   "FNoPrinter",         "MenuLettering",
                    // The file spells these two right.
                    "FSuccess",      "FCharNotExists"};
                if (frenchBuiltIn.contains(row.Key)) continue;
                // The file marks the menus' keys with "&" and the built-in texts do not, so the
                // marks are removed on both sides before comparing.
                if (row.Window == MainWindowName) texts << Shown(&window, row).remove(u'&');
                if (row.Window == AboutWindowName) texts << Shown(AboutOf(&window), row);
                // The two texts without a default have no built-in wording to compare with.
                if (row.Kind == TKind::Message && !row.Key.startsWith(u'S')) {
                    texts << MessageValue(window.Context().Texts, row.Key);
                }
            }
            return texts;
        };
        const QStringList before = shownTexts();
        window.OpenLanguageFile(ShippedFile("en"));
        QCOMPARE(shownTexts(), before);
        QCOMPARE(window.LanguageCode(), QStringLiteral("en"));
        QCOMPARE(Action(&window, "MenuLettering")->text(), "&Lettering...");
        const TMessageTexts& texts = window.Context().Texts;
        QCOMPARE((QStringList{texts.FTitleError, texts.FTitleWarning, texts.FButtonYes,
                              texts.FButtonNo, texts.FButtonCancel, texts.FFilterAnyFile,
                              texts.FFilterRtf, texts.FFilterText}),
                 (QStringList{"Error", "Warning", "&Yes", "&No", "Cancel", "All files",
                              "Formatted text", "Text"}));
        QCOMPARE(texts.FOverwriteQuestion, "%s already exists. Do you want to replace it?");
        QCOMPARE(texts.FSuccess, "Process completed successfully.");
        QCOMPARE(texts.FCharNotExists, " doesn't exist in the font.");
    }

    // A file giving each key a text of its own: every key reaches its control, or is kept for
    // the window that does not exist yet and applied when that window registers.
    void EveryKeyChangesItsControl() {
        TTestHome home;
        TBoxRecorder boxes(home);
        auto window = StartMain(home);
        QVERIFY(window);
        QByteArray file;
        for (const TKeyRow& row : ExpectedKeys()) {
            // The font editor shares this key with the main window, whose row has already written
            // the line. One line must be enough for both.
            if (row.Key == "MenuFile" && row.Window == FontEditorWindowName) continue;
            // The line for "MenuSave" is "MenuSave=v MenuSave". The value differs from every
            // built-in caption, so a control that was not reached is noticed.
            file += row.Key.toLatin1() + "=v " + row.Key.toLatin1() + "\r\n";
        }
        window->OpenLanguageFile(LanguageFile(file));
        std::vector<std::unique_ptr<QWidget>> standIns;
        standIns.push_back(StandInWindow(CharactersTableWindowName));
        standIns.push_back(StandInWindow(FontEditorWindowName));
        for (const TKeyRow& row : ExpectedKeys()) {
            const QString value = QStringLiteral("v ") + row.Key;
            // Window and key name the row when a check fails, since the same line of code runs for
            // the whole table.
            const QByteArray context = (row.Window + u' ' + row.Key).toLatin1();
            if (row.Kind == TKind::Code) {
                QCOMPARE(window->LanguageCode(), value);
            } else if (row.Kind == TKind::Message) {
                QVERIFY2(MessageValue(window->Context().Texts, row.Key) == value,
                         context.constData());
            } else if (row.Window == MainWindowName) {
                QVERIFY2(Shown(window.get(), row) == value, context.constData());
            } else if (row.Window == AboutWindowName) {
                QVERIFY2(Shown(AboutOf(window.get()), row) == value, context.constData());
            } else {
                // The rows of the HTML page, the font gallery and the export window are checked up
                // to this point only: their texts are kept. The loop further down goes on with the
                // characters table and the font editor.
                QVERIFY2(Kept(*window, row.Window, row.Key) == value, context.constData());
            }
        }
        // The windows still to come take their texts when they register.
        for (const auto& standIn : standIns) {
            int controls = 0;
            for (const TKeyRow& row : ExpectedKeys()) {
                if (row.Window != standIn->objectName()) continue;
                ++controls;
                // Before the window registers, nothing may have changed: captions are still the
                // placeholder and tool tips are empty. Without this check the later one would not
                // prove that registering brought the texts.
                QCOMPARE(Shown(standIn.get(), row), row.Hint ? "" : "built-in");
            }
            // Guards the loop against checking nothing, for instance when the object name does not
            // match the rows. The font editor has 99 rows, 40 of them list entries, and the
            // characters table 12.
            QCOMPARE(controls, standIn->objectName() == FontEditorWindowName ? 99 : 12);
            // From this call on the window has its texts: the loop after it expects them without
            // another reading of the file.
            window->Context().RegisterLanguageWindow(standIn.get());
            for (const TKeyRow& row : ExpectedKeys()) {
                if (row.Window != standIn->objectName()) continue;
                QVERIFY2(Shown(standIn.get(), row) == QStringLiteral("v ") + row.Key,
                         qPrintable(row.Window + u' ' + row.Key));
            }
        }
        // The first panel of the status bar shows the message for active lettering, so it must be
        // rewritten when the message changes and not wait for the next click.
        QCOMPARE(window->StatusPanel(0), QStringLiteral("v FLetteringOn"));
        // The language "v Language" has no help file: the English one is chosen.
        QCOMPARE(window->HelpFile(),
                 BuildProgramFolder() + QStringLiteral("help_glyfor_classic_en.html"));
    }

    // Each row gives a file, the control to look at and what it must show afterwards. Where
    // "&Save" is expected, the line must not have been taken: that is the caption the control
    // already has from the start.
    void LineSyntax_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("shown");
        const QString save = "MenuSave";
        QTest::newRow("plain") << QByteArray("MenuSave=Enregistrer") << save << "Enregistrer";
        // Blanks at both ends of the line are removed, those at the end of the value included.
        QTest::newRow("blanks around the line")
            << QByteArray("  MenuSave=Enregistrer  \r\n") << save << "Enregistrer";
        QTest::newRow("tabs and control characters around the line")
            << QByteArray("\t\x01MenuSave=Enregistrer\t\x1f") << save << "Enregistrer";
        // The key reaches up to the "=", blank included, so it is "MenuSave " and matches none of
        // the known keys.
        QTest::newRow("blank before =") << QByteArray("MenuSave =Enregistrer") << save << "&Save";
        QTest::newRow("other case") << QByteArray("menusave=Enregistrer") << save << "&Save";
        // The line is trimmed as a whole, but the blanks after the "=" lie inside it. Some texts
        // need them, such as the message that is appended to a character.
        QTest::newRow("blanks after = stay")
            << QByteArray("LabelOpenFont=  Police :") << "LabelOpenFont"
            << "  Police :";
        QTest::newRow("further = signs") << QByteArray("MenuSave=a=b=") << save << "a=b=";
        // An empty value is a value: the caption is cleared, not left as it was.
        QTest::newRow("empty value") << QByteArray("MenuSave=") << save << "";
        QTest::newRow("; comment") << QByteArray(";MenuSave=X") << save << "&Save";
        QTest::newRow("// comment after blanks")
            << QByteArray("   //MenuSave=X\r\n") << save << "&Save";
        // One slash does not start a comment. The line is read as a key nobody knows, which is
        // skipped without stopping the reading of the next line.
        QTest::newRow("/x is an unknown key") << QByteArray("/x=1\r\nMenuSave=Y") << save << "Y";
        QTest::newRow("no =") << QByteArray("MenuSave") << save << "&Save";
        QTest::newRow("last one wins") << QByteArray("MenuSave=A\r\nMenuSave=B\r\n") << save << "B";
        // The middle line is ended by a line feed and the one before it by a carriage return. "B"
        // is shown only if both end a line; otherwise the value would run on or the key would not
        // be found.
        QTest::newRow("lone CR and lone LF end lines")
            << QByteArray("MenuExit=A\rMenuSave=B\nMenuPrint=C") << save << "B";
        // The bytes E9, 80 and 92 are not valid UTF-8 here, so the file is read as Windows-1252,
        // where they are é, € and the right single quote.
        QTest::newRow("Windows-1252") << QByteArray("MenuSave=Enregistr\xe9 \x80 \x92") << save
                                      << QString::fromUtf8("Enregistré € ’");
        // The same kind of text as valid UTF-8: C3 A9 is é and E2 82 AC is €. Read as Windows-1252
        // these bytes would give five characters instead of two.
        QTest::newRow("UTF-8") << QByteArray("MenuSave=Enregistr\xc3\xa9 \xe2\x82\xac") << save
                               << QString::fromUtf8("Enregistré €");
        // The mark has to be dropped before the first key is compared, or "MenuSave" would not be
        // recognised. In the literal the escape \xbf ends before the "M" because that is not a
        // hexadecimal digit.
        QTest::newRow("UTF-8 byte order mark")
            << QByteArray("\xef\xbb\xbfMenuSave=\xc3\x89") << save << QString::fromUtf8("É");
        QTest::newRow("tab of the Home page") << QByteArray("TBTextInput=Accueil") << "TBHome"
                                              << "Accueil";
    }

    void LineSyntax() {
        QFETCH(QByteArray, file);
        QFETCH(QString, control);
        QFETCH(QString, shown);
        TTestHome home;
        TBoxRecorder boxes(home);
        auto window = StartMain(home);
        QVERIFY(window);
        window->OpenLanguageFile(LanguageFile(file));
        // The row is made up for Shown, which for these kinds reads the control, the hint flag and
        // the kind but not the key. The kind follows from the control's name, so a data row with a
        // control of another class needs a further case here.
        const TKeyRow row{"", MainWindowName, control, false,
                          control == "TBHome"           ? TKind::Tab
                          : control.startsWith("Label") ? TKind::Label
                                                        : TKind::Item};
        QCOMPARE(Shown(window.get(), row), shown);
        // Unknown keys, odd lines and encodings are passed over silently; no message box may
        // appear for any of the files.
        QVERIFY(boxes.Boxes.isEmpty());
    }

    void LeadingBlanksOfTheFontEditorAndMessages() {
        TTestHome home;
        TBoxRecorder boxes(home);
        auto window = StartMain(home);
        QVERIFY(window);
        window->OpenLanguageFile(LanguageFile(
            "ButtonAddChar=  Ajouter\r\nFCharNotExists= n'existe pas dans la police.\r\n"));
        // The text waits for the font editor with its two leading blanks, as the file gave it.
        QCOMPARE(Kept(*window, FontEditorWindowName, "ButtonAddChar"), QStringLiteral("  Ajouter"));
        // The characters table's button of the same name has its own keys.
        QCOMPARE(Kept(*window, CharactersTableWindowName, "ButtonAddChar"), "<none>");
        QCOMPARE(window->Context().Texts.FCharNotExists,
                 QStringLiteral(" n'existe pas dans la police."));
        auto editor = StandInWindow(FontEditorWindowName);
        auto table = StandInWindow(CharactersTableWindowName);
        window->Context().RegisterLanguageWindow(editor.get());
        window->Context().RegisterLanguageWindow(table.get());
        // Registering must put the blanks on the button as well, not a trimmed text.
        QCOMPARE(editor->findChild<QPushButton*>("ButtonAddChar")->text(), "  Ajouter");
        QCOMPARE(table->findChild<QPushButton*>("ButtonAddChar")->text(), "built-in");
        // Its hint is the one the start-up's English file gave.
        QCOMPARE(table->findChild<QPushButton*>("ButtonAddChar")->toolTip(), "Add character");
    }

    // One line sets the File menu of both windows; a window registered before the reading takes
    // its texts at once.
    void MenuFileSetsBothWindows() {
        TTestHome home;
        TBoxRecorder boxes(home);
        auto window = StartMain(home);
        QVERIFY(window);
        // The window registers first and the file is read afterwards, the opposite order to
        // EveryKeyChangesItsControl. Both orders must lead to the same captions.
        auto editor = StandInWindow(FontEditorWindowName);
        window->Context().RegisterLanguageWindow(editor.get());
        window->OpenLanguageFile(LanguageFile("MenuFile=Fichier\r\n"));
        QCOMPARE(Control<QMenu>(window.get(), "MenuFile")->title(), "Fichier");
        QCOMPARE(editor->findChild<QMenu*>("MenuFile")->title(), "Fichier");
        // A window that goes away is simply no longer reached.
        editor.reset();
        // The font editor's window has been destroyed without being taken off the list by hand.
        // Reading on must not touch it, yet its text is still kept for the next window of that
        // name.
        window->OpenLanguageFile(LanguageFile("MenuFile=Datei\r\n"));
        QCOMPARE(Control<QMenu>(window.get(), "MenuFile")->title(), "Datei");
        QCOMPARE(Kept(*window, FontEditorWindowName, "MenuFile"), "Datei");
    }

    // A control of a dialog the window owns is not the window's control of the same name.
    void OwnedDialogsKeepTheirControls() {
        TTestHome home;
        TBoxRecorder boxes(home);
        auto window = StartMain(home);
        QVERIFY(window);
        // The main window is the parent, which makes the dialog and its label children that a
        // plain search by name would also find. It also means that the dialog is deleted with the
        // window.
        auto* dialog = new QDialog(window.get());
        auto* label = new QLabel(QStringLiteral("dialog"), dialog);
        label->setObjectName(QStringLiteral("LabelOpenFont"));
        window->OpenLanguageFile(LanguageFile("LabelOpenFont=Police :"));
        QCOMPARE(Control<QLabel>(window.get(), "LabelOpenFont")->text(), "Police :");
        QCOMPARE(label->text(), "dialog");
    }

    // After a French file, a file naming only MenuFile leaves every other caption French and every
    // message with a default English.
    void SecondFileChangesOnlyWhatItNames() {
        TTestHome home;
        TBoxRecorder boxes(home);
        auto window = StartMain(home);
        QVERIFY(window);
        // The first file sets every caption and message, so whatever is no longer French after the
        // second one was reset by the reading itself.
        window->OpenLanguageFile(ShippedFile("fr"));
        QCOMPARE(Control<QAction>(window.get(), "MenuSave")->text(), "&Enregistrer");
        QCOMPARE(window->Context().Texts.FLoadFontFirst, "Chargez d'abord une police.");
        QCOMPARE(window->StatusPanel(0), "Lettrage actif");
        window->OpenLanguageFile(LanguageFile("MenuFile=Datei\r\n"));
        QCOMPARE(Control<QMenu>(window.get(), "MenuFile")->title(), "Datei");
        // The text kept for a window that is not there is replaced as well, not just the one shown
        // in the main window.
        QCOMPARE(Kept(*window, FontEditorWindowName, "MenuFile"), "Datei");
        QCOMPARE(Control<QAction>(window.get(), "MenuSave")->text(), "&Enregistrer");
        QCOMPARE(Control<QTabWidget>(window.get(), "PCControlTop")->tabText(0), "Accueil");
        QCOMPARE(AboutOf(window.get())->windowTitle(), QString::fromUtf8("À propos..."));
        QCOMPARE(Kept(*window, CharactersTableWindowName, "ButtonReset"),
                 QString::fromUtf8("Réinitialiser le caractère présélectionné"));
        // Messages that have a default go back to English before the file's lines are applied,
        // while captions stay as they are. A file that names few messages therefore leaves a
        // mixture of the two languages.
        QCOMPARE(window->Context().Texts.FLoadFontFirst, "Load a font first.");
        QCOMPARE(window->Context().Texts.CharactersTableCaption, "Characters table");
        QCOMPARE(window->StatusPanel(0), "Letters on");
        // No default: the French text stays.
        QCOMPARE(window->Context().Texts.SCannotCreateDir,
                 QString::fromUtf8("Impossible de créer le dossier %s."));
        // Without a Language key the code, and so the help file, stay.
        QCOMPARE(window->LanguageCode(), "fr");
        QCOMPARE(window->HelpFile(), BuildProgramFolder() + "help_glyfor_classic_fr.html");
    }

    // The counterpart of EmptyFileSetsTheStatusBarAndTheHelpFile. With a file that can't be read
    // the messages still go back to their defaults, but the status bar is not written again.
    void MissingFileOnlyResetsTheMessages() {
        TTestHome home;
        TBoxRecorder boxes(home);
        auto window = StartMain(home);
        QVERIFY(window);
        window->OpenLanguageFile(ShippedFile("fr"));
        // Switching lettering off and on makes the panel take its text from the French messages,
        // which gives a known state before the missing file is named.
        Control<QCheckBox>(window.get(), "CBLettering")->setChecked(false);
        Control<QCheckBox>(window.get(), "CBLettering")->setChecked(true);
        QCOMPARE(window->StatusPanel(0), "Lettrage actif");
        window->OpenLanguageFile(FFiles.path() + "/none.lng");
        QCOMPARE(window->Context().Texts.FLoadFontFirst, "Load a font first.");
        QCOMPARE(window->Context().Texts.FLetteringOn, "Letters on");
        // FLetteringOn is English by now, and the panel still shows the French text it was given
        // earlier. An empty file that exists would have rewritten it.
        QCOMPARE(window->StatusPanel(0), "Lettrage actif");
        QCOMPARE(Control<QMenu>(window.get(), "MenuFile")->title(), "&Fichier");
        QCOMPARE(window->LanguageCode(), "fr");
        QCOMPARE(window->HelpFile(), BuildProgramFolder() + "help_glyfor_classic_fr.html");
        QVERIFY(boxes.Boxes.isEmpty());
    }

    void EmptyFileSetsTheStatusBarAndTheHelpFile() {
        TTestHome home;
        TBoxRecorder boxes(home);
        auto window = StartMain(home);
        QVERIFY(window);
        window->OpenLanguageFile(ShippedFile("fr"));
        Control<QCheckBox>(window.get(), "CBLettering")->setChecked(false);
        // With lettering off the panel is empty, which the last check of this test uses again.
        QCOMPARE(window->StatusPanel(0), "");
        Control<QCheckBox>(window.get(), "CBLettering")->setChecked(true);
        window->OpenLanguageFile(LanguageFile(""));
        // No line of the file sets this text. It comes from the default message, shown because the
        // file could be read and lettering is on.
        QCOMPARE(window->StatusPanel(0), "Letters on");
        QCOMPARE(Control<QMenu>(window.get(), "MenuFile")->title(), "&Fichier");
        QCOMPARE(window->HelpFile(), BuildProgramFolder() + "help_glyfor_classic_fr.html");
        Control<QCheckBox>(window.get(), "CBLettering")->setChecked(false);
        // A file with nothing but a comment counts as read too. The panel is written from the
        // state of the check box and stays empty, since lettering is off.
        window->OpenLanguageFile(LanguageFile("; nothing\r\n"));
        QCOMPARE(window->StatusPanel(0), "");
    }

    void HelpFileFollowsTheLanguage_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("help");
        QTest::newRow("French") << QByteArray("Language=fr") << "help_glyfor_classic_fr.html";
        // The code is accepted although there is no help in that language; the help then falls
        // back to English.
        QTest::newRow("German, no help file")
            << QByteArray("Language=de") << "help_glyfor_classic_en.html";
        QTest::newRow("last code wins")
            << QByteArray("Language=de\r\nLanguage=fr") << "help_glyfor_classic_fr.html";
    }

    void HelpFileFollowsTheLanguage() {
        QFETCH(QByteArray, file);
        QFETCH(QString, help);
        TTestHome home;
        TBoxRecorder boxes(home);
        // The result depends on files beside the program. Without the French help its rows could
        // not tell the fallback from the right choice, so the test is skipped and not failed.
        if (!QFileInfo::exists(BuildProgramFolder() + "help_glyfor_classic_fr.html")) {
            QSKIP("no French help beside the program");
        }
        // The German row proves the fallback only as long as there is no German help. Once such a
        // file is added, this line fails and points to the row that has to change.
        QVERIFY(!QFileInfo::exists(BuildProgramFolder() + "help_glyfor_classic_de.html"));
        auto window = StartMain(home);
        QVERIFY(window);
        window->OpenLanguageFile(LanguageFile(file));
        QCOMPARE(window->HelpFile(), BuildProgramFolder() + help);
        // Opening the help checks that the viewer really loads the chosen file, beyond HelpFile
        // naming it.
        window->HelpSummaryClick();
        auto* viewer = window->findChild<THelpViewer*>();
        QVERIFY(viewer && viewer->isVisible());
        QCOMPARE(viewer->Browser()->source().toLocalFile(), BuildProgramFolder() + help);
    }

    // Choosing the French file from the menu turns the windows French and opens French help; the
    // next start is French too.
    void ChoosingFrenchFromTheMenu() {
        TTestHome home;
        TBoxRecorder boxes(home);
        // A fonts folder without fonts: no font is loaded, so the tools ask for one.
        WriteFile(home.FontsFolder() + "readme.txt", "no fonts");
        TDialogScript dialogs(home);
        auto window = StartMain(home);
        QVERIFY(window);
        QCOMPARE(Control<QMenu>(window.get(), "MenuFile")->title(), "&File");
        // The answer must be set before the action is triggered: the dialog is asked for while
        // trigger runs, and the checks follow as soon as it returns.
        dialogs.Choose(ShippedFile("fr"), 4);
        Control<QAction>(window.get(), "MenuLanguage")->trigger();
        QCOMPARE(dialogs.Asked.size(), 1);
        QCOMPARE(dialogs.Asked[0].Name, "OpenDialog1");
        QCOMPARE(dialogs.Asked[0].Folder, window->Context().LanguageFolder);
        QVERIFY(dialogs.Asked[0].Filter.startsWith("Language files (*.lng)"));
        QCOMPARE(window->LanguageFileName(), ShippedFile("fr"));

        // The expected texts come from the shipped file through Entries, the test's own reader, so
        // a changed translation needs no change here. The exact wordings further down are checked
        // besides, in case both readers went wrong in the same way.
        const QMap<QString, QString> french = Entries(ShippedFile("fr"));
        for (const TKeyRow& row : ExpectedKeys()) {
            if (row.Window == MainWindowName) {
                QCOMPARE(Shown(window.get(), row), french.value(row.Key));
            } else if (row.Window == AboutWindowName) {
                QCOMPARE(Shown(AboutOf(window.get()), row), french.value(row.Key));
            } else if (row.Kind == TKind::Message) {
                QCOMPARE(MessageValue(window->Context().Texts, row.Key), french.value(row.Key));
            } else if (row.Kind != TKind::Code) {
                // The windows left over are not open, so their texts are looked up among the kept
                // ones. The language code has no text to show and is checked after the restart.
                QCOMPARE(Kept(*window, row.Window, row.Key), french.value(row.Key));
            }
        }
        QCOMPARE(Control<QMenu>(window.get(), "MenuFile")->title(), "&Fichier");
        QCOMPARE(Kept(*window, CharactersTableWindowName, "ButtonAddChar-Hint"),
                 QString::fromUtf8("Ajouter le caractère"));
        QCOMPARE(window->StatusPanel(0), "Lettrage actif");
        // Without a font the button can only ask for one, and the message box must use the French
        // text.
        Control<QPushButton>(window.get(), "ButtonLettering")->click();
        QCOMPARE(boxes.Texts(), QStringList{"Chargez d'abord une police."});

        QTest::keyClick(window.get(), Qt::Key_F1);
        auto* viewer = window->findChild<THelpViewer*>();
        QVERIFY(viewer && viewer->isVisible());
        QCOMPARE(viewer->Browser()->source().toLocalFile(),
                 BuildProgramFolder() + "help_glyfor_classic_fr.html");
        QCOMPARE(viewer->windowTitle(), "Glyfor Classic - Aide");
        // The check of the settings file follows directly, so closing the window has to have
        // written the language by then.
        window->close();
        QVERIFY(ReadFile(home.IniFile()).contains("Language=fr\r\n"));

        // The first window is destroyed before the second starts. Both use the same home folder,
        // so the second one finds the settings the first has left there.
        window.reset();
        auto next = StartMain(home);
        QVERIFY(next);
        QCOMPARE(next->LanguageCode(), "fr");
        QCOMPARE(next->LanguageFileName(), ShippedFile("fr"));
        QCOMPARE(Control<QMenu>(next.get(), "MenuFile")->title(), "&Fichier");
        QCOMPARE(next->HelpFile(), BuildProgramFolder() + "help_glyfor_classic_fr.html");
    }

    // After a cancelled dialog neither the name of the language file nor a caption may change; the
    // English caption also shows that no default was applied in its place.
    void CancelledChoiceReadsNothing() {
        TTestHome home;
        TBoxRecorder boxes(home);
        TDialogScript dialogs(home);
        auto window = StartMain(home);
        QVERIFY(window);
        const QString before = window->LanguageFileName();
        dialogs.Cancel();
        Control<QAction>(window.get(), "MenuLanguage")->trigger();
        QCOMPARE(window->LanguageFileName(), before);
        QCOMPARE(Control<QMenu>(window.get(), "MenuFile")->title(), "&File");
    }
};

// Supplies the main function, which creates the QApplication that the widgets need and runs the
// private slots. A slot ending in "_data" is not a test itself but feeds the slot of the same
// name. The moc file is included after it because the class with Q_OBJECT is declared in a source
// file and not in a header.
QTEST_MAIN(TLanguageTest)
#include "test_language.moc"
