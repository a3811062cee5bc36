/*
 * Builds the captions and rows of the sprite table as arrays of equal length, where a caption and
 * the cell at the same position belong to one column, so both orders must change together. The
 * window variants start from the plain ones and replace only position 1, and only by game ID, so
 * changes to the other columns reach both tables.
 */
#include "display/sprite_list_texts.h"

#include "display/numbering_texts.h"
#include "rom/hex_format.h"

namespace kestrel {

std::array<std::string, kSpriteListColumns> SpriteListCaptions(bool byGameId,
                                                               const StringTable& strings) {
    return {strings.Text(byGameId ? 1604 : 1603),
            strings.Text(1605),
            strings.Text(1606),
            strings.Text(1607),
            strings.Text(1608),
            strings.Text(1609),
            strings.Text(1610)};
}

std::array<std::string, kSpriteListColumns> SpriteListCells(const SpriteListRow& row,
                                                            bool hasPointerTable,
                                                            const StringTable& strings) {
    // Null stands for a header that could not be read, so one test serves both the size and the
    // palette cell. It points into row and needs no copy.
    const SpriteHeader* header = row.header ? &*row.header : nullptr;
    return {std::to_string(row.index),
            hasPointerTable ? GameIdsText(row.gameIds) : std::string(),
            row.headerOffset >= 0 ? Hex8(static_cast<std::uint32_t>(row.headerOffset)) : "-",
            header ? std::to_string(header->Width) + " x " + std::to_string(header->Height) : "-",
            header ? std::to_string(header->PaletteNumber) : "-",
            std::to_string(row.frameLimit),
            strings.Text(row.frame0Loads ? 1611 : 1612)};
}

std::array<std::string, kSpriteListColumns> SpriteListWindowCaptions(bool byGameId,
                                                                     const StringTable& strings) {
    auto captions = SpriteListCaptions(byGameId, strings);
    if (byGameId) {
        // 1603 is the caption the first column carries when the table is not by game ID; here it
        // moves to the second.
        captions[1] = strings.Text(1603);
    }
    return captions;
}

std::array<std::string, kSpriteListColumns> SpriteListWindowCells(const SpriteListRow& row,
                                                                  bool byGameId,
                                                                  bool hasPointerTable,
                                                                  const StringTable& strings) {
    auto cells = SpriteListCells(row, hasPointerTable, strings);
    if (byGameId) {
        // The slot replaces the game IDs even where the missing pointer table left this cell
        // empty.
        cells[1] = SlotText(row.slot);
    }
    return cells;
}

}  // namespace kestrel
