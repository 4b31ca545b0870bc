/*
 * Holds the table that ties a language file's keys to what they set, and passes control texts on
 * to the windows. The reader of a file walks LanguageKeys and gives control texts to Apply, which
 * keeps them and hands them to TextSetter for the windows registered. RegisterWindow replays the
 * kept texts, so a window may come before or after the file is read. SaveReasons and FontSteps
 * supply key names, and their row order is the order of the wordings that SaveReasonText and
 * FontStepText look up.
 */
#include "LanguageTexts.h"

#include <QFile>
#include <cerrno>
#include <string_view>

#include "AppContext.h"
#include "Common.h"
#include "Text.h"
#include "WriterError.h"

namespace {

const QString HintSuffix = QStringLiteral("-Hint");
const QString ItemInfix = QStringLiteral("-Item");

// The rule almost every key follows: a control's name sets its caption, the name and "-Hint" its
// hint.
TLanguageKey ControlKey(const QString& window, const QString& key) {
    // "Control-ItemN" names entry N of a list.
    if (const qsizetype infix = key.lastIndexOf(ItemInfix); infix > 0) {
        // "ComboJustify-Item2" gives the control ComboJustify and item 2. What follows the infix
        // must be a number as a whole, so "X-Item2-Hint" falls through and becomes the hint of
        // "X-Item2".
        bool ok = false;
        const int item = key.mid(infix + ItemInfix.size()).toInt(&ok);
        if (ok) return {key, TLanguageEffect::Caption, window, key.left(infix), nullptr, item};
    }
    // "ButtonSpace-Hint" sets the hint of ButtonSpace. This test must come before the last return,
    // which takes the whole key for a control's name.
    if (key.endsWith(HintSuffix)) {
        return {key, TLanguageEffect::Hint, window, key.chopped(HintSuffix.size())};
    }
    return {key, TLanguageEffect::Caption, window, key};
}

// The keys of a window that follow the rule, in order, separated by blanks.
void AddControlKeys(std::vector<TLanguageKey>& keys, const QString& window, const char* names) {
    // The rows of a list are string literals that the compiler joins, so a row with another after
    // it must end with a blank, or its last name would fuse with the next row's first into one
    // key.
    for (const QString& name : QString::fromLatin1(names).split(u' ', Qt::SkipEmptyParts)) {
        keys.push_back(ControlKey(window, name));
    }
}

// The text is given as a pointer to member, so the table holds no texts itself and serves
// whichever TMessageTexts the reader fills. Window and control stay empty, as messages do not go
// through Apply.
TLanguageKey MessageKey(const char* key, QString TMessageTexts::*text) {
    return {QString::fromLatin1(key), TLanguageEffect::MessageText, QString(), QString(), text};
}

// A key may stand here more than once with different windows, and the reader applies every match:
// "MenuFile" is listed for the main window and for the font editor. Fields left out at the end of
// an entry take their defaults.
std::vector<TLanguageKey> BuildLanguageKeys() {
    std::vector<TLanguageKey> keys;
    keys.push_back(
        {QStringLiteral("Language"), TLanguageEffect::LanguageCode, QString(), QString()});

    // A Menu name and its twin with Pop are separate keys: MenuCut does not set PopCut, so a
    // language file has to give both.
    AddControlKeys(keys, MainWindowName,
                   "MenuFile MenuOpenFont MenuSave MenuSaveAs MenuConvertFigToXml "
                   "MenuPrinterSetup MenuPrint MenuExit MenuEdit MenuUndo MenuRedo MenuCut "
                   "MenuCopy MenuPaste MenuDelete MenuSelectAll MenuEnableLettering MenuTools "
                   "MenuCharactersTable MenuFontEditor MenuLettering MenuPreferences MenuLanguage "
                   "MenuWallpaper MenuHelp MenuAbout MenuHelpMain PopSave PopSaveAs PopUndo "
                   "PopRedo PopCut PopCopy PopPaste PopDelete PopSelectAll PopEnableLettering");
    // The Home tab answers to the key TBTextInput.
    keys.push_back({QStringLiteral("TBTextInput"), TLanguageEffect::Caption, MainWindowName,
                    QStringLiteral("TBHome")});
    AddControlKeys(keys, MainWindowName,
                   "LabelOpenFont LabelFontKind LabelTextInput ButtonLettering TBGlyforDrive "
                   "LabelHorizontalSpring LabelVerticalSpring LabelKorvaFontDriveOptions "
                   "LabelShowLineSpring LabelEnableLettering TBTextSettings LabelTextSettingsFont "
                   "LabelTextSettingsName LabelTextSettingsSize LabelTextSettingsMargin "
                   "LabelTextSettingsBold TBTextOutput");

    // This caption and the font editor's go into the message texts, whereas the about window's and
    // others below are entries with an empty control name that go through Apply.
    keys.push_back(MessageKey("CharactersTableCaption", &TMessageTexts::CharactersTableCaption));
    AddControlKeys(keys, CharactersTableWindowName,
                   "TBFontCurrent LabelCharList ButtonAddChar-Hint ButtonReplace-Hint "
                   "ButtonSupress-Hint ButtonTransfertAll LabelUnicodeList LabelCurrentText");
    // These two buttons show only a picture: their keys set the hint.
    for (const char* button : {"ButtonLineBreak", "ButtonReset"}) {
        // Entered by hand, since ControlKey would take a name without "-Hint" for a caption.
        keys.push_back({QString::fromLatin1(button), TLanguageEffect::Hint,
                        CharactersTableWindowName, QString::fromLatin1(button)});
    }
    AddControlKeys(keys, CharactersTableWindowName, "TBMemoFontProperties");

    keys.push_back(MessageKey("FontEditorCaption", &TMessageTexts::FontEditorCaption));
    AddControlKeys(keys, FontEditorWindowName,
                   "MenuFile MenuFENewFont MenuFESave MenuFESaveFontAs MenuFEClose "
                   "MenuHelpFontEditor PopUpFESelect PopUpFECut PopUpFECopy PopUpFEPaste "
                   "TBFontEditor LabelFontUnicodeList ButtonEditorCut-Hint ButtonEditorCopy-Hint "
                   "ButtonEditorPaste-Hint ButtonEditorUndo-Hint ButtonClearCharacter-Hint "
                   "ButtonTransfertAll-Hint CBShowGrid CBEditorColor LabelZoom "
                   "ButtonEditorSelect-Hint ButtonSpace-Hint TBCharacters GBCharWidth TBList "
                   "ButtonAddChar ButtonDeleteChar TBLabelAuthor TBLabelYear TBLabelStyle "
                   "TBFontProperties LabelPrintDirection LabelBeginColor LabelEndColor "
                   "LabelComments");

    // The about window's key is the window's own name: it sets the window's caption.
    keys.push_back({QStringLiteral("About"), TLanguageEffect::Caption, AboutWindowName, QString()});

    // The key and the member are paired by hand: a wrong member still compiles and would put the
    // file's wording into another message.
    keys.push_back(MessageKey("FUnexpectedError", &TMessageTexts::FUnexpectedError));
    keys.push_back(MessageKey("FLoadFontFirst", &TMessageTexts::FLoadFontFirst));
    keys.push_back(MessageKey("FBadInput", &TMessageTexts::FBadInput));
    keys.push_back(MessageKey("FImpossibleToAddChar", &TMessageTexts::FImpossibleToAddChar));
    keys.push_back(MessageKey("FBadInputOrCode", &TMessageTexts::FBadInputOrCode));
    keys.push_back(MessageKey("FCharImpossibleToDelete", &TMessageTexts::FCharImpossibleToDelete));
    keys.push_back(MessageKey("FSuccess", &TMessageTexts::FSuccess));
    keys.push_back(MessageKey("FCharExists", &TMessageTexts::FCharExists));
    keys.push_back(MessageKey("FCharNotExists", &TMessageTexts::FCharNotExists));
    keys.push_back(MessageKey("FModifyHeightChars", &TMessageTexts::FModifyHeightChars));
    keys.push_back(MessageKey("FFontAlreadyXml", &TMessageTexts::FFontAlreadyXml));
    keys.push_back(MessageKey("FLetteringOn", &TMessageTexts::FLetteringOn));
    keys.push_back(MessageKey("FColorOn", &TMessageTexts::FColorOn));
    keys.push_back(MessageKey("SCannotCreateDir", &TMessageTexts::SCannotCreateDir));
    keys.push_back(MessageKey("SUntitled", &TMessageTexts::SUntitled));

    // Keys added later; older files without them leave the built-in texts.
    AddControlKeys(keys, MainWindowName,
                   "MenuLetterAsYouType LabelKerning LabelKerningUniversal LabelKerningLowline "
                   "LabelKerningEqual LabelKerningHierarchy LabelKerningPair LabelKerningHardblank "
                   "LabelKerningBigX LabelFitting LabelFittingUniversal LabelFittingLowline "
                   "LabelFittingEqual LabelFittingHierarchy LabelFittingMiddleLow "
                   "LabelFittingSupersmush LabelRightToLeft LabelInverse");
    // The same pairs as rows of an array; the loop after it makes an entry of each. The member
    // type admits single texts only, so keys for the entries of a text list go through addList
    // below.
    const std::pair<const char*, QString TMessageTexts::*> laterMessages[] = {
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
    };
    for (const auto& [key, text] : laterMessages) keys.push_back(MessageKey(key, text));
    // The output's colours, the lettering run and the HTML page.
    AddControlKeys(keys, MainWindowName,
                   "GBColors LabelColorizeText LabelGradientStyle LabelGradientDirection "
                   "LabelColorBegin LabelColorEnd LabelColorReverse ButtonColorBegin-Hint "
                   "ButtonColorEnd-Hint");
    // Thirteen entries, Item0 to Item12; the number is the entry's position in the list, counted
    // from 0.
    for (int item = 0; item <= 12; ++item) {
        keys.push_back(
            ControlKey(MainWindowName, QStringLiteral("ComboGradientStyle-Item%1").arg(item)));
    }
    for (int item = 0; item <= 1; ++item) {
        keys.push_back(
            ControlKey(MainWindowName, QStringLiteral("ComboGradientDirection-Item%1").arg(item)));
    }
    AddControlKeys(keys, MainWindowName,
                   "ButtonCancelLettering ButtonCancelLettering-Hint MenuHtmlPage");
    // An empty control name stands for the window itself, so "HtmlPage" sets the window's caption.
    keys.push_back(
        {QStringLiteral("HtmlPage"), TLanguageEffect::Caption, HtmlPageWindowName, QString()});
    AddControlKeys(keys, HtmlPageWindowName,
                   "GBHtmlText LabelHtmlFontFamily LabelHtmlFontSize CBHtmlBold LabelHtmlWidth "
                   "LabelHtmlAlign LabelHtmlTextAlign LabelHtmlPaddingTop LabelHtmlPaddingBottom "
                   "GBHtmlFrame LabelHtmlBorderStyle LabelHtmlBorderWidth LabelHtmlBorderColor "
                   "LabelHtmlBackgroundColor GBHtmlMarquee LabelHtmlMarqueeBehavior "
                   "LabelHtmlMarqueeDirection LabelHtmlMarqueeScrollAmount "
                   "LabelHtmlMarqueeScrollDelay LabelHtmlMarqueeHeight");
    keys.push_back(MessageKey("FLetteringFailed", &TMessageTexts::FLetteringFailed));
    keys.push_back(MessageKey("FRunNoFallbackCharacter", &TMessageTexts::FRunNoFallbackCharacter));
    keys.push_back(
        MessageKey("FRunOverlapAboveFirstRow", &TMessageTexts::FRunOverlapAboveFirstRow));
    keys.push_back(MessageKey("FRunOutOfMemory", &TMessageTexts::FRunOutOfMemory));
    const std::pair<const char*, QString TMessageTexts::*> loadFailures[] = {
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
    };
    for (const auto& [key, text] : loadFailures) keys.push_back(MessageKey(key, text));
    // The entries of a list, each a key of its own.
    const auto addItems = [&keys](const QString& window, const char* control, int count) {
        for (int item = 0; item < count; ++item) {
            keys.push_back(
                ControlKey(window, QStringLiteral("%1-Item%2").arg(QLatin1String(control)).arg(item)));
        }
    };
    // The font editor's and the characters table's other texts.
    const std::pair<const char*, QString TMessageTexts::*> toolMessages[] = {
        {"FStatusLoad", &TMessageTexts::FStatusLoad},
        {"FUnsavedEdits", &TMessageTexts::FUnsavedEdits},
        {"FBoxEmpty", &TMessageTexts::FBoxEmpty},
        {"FBadColor", &TMessageTexts::FBadColor},
        {"FLayoutValue", &TMessageTexts::FLayoutValue},
        {"FFigFontRefused", &TMessageTexts::FFigFontRefused},
        {"FXmlFontRefused", &TMessageTexts::FXmlFontRefused},
        {"FCannotWriteFont", &TMessageTexts::FCannotWriteFont},
        {"FCannotSaveFile", &TMessageTexts::FCannotSaveFile},
    };
    for (const auto& [key, text] : toolMessages) keys.push_back(MessageKey(key, text));
    AddControlKeys(keys, FontEditorWindowName,
                   "MenuFEEdit MenuHelpFE Label1 LabelSignature LabelHardblank "
                   "LabelCharDelimiter LabelCharOpacity LabelFontHeight LabelBaseline "
                   "LabelHSpringOptions LabelHVSpringOptions ButtonInputBgnColor-Hint "
                   "FontColorBegin-Hint FontColorEnd-Hint LabelListUnicode ButtonWidthLow-Hint "
                   "ButtonWidthHigh-Hint ButtonChar46-Hint ButtonChar36-Hint ButtonChar168-Hint "
                   "ButtonChar64-Hint");
    // The number is how many entries of the list get a key: 15, 2, 8 and 15 make 40 keys. A list
    // that grows needs a higher number here, or its new entries have no key.
    const std::pair<const char*, int> editorLists[] = {
        {"CBStyle", 15}, {"CBPrintDirection", 2}, {"CBSpringHorizontal", 8},
        {"CBSpringVertical", 15}};
    for (const auto& [list, count] : editorLists) addItems(FontEditorWindowName, list, count);
    AddControlKeys(keys, CharactersTableWindowName, "ButtonHelpCharTable-Hint");
    // The output width and the font gallery.
    AddControlKeys(keys, MainWindowName,
                   "LabelTextSettingsWidth LabelTextSettingsJustify ButtonFontGallery "
                   "MenuFontGallery");
    addItems(MainWindowName, "ComboOutputWidth", 3);
    addItems(MainWindowName, "ComboJustify", 3);
    keys.push_back(
        {QStringLiteral("FontGallery"), TLanguageEffect::Caption, FontGalleryWindowName, QString()});
    AddControlKeys(keys, FontGalleryWindowName,
                   "LabelGalleryText LabelGalleryName LabelGalleryKind LabelGalleryHeight "
                   "LabelGalleryWidth LabelGalleryCoverage CBGalleryFavourites LabelGalleryOrder "
                   "PopGalleryOpenEditor PopGalleryCopy PopGalleryFavourite");
    // Five entries: "All kinds" and the four values of TGalleryKind in their order, so a new kind
    // needs a sixth here.
    addItems(FontGalleryWindowName, "ComboGalleryKind", 5);
    addItems(FontGalleryWindowName, "ComboGalleryCoverage", 4);
    addItems(FontGalleryWindowName, "ComboGalleryOrder", 3);
    // Exporting the output: the menus, the dialog, the formats' names and the failure.
    AddControlKeys(keys, MainWindowName, "MenuExport PopExport");
    keys.push_back(
        {QStringLiteral("Export"), TLanguageEffect::Caption, ExportWindowName, QString()});
    AddControlKeys(keys, ExportWindowName,
                   "LabelExportFormat LabelExportFont LabelExportSize LabelExportBackground "
                   "CBExportTransparent");
    const std::pair<const char*, QString TMessageTexts::*> exportMessages[] = {
        {"FFilterPng", &TMessageTexts::FFilterPng},
        {"FFilterSvg", &TMessageTexts::FFilterSvg},
        {"FFilterPdf", &TMessageTexts::FFilterPdf},
        {"FFilterAnsi", &TMessageTexts::FFilterAnsi},
        {"FExportFailed", &TMessageTexts::FExportFailed},
    };
    for (const auto& [key, text] : exportMessages) keys.push_back(MessageKey(key, text));
    // The font editor's refusals and save failures said in full, and its Undo and Redo entries:
    // their prefixes, and the names of the edits after them.
    const auto addList = [&keys](const char* prefix, QStringList TMessageTexts::*texts,
                                 const auto& table) {
        // The position in the table becomes the index into the list, and the row's Name completes
        // the key: "FSaveReason" and "DiskFull" give "FSaveReasonDiskFull", which sets
        // FSaveReasons[3]. The single-text member is null and the list member set, so the reader
        // writes at that index; by then the list needs at least as many entries as the table.
        int item = 0;
        for (const auto& entry : table) {
            keys.push_back({QString::fromLatin1(prefix) + QString::fromLatin1(entry.Name),
                            TLanguageEffect::MessageText, QString(), QString(), nullptr, item++,
                            texts});
        }
    };
    addList("FRefused", &TMessageTexts::FWriterRefusals, lettering::WriterRefusals());
    addList("FField", &TMessageTexts::FFontFields, lettering::FontFields());
    addList("FSaveReason", &TMessageTexts::FSaveReasons, SaveReasons());
    AddControlKeys(keys, FontEditorWindowName, "MenuFEUndo MenuFERedo");
    addList("FStep", &TMessageTexts::FFontSteps, FontSteps());
    // A picture too large to export, and settings that cannot be saved.
    const std::pair<const char*, QString TMessageTexts::*> fileMessages[] = {
        {"FExportPictureTooLarge", &TMessageTexts::FExportPictureTooLarge},
        {"FCannotSaveSettings", &TMessageTexts::FCannotSaveSettings},
    };
    for (const auto& [key, text] : fileMessages) keys.push_back(MessageKey(key, text));
    return keys;
}

}  // namespace

