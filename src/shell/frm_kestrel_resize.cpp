// Sprite > Resize...: the sizes this ROM's headers use, the sprite's own marked, in a list.

#include <QInputDialog>

#include "shell/frm_kestrel.h"

namespace kestrel {

namespace {

constexpr std::uint16_t kResizeTitle = 1804;
constexpr std::uint16_t kNewSize = 1805;
constexpr std::uint16_t kCurrentMark = 1806;

}  // namespace

void frmKestrel::mnuResize_Click() {
    const EditorCommands::ResizeChoices choices = commands_.ResizeChoicesOfShownSprite();
    // With no sizes to offer the command ends silently, before any dialog is built.
    if (choices.sizes.empty()) {
        return;
    }
    QStringList items;
    for (std::size_t i = 0; i < choices.sizes.size(); ++i) {
        const HeaderSize& size = choices.sizes[i];
        QString item = QStringLiteral("%1x%2").arg(size.width).arg(size.height);
        // `current` is optional: when it is empty the comparison is false for each index, so no
        // item gets the mark.
        if (choices.current == i) {
            item += QLatin1Char(' ') + QString::fromStdString(strings_.Text(kCurrentMark));
        }
        items.push_back(item);
    }
    bool chosen = false;
    const QString item =
        QInputDialog::getItem(this, QString::fromStdString(strings_.Text(kResizeTitle)),
                              QString::fromStdString(strings_.Text(kNewSize)), items,
                              static_cast<int>(choices.current.value_or(0)), false, &chosen);
    // The dialog hands back the item's text, so the size is found again by its position in the
    // list. A text that isn't found gives -1, which the cast turns into the largest size_t, so the
    // range test below catches it. Picking the size already in use ends here too, without running
    // a command.
    const auto at = static_cast<std::size_t>(items.indexOf(item));
    if (!chosen || at >= choices.sizes.size() || choices.current == at) {
        return;
    }
    const HeaderSize size = choices.sizes[at];
    RunCommand([this, size](NavigatorFields& f) { commands_.Resize(size.width, size.height, f); });
}

}  // namespace kestrel
