#include "cli/commands.h"

namespace kestrel::cli {

int RunInfo(const Context& ctx, const Args&) { ctx.err << "info: not built yet\n"; return kFailed; }
int RunShow(const Context& ctx, const Args&) { ctx.err << "show: not built yet\n"; return kFailed; }
int RunPalette(const Context& ctx, const Args&) { ctx.err << "palette: not built yet\n"; return kFailed; }

}  // namespace kestrel::cli
