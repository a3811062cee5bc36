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
#include "rom/game_ids.h"
#include "rom/hex_format.h"
#include "rom/rom_expand.h"
#include "rom/sprite_resize.h"
#include "rom/string_table.h"

namespace kestrel::cli {

namespace {

constexpr std::size_t kRunsShown = 10;

// "32x32": two plain decimal numbers of 1 to 3 digits.
std::optional<std::pair<std::int16_t, std::int16_t>> SizeArgument(const std::string& text) {
    const std::size_t x = text.find('x');
    const auto number = [](std::string_view digits) -> std::optional<std::int16_t> {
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

int RunExpand(const Context& ctx, const Call& call) {
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, call.words[0])) {
        return *failed;
    }
    std::uint8_t mebibytes = 32;
    // How large the ROM may grow is the expand's own check, with its message.
    if (call.words.size() > 1) {
        if (const auto failed = ByteArgument(ctx, call, 1, 32, mebibytes)) {
            return *failed;
        }
    }
    if (const auto refusal = ExpandRom(session, mebibytes)) {
        return Fail(ctx, call.words[0], refusal->text);
    }
    Summary(ctx) << call.words[0] << ": " << mebibytes * kMebibyte << " bytes\n";
    return kSuccess;
}

int RunResize(const Context& ctx, const Call& call) {
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, call.words[0], call.Has("by-id"))) {
        return *failed;
    }
    std::uint8_t index = 0;
    if (const auto failed = ByteArgument(ctx, call, 1, HighestIndex(session), index)) {
        return *failed;
    }
    if (const auto failed = CheckIndex(ctx, session, index)) {
        return *failed;
    }
    const auto size = SizeArgument(call.words[2]);
    if (!size) {
        return UsageError(ctx.err, call,
                          "WxH: '" + call.words[2] + "' is not a size such as 32x32");
    }
    if (const auto refusal =
            ResizeSprite(session, index, size->first, size->second, StringTable::English())) {
        return Fail(ctx, call.words[0], refusal->text);
    }
    Summary(ctx) << (call.Has("by-id") ? "Game ID " : "Sprite ") << int{index} << ": "
                 << size->first << "x" << size->second << ", frames 0 to "
                 << int{FrameLimitOf(session, index)} << " in free space\n";
    return kSuccess;
}

int RunFreeSpace(const Context& ctx, const Call& call) {
    RomSession session;
    if (const auto failed = OpenForCommand(ctx, session, call.words[0])) {
        return *failed;
    }
    std::vector<FreeRun> runs;
    std::int64_t size = 0;
    try {
        const auto view = session.romView.For(session.rom.strCurrentROM);
        runs = FindFreeSpace(*view, session);
        size = view->Size();
    } catch (const KestrelError& error) {
        return Fail(ctx, call.words[0], ProcedureFailureMessage(error, "FreeSpace"));
    }
    std::int64_t total = 0;
    for (const FreeRun& run : runs) {
        total += run.size;
    }
    const std::int64_t expandAdds = std::max<std::int64_t>(0, kLargestRomSize - size);
    std::ranges::stable_sort(runs, std::ranges::greater{}, &FreeRun::size);
    runs.resize(std::min(runs.size(), kRunsShown));
    if (call.Has("json")) {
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
