/*
 * Answers a Qt view from the engine on demand and keeps only a row count, so Refresh has to follow
 * a change in the number of characters.
 */
#include "CharListModel.h"

#include "BldEngine.h"

TCharListModel::TCharListModel(const lettering::TBldEngine& engine, QObject* parent)
    : QAbstractTableModel(parent), FEngine(engine) {}

int TCharListModel::rowCount(const QModelIndex& parent) const {
    // Table cells have no children, so a valid parent gets zero rows.
    return parent.isValid() ? 0 : FRows;
}

int TCharListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QString TCharListModel::CharacterOfCode(int32_t code) {
    // Negative codes fail the first test too; surrogates, 0xd800 to 0xdfff, are no characters by
    // themselves. Code 65 gives "A", 127 an empty string.
    if (code < 32 || (code >= 0x7f && code < 0xa0) || code > 0x10ffff ||
        (code >= 0xd800 && code <= 0xdfff)) {
        return QString();
    }
    const char32_t character = static_cast<char32_t>(code);
    return QString::fromUcs4(&character, 1);
}

QVariant TCharListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= FRows) return QVariant();
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole) return QVariant();
    const int32_t code = FEngine.CharCodeAt(index.row());
    return index.column() == 0 ? QString::number(code) : CharacterOfCode(code);
}

QVariant TCharListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    return section == 0 ? QStringLiteral("Unicode") : QStringLiteral("C.");
}

void TCharListModel::Refresh() {
    beginResetModel();
    // With no font the count is 0, so data returns before asking the engine for a code.
    FRows = FEngine.FontLoaded() ? FEngine.CharCount() : 0;
    endResetModel();
}
