/*
 * Builds the two critical messages of the bitmap exchange, one from an error and the procedure it
 * stopped, the other from a string table entry and a reason.
 */
#include "bitmap/bitmap_messages.h"

#include <string>

namespace kestrel {

inline constexpr std::uint16_t kBitmapLoadingErrorId = 4002;

Message BitmapProcedureFailure(const KestrelError& error, std::string_view procedure) {
    std::string text = ProcedureFailureMessage(error, procedure, "BMPSupport");
    // Without this test an error that has no detail would end in an empty line.
    if (!error.Detail().empty()) {
        text += std::string(kCrLf) + error.Detail();
    }
    return Message{Message::Icon::Critical, std::move(text)};
}

Message BitmapLoadingError(const StringTable& strings, std::string_view reason) {
    return Message{Message::Icon::Critical,
                   strings.Text(kBitmapLoadingErrorId) + std::string(kCrLf) + std::string(reason)};
}

}  // namespace kestrel
