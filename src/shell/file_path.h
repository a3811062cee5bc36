#pragma once
// Paths between Qt's dialogs and the core: UTF-16 text to std::filesystem and back, so that
// names outside ASCII survive the trip.

#include <QString>
#include <filesystem>

namespace kestrel {

inline std::filesystem::path ToPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

inline QString FromPath(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

}  // namespace kestrel
