/*
 * Checks the profile's table offsets against the code words it names, rewrites the profile in
 * place when a word points elsewhere, and turns the outcome into display text.
 * FollowTableReferences starts each origin as if the profile's offset held and then corrects it,
 * while StructureOrigins builds the same records for tables found by scanning. The origins copy
 * the profile's offsets before the profile changes, so the text can later show both places.
 */
#include "rom/table_references.h"

#include <array>

#include "rom/hex_format.h"
#include "rom/little_endian.h"
#include "rom/sprite_records.h"
#include "rom/table_finder.h"

namespace kestrel {

namespace {

// The table the word at `reference` points at, when it is a ROM pointer with `room` bytes
// inside the file.
std::optional<std::int64_t> ReferencedTable(const RomView& rom, std::int32_t reference,
                                            std::int64_t room) {
    std::array<std::uint8_t, 4> b{};
    // The word's own four bytes must lie in the file before they are read; the place it points at
    // is a separate check, made by RomPointerTarget.
    if (!rom.Contains(reference, b.size())) {
        return std::nullopt;
    }
    rom.Read(reference, b);
    return RomPointerTarget(ReadU32Le(b, 0), rom.Size(), room);
}

TableOrigin OriginOf(std::int32_t profileOffset, std::int32_t reference) {
    return {TableSource::Profile, profileOffset, reference, true};
}

std::string Hex(std::int32_t offset) {
    return Hex8(static_cast<std::uint32_t>(offset));
}

}  // namespace

TableOrigins FollowTableReferences(const RomView& rom, GameProfile& profile) {
    TableOrigins origins;
    origins.spriteBank = OriginOf(profile.SpriteBank, 0);
    origins.spritePointers = OriginOf(profile.SpritePointers, profile.SpritePointersRef);
    origins.palettes = OriginOf(profile.SpritePaletteHeaders, profile.SpritePaletteHeadersRef);

    // A reference of 0 means the profile names no word, so the offset stays and referenceHeld
    // remains true.
    if (profile.SpritePointersRef != 0) {
        const auto moved = ReferencedTable(rom, profile.SpritePointersRef, 4);
        if (!moved) {
            origins.spritePointers.referenceHeld = false;
        } else if (*moved != profile.SpritePointers) {
            // The run rule needs the referenced offsets of the whole file, so the file is read and
            // scanned only when the word disagrees with the profile.
            const std::vector<std::uint8_t> bytes = ReadWholeRom(rom);
            const int count = PointerTableRun(bytes, ReferencedOffsets(bytes), *moved);
            if (count == 0) {
                origins.spritePointers.referenceHeld = false;
            } else {
                // Offset and count change together, since the moved table may have another length.
                // With a profile offset of 400 and a word holding 08000800 (both hexadecimal), a
                // run of 20 entries gives offset 800 and count 20, while profileOffset keeps 400.
                // The cast cannot overflow, because ROM pointers end at 09FFFFFF.
                profile.SpritePointers = static_cast<std::int32_t>(*moved);
                profile.SpritePointerCount = count;
                origins.spritePointers.source = TableSource::FollowedReference;
            }
        }
    }
    if (profile.SpritePaletteHeadersRef != 0) {
        // The target needs room for one palette entry; unlike the pointer table, no length is
        // stored that would have to change too.
        const auto moved = ReferencedTable(rom, profile.SpritePaletteHeadersRef, kPaletteEntrySize);
        if (!moved) {
            origins.palettes.referenceHeld = false;
        } else if (*moved != profile.SpritePaletteHeaders) {
            profile.SpritePaletteHeaders = static_cast<std::int32_t>(*moved);
            origins.palettes.source = TableSource::FollowedReference;
        }
    }
    return origins;
}

TableOrigins StructureOrigins(const GameProfile& profile) {
    return {{TableSource::Structure, profile.SpriteBank, 0, true},
            {TableSource::Structure, profile.SpritePointers, profile.SpritePointersRef, true},
            {TableSource::Structure, profile.SpritePaletteHeaders, profile.SpritePaletteHeadersRef,
             true}};
}

std::string TableOriginText(const TableOrigin& origin, const StringTable& strings) {
    switch (origin.source) {
        case TableSource::Structure:
            return strings.Text(1257);
        case TableSource::FollowedReference:
            return WithArguments(strings.Text(1256), Hex(origin.reference),
                                 Hex(origin.profileOffset));
        case TableSource::Profile:
            break;
    }
    // A profile origin has two texts: the plain one, also used without a reference, and the one
    // naming the word that did not hold.
    return origin.referenceHeld ? strings.Text(1255)
                                : WithArguments(strings.Text(1258), Hex(origin.reference));
}

std::vector<std::string> TableLines(const OpenRomState& rom, const StringTable& strings) {
    if (!rom.RomLoaded) {
        return {};
    }
    const auto line = [&](const char* key, std::int32_t offset, const TableOrigin& origin) {
        return std::string(key) + ": " + Hex(offset) + " (" + TableOriginText(origin, strings) +
               ")";
    };
    std::vector<std::string> lines{
        line("SpriteBank", rom.SpriteBankOffset, rom.Origins.spriteBank),
        line("SpritePaletteHeaders", rom.PaletteTableOffset, rom.Origins.palettes)};
    if (rom.SpritePointerCount > 0) {
        lines.push_back(line("SpritePointers", rom.SpritePointers, rom.Origins.spritePointers));
        lines.push_back("SpritePointerCount: " + std::to_string(rom.SpritePointerCount));
    }
    return lines;
}

}  // namespace kestrel
