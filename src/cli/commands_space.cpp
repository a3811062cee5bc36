// free-space, expand and resize: the commands of kestrel-cli that find room in a ROM and use it.

#include <algorithm>
#include <ostream>
#include <string>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/json_text.h"
#include "rom/error.h"
#include "rom/free_space.h"
#include "rom/hex_format.h"

namespace kestrel::cli {

namespace {

constexpr std::size_t kRunsShown = 10;

}  // namespace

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
    std::vector<FreeRun> runs;
    std::int64_t size = 0;
    try {
        const auto view = session.romView.For(session.rom.strCurrentROM);
        runs = FindFreeSpace(*view, session);
        size = view->Size();
    } catch (const KestrelError& error) {
        return Fail(ctx, ProcedureFailureMessage(error, "FreeSpace"));
    }
    std::int64_t total = 0;
    for (const FreeRun& run : runs) {
        total += run.size;
    }
    const std::int64_t expandAdds = std::max<std::int64_t>(0, kLargestRomSize - size);
    std::ranges::stable_sort(runs, std::ranges::greater{}, &FreeRun::size);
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
    if (!runs.empty()) {
        ctx.out << "Largest runs (offset, bytes):\n";
        for (const FreeRun& run : runs) {
            ctx.out << "  " << Hex8(static_cast<std::uint32_t>(run.offset)) << "  " << run.size
                    << '\n';
        }
    }
    ctx.out << "Growing the ROM to 32 MiB (kestrel-cli expand) adds " << expandAdds
            << " bytes\n";
    return kSuccess;
}

}  // namespace kestrel::cli
