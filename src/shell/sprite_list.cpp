#include "shell/sprite_list.h"

#include <QHeaderView>

namespace kestrel {

void SpriteListModel::SetRows(std::array<QString, kSpriteListColumns> captions,
                              std::vector<std::array<QString, kSpriteListColumns>> cells,
                              std::vector<std::uint8_t> indexes) {
    beginResetModel();
    captions_ = std::move(captions);
    cells_ = std::move(cells);
    indexes_ = std::move(indexes);
    endResetModel();
}

int SpriteListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(cells_.size());
}

int SpriteListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kSpriteListColumns);
}

QVariant SpriteListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount() ||
        index.column() >= columnCount()) {
        return {};
    }
    return cells_[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
}

QVariant SpriteListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= columnCount()) {
        return {};
    }
    return captions_[static_cast<std::size_t>(section)];
}

frmSpriteList::frmSpriteList(QWidget* owner, const StringTable& strings)
    : QDialog(owner), strings_(strings) {
    setObjectName(QStringLiteral("frmSpriteList"));
    setWindowTitle(QString::fromStdString(strings_.Text(1602)));
    grdSprites.setObjectName(QStringLiteral("grdSprites"));
    grdSprites.setModel(&model);
    grdSprites.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSprites.setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSprites.setSelectionMode(QAbstractItemView::SingleSelection);
    grdSprites.verticalHeader()->hide();
    grdSprites.horizontalHeader()->setStretchLastSection(true);
    layout_.addWidget(&grdSprites);
    resize(560, 420);
    connect(&grdSprites, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { emit IndexChosen(model.IndexOfRow(index.row())); });
}

void frmSpriteList::ShowRows(const std::vector<SpriteListRow>& rows, bool byGameId,
                             bool hasPointerTable) {
    const auto texts = [](const std::array<std::string, kSpriteListColumns>& cells) {
        std::array<QString, kSpriteListColumns> out;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            out[c] = QString::fromStdString(cells[c]);
        }
        return out;
    };
    std::vector<std::array<QString, kSpriteListColumns>> cells;
    std::vector<std::uint8_t> indexes;
    for (const SpriteListRow& row : rows) {
        cells.push_back(texts(SpriteListCells(row, hasPointerTable, strings_)));
        indexes.push_back(row.index);
    }
    model.SetRows(texts(SpriteListCaptions(byGameId, strings_)), std::move(cells),
                  std::move(indexes));
    grdSprites.resizeColumnsToContents();
}

}  // namespace kestrel