// The order is a contract: SaveReasonText turns a TSaveReason into a position, so the rows must
// follow that enumeration, and a new reason needs its value and its row at the same place. Name is
// part of a language file's key, so renaming one leaves the wording in existing files unused.
const std::vector<TTextEntry>& SaveReasons() {
    static const std::vector<TTextEntry> entries = {
        {"PermissionDenied", "permission denied"},
        {"NoSuchFolder", "the folder does not exist"},
        {"NotAFolder", "a part of the path is not a folder"},
        {"DiskFull", "the disk is full"},
        {"ReadOnlyFileSystem", "the disk is read-only"},
        {"ReadOnlyFile", "the file is read-only"},
        {"NotAFile", "it is not a file"},
        {"NameTooLong", "the name is too long"},
        {"TooManyLinks", "too many levels of symbolic links"},
        {"InputOutput", "the disk cannot be read or written"},
        {"FileBusy", "the file is in use"},
    };
    return entries;
}

// Looks at the failure first and at errorCode only for System. No value means that there is no
// wording of our own, and SaveReasonText then shows the system's text.
std::optional<TSaveReason> SaveReasonOf(lettering::TSaveFailure failure, int errorCode) {
    using lettering::TSaveFailure;
    switch (failure) {
        case TSaveFailure::NotAFile:
            return TSaveReason::NotAFile;
        case TSaveFailure::ReadOnlyFile:
            return TSaveReason::ReadOnlyFile;
        // Has no row in SaveReasons, and errorCode is not consulted for it.
        case TSaveFailure::Closed:
            return std::nullopt;
        case TSaveFailure::System:
            break;
    }
    switch (errorCode) {
        case EACCES:
        case EPERM:
            return TSaveReason::PermissionDenied;
        case ENOENT:
            return TSaveReason::NoSuchFolder;
        case ENOTDIR:
            return TSaveReason::NotAFolder;
        case ENOSPC:
        // An exhausted quota counts as a full disk.
        case EDQUOT:
            return TSaveReason::DiskFull;
        case EROFS:
            return TSaveReason::ReadOnlyFileSystem;
        // The target is a folder, which gives the same reason as the NotAFile failure above.
        case EISDIR:
            return TSaveReason::NotAFile;
        case ENAMETOOLONG:
            return TSaveReason::NameTooLong;
        case ELOOP:
            return TSaveReason::TooManyLinks;
        case EIO:
            return TSaveReason::InputOutput;
        case EBUSY:
        case ETXTBSY:
            return TSaveReason::FileBusy;
        default:
            return std::nullopt;
    }
}

