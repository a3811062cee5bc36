// free-space, expand and resize: the commands of kestrel-cli that find room in a ROM and use it.

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/json_text.h"
#include "rom/error.h"
#include "rom/frame_limits.h"
#include "rom/free_space.h"
#include "rom/hex_format.h"
#include "rom/rom_expand.h"
#include "rom/sprite_resize.h"
#include "rom/string_table.h"

namespace kestrel::cli {

namespace {

// Limits only the listing, in plain text and in JSON alike.
constexpr std::size_t kRunsShown = 10;

// "32x32": two plain decimal numbers of 1 to 3 digits.
std::optional<std::pair<std::int16_t, std::int16_t>> SizeArgument(const std::string& text) {
    // Splits at the first x. A second one, as in "32x32x8", ends up in the height part and is
    // refused there as a non-digit.
    const std::size_t x = text.find('x');
    const auto number = [](std::string_view digits) -> std::optional<std::int16_t> {
        // Signs and blanks are refused along with letters. Three digits reach 999 at most, so
        // neither std::stoi nor the cast to 16 bits can overflow; the empty test covers "x32" and
        // "32x".
        if (digits.empty() || digits.size() > 3 ||
            !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        return static_cast<std::int16_t>(std::stoi(std::string(digits)));
    };
    if (x == std::string::npos) {
        return std::nullopt;
    }
    const auto width = number(std::string_view(text).substr(0, x));
    const auto height = number(std::string_view(text).substr(x + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return std::pair{*width, *height};
}

}  // namespace

int RunExpand(const Context& ctx, const Args& args) {
    const Args& words = args;
    // The size when none is given. An unreadable size empties the optional, so that the usage test
    // below handles it together with a wrong number of words.
    std::optional<std::int64_t> mebibytes = 32;
    if (words.size() == 2) {
        const auto digits = ByteArgument(words[1]);
        mebibytes = digits ? std::optional<std::int64_t>(*digits) : std::nullopt;
    }
    if (words.empty() || words.size() > 2 || !mebibytes) {
        return Usage(ctx, "expand ROM [SIZE_MIB]");
    }
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, words[0])) {
        return *failed;
    }
    // Whether the size suits this ROM is decided in ExpandRom, whose refusal text is passed on.
    if (const auto refusal = ExpandRom(session, *mebibytes)) {
        return Fail(ctx, refusal->text);
    }
    ctx.out << words[0] << ": " << *mebibytes * kMebibyte << " bytes\n";
    return kSuccess;
}

int RunResize(const Context& ctx, const Args& args) {
    Args words = args;
    // Works on a copy because TakeFlag removes the flag it finds. The count of 3 below then holds
    // with or without --by-id.
    const bool byGameId = TakeFlag(words, "--by-id");
    // The count is tested before any word is read, so a short command line ends in the usage text
    // and not in a subscript past the end.
    const auto index = words.size() == 3 ? ByteArgument(words[1]) : std::nullopt;
    const auto size = words.size() == 3 ? SizeArgument(words[2]) : std::nullopt;
    if (!index || !size) {
        return Usage(ctx, "resize ROM INDEX WxH [--by-id]");
    }
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, words[0], byGameId)) {
        return *failed;
    }
    if (const auto failed = CheckIndex(ctx, session, *index)) {
        return *failed;
    }
    if (const auto refusal =
            ResizeSprite(session, *index, size->first, size->second, StringTable::English())) {
        return Fail(ctx, refusal->text);
    }
    // The frame limit is read after the resize, so the line describes the sprite as it now stands.
    ctx.out << (byGameId ? "Game ID " : "Sprite ") << int{*index} << ": " << size->first << "x"
            << size->second << ", frames 0 to " << int{FrameLimitOf(session, *index)}
            << " in free space\n";
    return kSuccess;
}

int RunFreeSpace(const Context& ctx, const Args& args) {
    Args words = args;
    const bool json = TakeFlag(words, "--json");
    if (words.size() != 1) {
        return Usage(ctx, "free-space ROM [--json]");
    }
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, words[0])) {
        return *failed;
    }
    // Declared outside the try block because the results are used after the view has gone out of
    // scope.
    std::vector<FreeRun> runs;
    std::int64_t size = 0;
    try {
        const auto view = session.romView.For(session.rom.strCurrentROM);
        runs = FindFreeSpace(*view, session);
        size = view->Size();
    } catch (const KestrelError& error) {
        return Fail(ctx, ProcedureFailureMessage(error, "FreeSpace"));
    }
    // Summed before the list is cut to ten entries, so free_bytes covers every run and can exceed
    // the sum of those shown.
    std::int64_t total = 0;
    for (const FreeRun& run : runs) {
        total += run.size;
    }
    // A ROM of 16 MiB gives 16777216. One already at the largest size or beyond gives 0, never a
    // negative number.
    const std::int64_t expandAdds = std::max<std::int64_t>(0, kLargestRomSize - size);
    // Largest first; runs of equal size keep the order in which FindFreeSpace returned them, so
    // the output is repeatable.
    std::ranges::stable_sort(runs, std::ranges::greater{}, &FreeRun::size);
    // The minimum matters, because resize with a larger number would append empty runs: 3 runs
    // stay 3, and 25 become 10.
    runs.resize(std::min(runs.size(), kRunsShown));
    if (json) {
        std::string items;
        for (const FreeRun& run : runs) {
            JsonObject item;
            item.Number("offset", run.offset).Number("size", run.size);
            items += (items.empty() ? "" : ",") + item.Text();
        }
        JsonObject top;
        top.Number("rom_size", size)
            .Number("free_bytes", total)
            .Raw("largest_runs", "[" + items + "]")
            .Number("expand_adds", expandAdds);
        ctx.out << top.Text() << '\n';
        return kSuccess;
    }
    ctx.out << "Free bytes: " << total << " in runs of FF of at least " << kSmallestFreeRun
            << " bytes\n";
    // With no runs the heading is left out too, and the line above reports 0 free bytes.
    if (!runs.empty()) {
        ctx.out << "Largest runs (offset, bytes):\n";
        for (const FreeRun& run : runs) {
            ctx.out << "  " << Hex8(static_cast<std::uint32_t>(run.offset)) << "  " << run.size
                    << '\n';
        }
    }
    ctx.out << "Growing the ROM to 32 MiB (kestrel-cli expand) adds " << expandAdds << " bytes\n";
    return kSuccess;
}

}  // namespace kestrel::cli
