#pragma once
// Reading Sprites.ini the way the Windows profile functions do: section and key names match
// without regard to case, blanks around a value are dropped, and a missing file, section or key
// gives the empty text.

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrel {

// A value is at most this many characters; longer values are cut.
inline constexpr std::size_t kIniValueLimit = 255;
// A profile file larger than this is not a profile; it reads as if it were missing.
inline constexpr std::int64_t kIniFileLimit = 1 << 20;

std::string ReadIni(std::string_view section, std::string_view key,
                    const std::filesystem::path& file);

// The whole text of a profile file, read once for several lookups; empty when the file is
// missing, unreadable or larger than kIniFileLimit, so every key then reads as absent.
std::string ReadIniText(const std::filesystem::path& file);

// Why ReadIniText gives nothing for `file`, when it is not a file it reads.
enum class ProfileProblem { None, Missing, Folder, NotAFile, TooLarge, Unreadable };
ProfileProblem ProfileFileProblem(const std::filesystem::path& file);

// The same lookup on text already in memory.
std::string FindIniValue(std::string_view iniText, std::string_view section, std::string_view key);

// False for an empty path; true when `path` names an existing regular file (not a folder).
bool FileExists(const std::filesystem::path& path);

}  // namespace kestrel
