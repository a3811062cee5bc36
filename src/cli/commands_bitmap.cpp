#include "cli/commands.h"

namespace kestrel::cli {

int RunExport(const Context& ctx, const Args&) { ctx.err << "export: not built yet\n"; return kFailed; }
int RunImport(const Context& ctx, const Args&) { ctx.err << "import: not built yet\n"; return kFailed; }
int RunExportAll(const Context& ctx, const Args&) { ctx.err << "export-all: not built yet\n"; return kFailed; }

}  // namespace kestrel::cli
