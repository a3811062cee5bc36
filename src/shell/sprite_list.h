#pragma once
// View > Sprite List: every sprite of the open game in one table, the rows kestrel-cli list
// prints. A double-click names the index to go to; the main window does the going.

#include <QAbstractTableModel>
#include <QDialog>
#include <QPixmap>
#include <QTableView>
#include <QVBoxLayout>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "display/animation.h"
#include "rom/sprite_list.h"
#include "rom/string_table.h"

namespace kestrel {

// One row of the list as the window shows it: the texts, frame 0's picture beside the index,
// what each column sorts by, and the index a double-click goes to.
struct SpriteListItem {
    std::array<QString, kSpriteListColumns> cells;
    QPixmap picture;  // null when frame 0 cannot be shown
    std::array<double, kSpriteListColumns> sortKeys{};
    std::uint8_t index = 0;
};

// The rows, read-only; sorting reorders them in place, so a row number is the view's row.
class SpriteListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(std::array<QString, kSpriteListColumns> captions,
                 std::vector<SpriteListItem> items);
    std::uint8_t IndexOfRow(int row) const {
        return items_.at(static_cast<std::size_t>(row)).index;
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

  private:
    std::array<QString, kSpriteListColumns> captions_;
    std::vector<SpriteListItem> items_;
};

class frmSpriteList : public QDialog {
    Q_OBJECT
  public:
    frmSpriteList(QWidget* owner, const StringTable& strings);

    // Replaces the rows, keeping the order the user sorted by. `byGameId` names the first
    // column and makes the second the slot; `hasPointerTable` fills the game IDs by slot.
    // `pictures` holds frame 0 of each row.
    void ShowRows(const std::vector<SpriteListRow>& rows,
                  const std::vector<std::optional<AnimationImage>>& pictures, bool byGameId,
                  bool hasPointerTable);

    // The side of the square frame 0 is shrunk to fit.
    static constexpr int kPictureSide = 32;

    SpriteListModel model;
    QTableView grdSprites{this};

  signals:
    void IndexChosen(std::uint8_t index);

  private:
    const StringTable& strings_;
    QVBoxLayout layout_{this};
};

}  // namespace kestrel
