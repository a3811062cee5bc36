/*
 * Lets the user change one colour of the loaded sprite's palette. EditPaletteColour builds a
 * request from the slot's present colour and a title, to which PaletteUsersLine adds the number of
 * sprites on the same palette, and calls the backend with it. Only a chosen colour goes on to the
 * editor.
 */
#include "shell/colour_dialog.h"

#include <QColorDialog>

#include "display/color.h"
#include "rom/palette_users.h"

namespace kestrel {

ColourDialogBackend QtColourDialogBackend() {
    return [](const ColourDialogRequest& request) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(request.initial, request.owner, request.title);
        // An invalid colour is how Qt reports a cancelled dialog.
        if (!chosen.isValid()) {
            return std::nullopt;
        }
        return chosen;
    };
}

QString PaletteUsersLine(const RomSession& session, const StringTable& strings) {
    const auto number = ShownPaletteNumber(session.sprite);
    const auto users = number ? CountPaletteUsers(session, *number) : std::nullopt;
    if (!users) {
        return {};
    }
    if (*users == 1) {
        return QString::fromStdString(strings.Text(1504)).arg(*number);
    }
    return QString::fromStdString(strings.Text(1503)).arg(*number).arg(*users);
}

void EditPaletteColour(QWidget* owner, SpriteEditor& editor, const StringTable& strings,
                       const ColourDialogBackend& dialog, std::uint8_t slot) {
    const RomSession& session = editor.Document().Session();
    // No dialog opens without a decoded sprite or for a slot past the palette's end.
    if (slot >= session.sprite.Palette.size() || !session.sprite.DecodedIndex) {
        return;
    }
    // Red is in the low byte: 0x0000FF gives red 255, green 0, blue 0.
    const auto screen = static_cast<std::uint32_t>(GbaColorToRgb(session.sprite.Palette[slot]));
    QString title = QString::fromStdString(strings.Text(1505));
    if (const QString users = PaletteUsersLine(session, strings); !users.isEmpty()) {
        title += QStringLiteral(" - ") + users;
    }
    const auto chosen =
        dialog({owner, QColor(screen & 0xFF, (screen >> 8) & 0xFF, (screen >> 16) & 0xFF), title});
    if (!chosen) {
        return;
    }
    editor.EditColour(slot, static_cast<std::uint8_t>(chosen->red()),
                      static_cast<std::uint8_t>(chosen->green()),
                      static_cast<std::uint8_t>(chosen->blue()));
}

}  // namespace kestrel
