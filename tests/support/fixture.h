#pragma once
// Test fixtures made in code: a temporary folder, a synthetic ROM with exactly the bytes a case
// needs, a profile file beside it, and a way to run kestrel-cli.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrel::test {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
void WriteText(const std::filesystem::path& file, const std::string& text);
// n bytes 0, 1, 2, ... (mod 256): a file whose every byte tells where it came from.
std::vector<std::uint8_t> Ramp(std::size_t n);

// A ROM image built byte by byte; little-endian helpers; grows as needed.
class RomImage {
  public:
    explicit RomImage(std::size_t size = 0x200, std::uint8_t fill = 0xEE);
    RomImage& GameCode(const std::string& code);  // 4 characters at 0xAC
    RomImage& Revision(std::uint8_t revision);    // the byte at 0xBC
    RomImage& U8(std::size_t offset, std::uint8_t v);
    RomImage& U16(std::size_t offset, std::uint16_t v);
    RomImage& U32(std::size_t offset, std::uint32_t v);
    RomImage& Bytes(std::size_t offset, const std::vector<std::uint8_t>& v);
    RomImage& Fill(std::size_t offset, std::size_t count, std::uint8_t v);
    std::vector<std::uint8_t>& Data() { return bytes_; }
    void WriteTo(const std::filesystem::path& file) const;

  private:
    void Grow(std::size_t end);
    std::vector<std::uint8_t> bytes_;
};

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};
// Runs the built kestrel-cli with the arguments (no shell involved).
CliResult RunCli(const std::vector<std::string>& args);

}  // namespace kestrel::test
