/*
 * Holds a run's remembered values as text under fixed keys and turns them into settings lines and
 * back. ReadLine takes in one line at a time and stores its decoded value in FValues; the typed
 * getters parse that text only when asked, and the setters store it in the form the getters
 * accept. Lines writes the held values out again, encoded so that each stays on one line.
 */
#include "Session.h"

#include "Common.h"
#include "RuleFlags.h"

const QString TSession::SectionHeader = QStringLiteral("[Session]");

const QStringList& TSession::Keys() {
    using namespace SessionKey;
    // Built on the first call and shared from then on. ReadLine and Lines both walk this list, so
    // a value set under a key that is not in it can be read back in memory but is not written out.
    static const QStringList keys = [] {
        QStringList list = {LastFont, FontKind,         InputText, LetterAsYouType,
                            Kerning,  HorizontalSpring, Fitting,   VerticalSpring};
        for (const lettering::TRuleFlag& flag : lettering::RuleFlags) {
            // Flags of the group None get no key, so they are neither written nor recognised.
            if (flag.Group != lettering::TRuleGroup::None) list << QString::fromLatin1(flag.Name);
        }
        list << QStringList{RightToLeft,       Inverse,         ShowLineSpring, EnableLettering,
                            OutputFont,        OutputFontSize,  OutputBold,     OutputMargin,
                            OutputWidth,       OutputColumns,   OutputJustify,  GalleryFavourites,
                            WindowPlace,       WindowMaximized, FolderOpenFont, FolderSaveOutput,
                            FolderConvertFont, FolderLanguage,  FolderWallpaper};
        list << QStringList{ExportFormat,     ExportFont,        ExportFontSize,
                            ExportBackground, ExportTransparent, FolderExport};
        return list;
    }();
    return keys;
}

bool TSession::ReadLine(const QString& line) {
    for (const QString& key : Keys()) {
        if (IsKeyLine(key, line)) {
            // A repeated key replaces the value held before it.
            FValues.insert(key, Decode(GetLineValue(line)));
            return true;
        }
    }
    return false;
}

QString TSession::Lines() const {
    QString lines = SectionHeader + QStringLiteral("\r\n");
    // Walking the key list and not the map keeps the fixed order, since QMap sorts by key. A key
    // without a value gives no line, while one with an empty value still does.
    for (const QString& key : Keys()) {
        const auto value = FValues.constFind(key);
        if (value != FValues.constEnd())
            lines += key + u'=' + Encode(*value) + QStringLiteral("\r\n");
    }
    return lines;
}

std::optional<QString> TSession::Text(const QString& key) const {
    const auto value = FValues.constFind(key);
    if (value == FValues.constEnd()) return std::nullopt;
    return *value;
}

std::optional<int> TSession::Number(const QString& key) const {
    const std::optional<QString> text = Text(key);
    if (!text) return std::nullopt;
    bool ok = false;
    const int number = text->toInt(&ok);
    // Empty text, stray letters and numbers beyond the range of int all fail here, so the caller
    // can tell them from a stored 0.
    if (!ok) return std::nullopt;
    return number;
}

std::optional<bool> TSession::Flag(const QString& key) const {
    const std::optional<QString> text = Text(key);
    // An absent value compares unequal to both strings and ends as nothing, as does any other
    // text, such as "true".
    if (text == QStringLiteral("1")) return true;
    if (text == QStringLiteral("0")) return false;
    return std::nullopt;
}

std::optional<QList<int>> TSession::Numbers(const QString& key) const {
    const std::optional<QString> text = Text(key);
    if (!text) return std::nullopt;
    QList<int> numbers;
    for (const QString& part : text->split(u',')) {
        bool ok = false;
        // "10, 20" gives 10 and 20, as blanks round a part are trimmed. An empty value splits into
        // one empty part, which is no number, so it gives nothing and not an empty list.
        numbers << part.trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    return numbers;
}

void TSession::SetText(const QString& key, const QString& value) {
    FValues.insert(key, value);
}

void TSession::SetNumber(const QString& key, int value) {
    FValues.insert(key, QString::number(value));
}

void TSession::SetFlag(const QString& key, bool value) {
    FValues.insert(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TSession::SetNumbers(const QString& key, const QList<int>& values) {
    QStringList parts;
    for (int value : values) parts << QString::number(value);
    FValues.insert(key, parts.join(u','));
}

QString TSession::Encode(const QString& value) {
    QString encoded;
    encoded.reserve(value.size());
    for (const QChar c : value) {
        // Without the doubling, a backslash followed by n in the text would come back as a line
        // feed.
        if (c == u'\\') {
            encoded += QStringLiteral("\\\\");
        } else if (c == u'\r') {
            encoded += QStringLiteral("\\r");
        } else if (c == u'\n') {
            encoded += QStringLiteral("\\n");
        } else if (c == u'\t') {
            encoded += QStringLiteral("\\t");
        } else {
            encoded += c;
        }
    }
    // The settings reader trims its lines: a blank ending the value is written as an escape.
    if (encoded.endsWith(u' ')) encoded.replace(encoded.size() - 1, 1, QStringLiteral("\\s"));
    return encoded;
}

QString TSession::Decode(const QString& value) {
    QString decoded;
    decoded.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        const QChar next = i + 1 < value.size() ? value[i + 1] : QChar();
        // The position found here picks the character at the same position in the string below: n
        // stands at 2, and 2 there is the line feed. Both strings must keep the same order.
        const qsizetype escape = QStringLiteral("\\rnts").indexOf(next);
        // After the last character next is null, so a single backslash ending the value is kept as
        // it is.
        if (c == u'\\' && !next.isNull() && escape >= 0) {
            decoded += QStringLiteral("\\\r\n\t ")[escape];
            // The second character of the escape is used up too: in \\n the first two give one
            // backslash, and the n is then read as a plain letter.
            ++i;
        } else {
            decoded += c;
        }
    }
    return decoded;
}