// Gives the wording of the reason, or systemText when there is none. System with ENOSPC, for
// example, has the reason DiskFull, whose wording is FSaveReasons[3].
QString SaveReasonText(const TMessageTexts& texts, lettering::TSaveFailure failure, int errorCode,
                       const QString& systemText) {
    const auto reason = SaveReasonOf(failure, errorCode);
    // -1 stands for no reason; the test on the size also catches a list with fewer texts than
    // reasons, which falls back to systemText as well.
    const auto index = reason ? static_cast<qsizetype>(*reason) : -1;
    return index >= 0 && index < texts.FSaveReasons.size() ? texts.FSaveReasons[index] : systemText;
}

// Name completes the key and English is what FontStepText compares an action with, so the two may
// differ: "NewFont" has no blank, "New font" has one. An English text changed here must change
// where the actions are named too, or it is no longer found. The order gives the positions in
// FFontSteps.
const std::vector<TTextEntry>& FontSteps() {
    static const std::vector<TTextEntry> entries = {
        {"Paint", "Paint"},      {"Type", "Type"},
        {"Paste", "Paste"},      {"Cut", "Cut"},
        {"Clear", "Clear"},      {"Width", "Width"},
        {"Add", "Add"},          {"Delete", "Delete"},
        {"Height", "Height"},    {"Properties", "Properties"},
        {"NewFont", "New font"},
    };
    return entries;
}

