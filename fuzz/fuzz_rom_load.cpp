// Feeds arbitrary bytes to the ROM model as a ROM file: open, load several sprites and frames
// by slot and by game ID, save, change the palette number, list every sprite. Nothing may crash, read or write outside a buffer, or
// change the file's size.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "rom/error.h"
#include "rom/rom_operations.h"
#include "rom/sprite_list.h"

namespace {

const std::filesystem::path& WorkDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("kestrel-fuzz-rom-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto rom = WorkDir() / "rom.gba";
    const auto ini = WorkDir() / "Sprites.ini";
    {
        std::ofstream out(rom, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string code(4, '?');
    for (std::size_t i = 0; i < 4 && 0xAC + i < size; ++i) {
        const char c = static_cast<char>(data[0xAC + i]);
        code[i] = (c >= 'A' && c <= 'Z') ? c : 'X';
    }
    {
        std::ofstream out(ini, std::ios::trunc);
        out << "[" << code
            << "]\nName=Fuzz\nSpriteBank=&H100\nSpritePaletteHeaders=&H40\nSpriteCount=3\n"
            << "SpritePointers=&H80\nSpritePointerCount=4\n";
    }

    const auto& strings = kestrel::StringTable::English();
    for (const bool byGameId : {false, true}) {
        kestrel::RomSession session;
        session.IndexByGameId = byGameId;
        kestrel::OpenRom(session, rom, ini, strings);
        // Index 4 lies past the pointer table.
        for (std::uint8_t index = 0; index < 5; ++index) {
            for (std::uint8_t frame = 0; frame < 3; ++frame) {
                kestrel::LoadSpriteStructure(session, index, frame);
                if (!session.sprite.Pixels.empty()) {
                    session.sprite.Pixels[0] = 15;
                }
                kestrel::SaveSprite(session, session.sprite.GraphicsOffset);
            }
            kestrel::FrameLimitOf(session, index);
            kestrel::ChangePalette(session, index, static_cast<std::uint8_t>(index * 7), strings);
        }
        try {
            kestrel::BuildSpriteList(session);
        } catch (const kestrel::KestrelError&) {
        }
    }
    if (std::filesystem::file_size(rom) != size) {
        std::abort();
    }
    return 0;
}
