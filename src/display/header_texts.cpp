/*
 * Turns the header and frame-entry records of a loaded sprite into label strings, handling each
 * record on its own so that either may be missing.
 */
#include "display/header_texts.h"

#include "display/numbering_texts.h"
#include "rom/hex_format.h"

namespace kestrel {

SpriteHeaderTexts HeaderTexts(const LoadedSprite& sprite) {
    SpriteHeaderTexts t;
    // The texts start out empty, so a record that is missing needs no else branch: its labels
    // simply stay blank.
    if (const auto& h = sprite.Header) {
        // By slot the slot is the index loaded; by game ID it is where the pointer landed.
        t.lblSpriteNumber = SlotText(sprite.HeaderSlot);
        // An empty ID list has two meanings: once the IDs were read it shows as "-", before that
        // the label stays blank.
        t.lblGameId = sprite.GameIdsRead ? GameIdsText(sprite.GameIds) : std::string();
        t.lblStarterBytes = Hex4(h->StarterBytes);
        t.txtPaletteNumber = std::to_string(h->PaletteNumber);
        t.lblUnknownData =
            Hex2(h->UnknownData[0]) + " " + Hex2(h->UnknownData[1]) + " " + Hex2(h->UnknownData[2]);
        t.lblSpriteDataSize = Hex4(h->SpriteDataSize);
        t.lblSpriteWidth = std::to_string(h->Width);
        t.lblSpriteHeight = std::to_string(h->Height);
        t.lblUnknownData2 =
            Hex2(h->UnknownData2A) + " " + Hex2(h->UnknownData2B) + " " + Hex4(h->UnknownData2C);
        t.lblSpritePointer = Hex8(h->SpritePointer);
        t.lblUnknownPointer1 = Hex8(h->UnknownPointer1);
        t.lblUnknownPointer2 = Hex8(h->UnknownPointer2);
        t.lblUnknownPointer3 = Hex8(h->UnknownPointer3);
        t.lblUnknownPointer4 = Hex8(h->UnknownPointer4);
    }
    if (const auto& e = sprite.Entry) {
        t.lblSpritePointerHdr2 = Hex8(e->GraphicsPointer);
        t.lblSpriteDataSizeHdr2 = Hex4(e->DataSize);
        t.lblUnknownHdr2 = Hex4(e->Unknown1);
    }
    return t;
}

}  // namespace kestrel
