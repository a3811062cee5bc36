#pragma once
// The messages of the bitmap exchange.

#include <string_view>

#include "rom/error.h"
#include "rom/message.h"
#include "rom/string_table.h"

namespace kestrel {

// "Error 62 (Input past end of file) in procedure ExportBitmap of BMPSupport", then the
// error's detail (a path, an offset, what is wrong) on a line of its own when it has one.
Message BitmapProcedureFailure(const KestrelError& error, std::string_view procedure);

// String 4002 "Error during bitmap loading.", CR LF, then `reason`.
Message BitmapLoadingError(const StringTable& strings, std::string_view reason);

}  // namespace kestrel
