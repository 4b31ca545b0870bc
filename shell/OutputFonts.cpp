/*
 * Narrows the system's font families to the fixed-pitch ones and picks the one to start with.
 * Comparisons go through one lookup that ignores letter case, and an empty string stands for "not
 * found" throughout.
 */
#include "OutputFonts.h"

#include <QFontDatabase>
#include <QRegularExpression>

namespace {

// Fixed-pitch families by preference: the first two keep Courier New's measures, so text laid out
// for it keeps its lines.
const QStringList PreferredFamilies = {QStringLiteral("Liberation Mono"),
                                       QStringLiteral("Cousine"),
                                       QStringLiteral("DejaVu Sans Mono"),
                                       QStringLiteral("Noto Sans Mono"),
                                       QStringLiteral("Ubuntu Mono"),
                                       QStringLiteral("Consolas"),
                                       QStringLiteral("Menlo"),
                                       QStringLiteral("FreeMono"),
                                       QStringLiteral("Courier")};

// Returns the list's own spelling, not the wanted one, so the result can be matched against the
// list again.
QString Found(const QStringList& families, const QString& wanted) {
    for (const QString& family : families) {
        if (family.compare(wanted, Qt::CaseInsensitive) == 0) return family;
    }
    return QString();
}

}  // namespace

QStringList UniqueFamilies(const QStringList& families) {
    // Anchored at the end, so only a trailing bracket goes, together with the spaces before it.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    QStringList unique;
    for (QString family : families) {
        family.remove(foundry);
        // A name that was nothing but a bracket is empty by now and is dropped. The lookup in the
        // result so far keeps the first spelling.
        if (!family.isEmpty() && Found(unique, family).isEmpty()) unique << family;
    }
    return unique;
}

QStringList FixedPitchFamilies() {
    QStringList fixed;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isFixedPitch(family)) fixed << family;
    }
    return UniqueFamilies(fixed);
}

QString BestFixedPitchFamily(const QStringList& families, const QString& systemFixed) {
    const QString courierNew = QStringLiteral("Courier New");
    if (!Found(families, courierNew).isEmpty()) return courierNew;
    for (const QString& preferred : PreferredFamilies) {
        // The order of PreferredFamilies decides, not the order of the given list.
        const QString found = Found(families, preferred);
        if (!found.isEmpty()) return found;
    }
    const QString system = Found(families, systemFixed);
    if (!system.isEmpty()) return system;
    // value(0) gives an empty string for an empty list, where at(0) would be out of range.
    return families.value(0);
}
