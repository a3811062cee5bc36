/*
 * Shows the sprites in a sortable table and reports a double-clicked one by its index. ShowRows
 * turns rows and pictures into items, hands them to the model, then sorts them again as the header
 * shows. The model reorders its own items with no proxy between, so a view row is also a position
 * in items_, and IndexOfRow turns it into the index that IndexChosen carries.
 */
#include "shell/sprite_list.h"

#include <QHeaderView>
#include <algorithm>

#include "display/sprite_list_texts.h"
#include "shell/frame_picture.h"

namespace kestrel {

void SpriteListModel::SetRows(std::array<QString, kSpriteListColumns> captions,
                              std::vector<SpriteListItem> items) {
    // The reset brackets the swap, so that views drop their old indexes and ask for the new row
    // count afterwards.
    beginResetModel();
    captions_ = std::move(captions);
    items_ = std::move(items);
    endResetModel();
}

void SpriteListModel::sort(int column, Qt::SortOrder order) {
    // A header can report -1 for no sorted column, and the cast below would turn that into a huge
    // array index.
    if (column < 0 || column >= columnCount()) {
        return;
    }
    const auto c = static_cast<std::size_t>(column);
    emit layoutAboutToBeChanged();
    // Stable, so equal keys keep the order of the index.
    std::ranges::stable_sort(items_, [c, order](const SpriteListItem& a, const SpriteListItem& b) {
        // Descending compares with > instead of reversing an ascending result, so ties keep their
        // order: keys 5, 3, 5 become the first 5, the last 5, then 3. Both comparisons are strict,
        // as the sort requires.
        return order == Qt::AscendingOrder ? a.sortKeys[c] < b.sortKeys[c]
                                           : a.sortKeys[c] > b.sortKeys[c];
    });
    emit layoutChanged();
}

int SpriteListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: rows belong to the invisible root, and a cell has no children.
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

int SpriteListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kSpriteListColumns);
}

QVariant SpriteListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    const SpriteListItem& item = items_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        return item.cells[static_cast<std::size_t>(index.column())];
    }
    if (role == Qt::DecorationRole && index.column() == 0 && !item.picture.isNull()) {
        return item.picture;
    }
    return {};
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
    grdSprites.setIconSize(QSize(kPictureSide, kPictureSide));
    // A click on a column's heading sorts by it; the list starts in the order of the index.
    grdSprites.horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's indicator, so the indicator has to be set
    // first.
    grdSprites.setSortingEnabled(true);
    layout_.addWidget(&grdSprites);
    resize(560, 420);
    connect(&grdSprites, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { emit IndexChosen(model.IndexOfRow(index.row())); });
}

void frmSpriteList::ShowRows(const std::vector<SpriteListRow>& rows,
                             const std::vector<std::optional<AnimationImage>>& pictures,
                             bool byGameId, bool hasPointerTable) {
    const auto texts = [](const std::array<std::string, kSpriteListColumns>& cells) {
        std::array<QString, kSpriteListColumns> out;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            out[c] = QString::fromStdString(cells[c]);
        }
        return out;
    };
    std::array<QString, kSpriteListColumns> captions =
        texts(SpriteListWindowCaptions(byGameId, strings_));
    std::vector<SpriteListItem> items;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const SpriteListRow& row = rows[r];
        SpriteListItem item{texts(SpriteListWindowCells(row, byGameId, hasPointerTable, strings_)),
                            QPixmap(), SpriteListSortKeys(row, byGameId), row.index};
        // `pictures` may be shorter than `rows` or hold no image for a row; the item then keeps
        // its null pixmap.
        if (r < pictures.size() && pictures[r]) {
            // Fits the longer side to 32 without blending pixels: a 64 by 32 picture becomes 32 by
            // 16, and a 16 by 16 one grows to 32 by 32.
            item.picture =
                QPixmap::fromImage(FramePicture(*pictures[r])
                                       .scaled(kPictureSide, kPictureSide, Qt::KeepAspectRatio,
                                               Qt::FastTransformation));
        }
        items.push_back(std::move(item));
    }
    model.SetRows(std::move(captions), std::move(items));
    const QHeaderView& header = *grdSprites.horizontalHeader();
    // SetRows keeps the order it was given and a model reset does not sort, so the order the user
    // picked is applied here.
    model.sort(header.sortIndicatorSection(), header.sortIndicatorOrder());
    grdSprites.resizeColumnsToContents();
    grdSprites.resizeRowsToContents();
}

}  // namespace kestrel
