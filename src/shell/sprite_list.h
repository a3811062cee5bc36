#pragma once
// View > Sprite List: every sprite of the open game in one table, the rows kestrel-cli list
// prints. A double-click names the index to go to; the main window does the going.

#include <QAbstractTableModel>
#include <QDialog>
#include <QTableView>
#include <QVBoxLayout>
#include <array>
#include <cstdint>
#include <vector>

#include "rom/sprite_list.h"
#include "rom/string_table.h"

namespace kestrel {

// The cells of the rows as texts, read-only.
class SpriteListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(std::array<QString, kSpriteListColumns> captions,
                 std::vector<std::array<QString, kSpriteListColumns>> cells,
                 std::vector<std::uint8_t> indexes);
    std::uint8_t IndexOfRow(int row) const { return indexes_.at(static_cast<std::size_t>(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::array<QString, kSpriteListColumns> captions_;
    std::vector<std::array<QString, kSpriteListColumns>> cells_;
    std::vector<std::uint8_t> indexes_;
};

class frmSpriteList : public QDialog {
    Q_OBJECT
  public:
    frmSpriteList(QWidget* owner, const StringTable& strings);

    // Replaces the rows; `byGameId` names the first column, `hasPointerTable` fills the second.
    void ShowRows(const std::vector<SpriteListRow>& rows, bool byGameId, bool hasPointerTable);

    SpriteListModel model;
    QTableView grdSprites{this};

  signals:
    void IndexChosen(std::uint8_t index);

  private:
    const StringTable& strings_;
    QVBoxLayout layout_{this};
};

}  // namespace kestrel
