// The font editor's list of the loaded font's characters: one row per slot of the font store, in
// font order, showing the code in decimal and the character itself. Read from the store as it is
// drawn, so a font of many thousands of characters costs nothing to list.
#pragma once

#include <QAbstractTableModel>

namespace lettering {
class TBldEngine;
}

class TCharListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TCharListModel(const lettering::TBldEngine& engine, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The store's characters changed: the rows are read again.
    void Refresh();
    // What a code shows in the character column: the character, or nothing for a code that is
    // not a printable character.
    static QString CharacterOfCode(int32_t code);

private:
    const lettering::TBldEngine& FEngine;
    int FRows = 0;
};
