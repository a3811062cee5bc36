#pragma once
// Editing one palette colour with Qt's colour dialog. The dialog is a seam like the message
// boxes: the window shows Qt's, tests answer with a colour of their own.

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "display/sprite_editor.h"
#include "rom/string_table.h"

namespace kestrel {

struct ColourDialogRequest {
    QWidget* owner = nullptr;
    QColor initial;
    // The dialog's title, with how many sprites share the palette.
    QString title;
};

// The chosen colour, nullopt when the user cancelled.
using ColourDialogBackend = std::function<std::optional<QColor>(const ColourDialogRequest&)>;

ColourDialogBackend QtColourDialogBackend();

// "Palette 0 is used by 61 sprites" for the loaded sprite's palette number; empty when the
// headers cannot be read.
QString PaletteUsersLine(const RomSession& session, const StringTable& strings);

// Asks for a new colour of palette slot `slot` and hands the answer to the editor, which makes
// it one history entry and redraws. Nothing happens when the user cancels.
void EditPaletteColour(QWidget* owner, SpriteEditor& editor, const StringTable& strings,
                       const ColourDialogBackend& dialog, std::uint8_t slot);

}  // namespace kestrel
