// Feeds arbitrary bytes to the ROM model as a ROM file held in memory: open, load a sprite's
// frame through the in-memory view as the editor does, by slot or by game ID, and, as the input
// chooses, export it as a bitmap or a PNG, save it, change the palette number, resize it, list
// every sprite and look for free space. Nothing may crash, read or write
// outside a buffer, or change the file's size.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bitmap/bitmap_export.h"
#include "memory_file.h"
#include "rom/error.h"
#include "rom/free_space.h"
#include "rom/rom_operations.h"
#include "rom/sprite_list.h"
#include "rom/sprite_resize.h"

namespace {

using kestrel::fuzz::MemoryFile;

// Every game family (their frame limits and palette rules differ) and a code no profile names,
// all with the small layout of the seed ROMs; BPRE's section also names words 8 and 12 as the
// code words holding the tables' addresses, so inputs move its tables. Sprite 89's copy lies some
// 350 KB after its frame, far past any input here; the tile-save tests cover it.
const MemoryFile& Profile() {
    static const MemoryFile file("Sprites.ini");
    static const bool written = [] {
        std::string text;
        for (const char* code : {"KSTE", "BPRE", "BPGE", "BPEE", "AXVE", "AXPD"}) {
            text += std::string("[") + code +
                    "]\nName=Fuzz\nSpriteBank=&H100\nSpritePaletteHeaders=&H40\nSpriteCount=3\n"
                    "SpritePointers=&H80\nSpritePointerCount=4\n" +
                    (std::string(code) == "BPRE"
                         ? "SpritePointersRef=&H8\nSpritePaletteHeadersRef=&HC\n"
                         : "");
        }
        file.Assign(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        return true;
    }();
    static_cast<void>(written);
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const MemoryFile rom("rom.gba");
    // Named inside /proc, where no replacement file can be made: the export reads and composes
    // the bitmap from the view, and its write is refused without touching any disk.
    static const MemoryFile bitmap("out.bmp");
    rom.Assign(data, size);
    rom.MakeOld();

    kestrel::RomSession session;
    const auto& strings = kestrel::StringTable::English();
    kestrel::OpenRom(session, rom.Path(), Profile().Path(), strings);
    // Bytes 0 to 3 lie before every table of the layout: they choose the sprite, the frame, the
    // palette number and what is done with the frame, so the fuzzer steers one round per input.
    const auto pick = [&](std::size_t at, int count) {
        return static_cast<std::uint8_t>(at < size ? data[at] % count : 0);
    };
    // Index 4 lies past the pointer table.
    const std::uint8_t index = pick(0, 5);
    // Bit 0: export the frame (bit 1: as PNG, not as bitmap); bit 2: write to the ROM; bit 3:
    // count by game ID and list every sprite.
    const std::uint8_t plan = pick(3, 16);
    session.IndexByGameId = (plan & 8) != 0;
    if (!kestrel::LoadSpriteStructure(session, index, pick(1, 3)) && (plan & 1) != 0) {
        if (const auto view = session.romView.Current()) {
            kestrel::ExportBitmap(
                bitmap.Path(), *view, kestrel::PlaceOf(session.sprite),
                (plan & 2) != 0 ? kestrel::ImageFileType::Png : kestrel::ImageFileType::Bitmap,
                kestrel::Durability::SyncedByCaller);
        }
    }
    if ((plan & 4) != 0) {
        if (!session.sprite.Pixels.empty()) {
            session.sprite.Pixels[0] = 15;
        }
        kestrel::SaveSprite(session, session.sprite.GraphicsOffset);
        kestrel::ChangePalette(session, index, pick(2, 40), strings);
        kestrel::ResizeSprite(session, index, 16, 16, strings);
    }
    if ((plan & 8) != 0) {
        try {
            kestrel::BuildSpriteList(session);
            const auto view = session.romView.For(rom.Path());
            kestrel::FindFreeSpace(*view, session);
            kestrel::HeaderSizes(*view, session);
        } catch (const kestrel::KestrelError&) {
        }
    }
    if (rom.Contents().size() != size) {
        std::abort();
    }
    return 0;
}