// With "Paint" translated as "Malen", action "Paint" and subject "A" give "Malen A"; an empty
// subject gives "Malen" without a trailing blank. An action that is not in FontSteps is shown as
// it came.
QString FontStepText(const TMessageTexts& texts, const QString& action, const QString& subject) {
    QString name = action;
    const std::vector<TTextEntry>& steps = FontSteps();
    for (size_t i = 0; i < steps.size(); ++i) {
        if (action != QLatin1String(steps[i].English)) continue;
        if (qsizetype(i) < texts.FFontSteps.size()) name = texts.FFontSteps[qsizetype(i)];
        break;
    }
    return subject.isEmpty() ? name : name + u' ' + subject;
}

// Puts the texts into the "%s" marks from left to right. "Cannot write %s" with "a.flf" and "disk
// full" gives "Cannot write a.flf disk full": a text without a mark is added at the end, so a
// translation that lacks a mark still shows it. Marks left over stay as they are.
QString FillPlaceholders(QString wording, const QStringList& texts) {
    qsizetype from = 0;
    for (const QString& text : texts) {
        const qsizetype at = wording.indexOf(QStringLiteral("%s"), from);
        if (at < 0) {
            wording += u' ' + text;
            from = wording.size();
        } else {
            wording.replace(at, 2, text);
            // The search goes on behind the inserted text, so a "%s" inside it is not taken for a
            // mark. In "%s: %s", the text "100%s" moves from to 5, and the next mark is found at
            // 7.
            from = at + text.size();
        }
    }
    return wording;
}

// Built at the first call and kept for the rest of the run, so references to its entries stay
// valid. A local static is initialised once even if threads meet here.
const std::vector<TLanguageKey>& LanguageKeys() {
    static const std::vector<TLanguageKey> keys = BuildLanguageKeys();
    return keys;
}

// The window's object name must be set before this call, as the kept texts are looked up by it,
// and so must TextSetter, without which they are skipped.
void TLanguageTexts::RegisterWindow(QObject* window) {
    // A QPointer turns null when its window is destroyed; such leftovers go here.
    FWindows.removeAll(nullptr);
    // Listed once, or Apply would set its texts twice; a window registered again still gets the
    // kept texts below.
    if (!FWindows.contains(window)) FWindows << window;
    const QMap<QString, QString> kept = FKept.value(window->objectName());
    if (kept.isEmpty()) return;
    // Walks the table rather than the kept map, since TextSetter needs the key's effect and
    // control, which FKept does not hold.
    for (const TLanguageKey& key : LanguageKeys()) {
        if (key.Window != window->objectName()) continue;
        const auto text = kept.constFind(key.Key);
        if (text != kept.constEnd() && TextSetter) TextSetter(window, key, *text);
    }
}

void TLanguageTexts::Apply(const TLanguageKey& key, const QString& value) {
    // Kept before any window is looked at, so a text for a window that does not exist yet waits
    // for RegisterWindow. A key given twice keeps the last value.
    FKept[key.Window][key.Key] = value;
    // Every window registered under that name: a window test's stand-in as well as the real one.
    for (const QPointer<QObject>& window : FWindows) {
        if (window && window->objectName() == key.Window && TextSetter) {
            TextSetter(window, key, value);
        }
    }
}

// No value means that no text was given for the key, which differs from a text given as empty.
// constFind adds nothing to the maps, where operator[] would.
std::optional<QString> TLanguageTexts::Kept(const QString& window, const QString& key) const {
    const auto texts = FKept.constFind(window);
    if (texts == FKept.constEnd()) return std::nullopt;
    const auto text = texts->constFind(key);
    if (text == texts->constEnd()) return std::nullopt;
    return *text;
}
