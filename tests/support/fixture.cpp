/*
 * Builds test inputs on disk and runs kestrel-cli on its own. RomImage collects bytes in memory,
 * growing on a write past its end, and WriteTo saves them through WriteBytes. A TempDir holds such
 * files and deletes them when it goes out of scope, so paths into it must not be used after that.
 * RunCli catches the program's two output streams in a TempDir of its own and copies them into
 * strings before that folder goes.
 */
#include "support/fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace kestrel::test {

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate =
            std::filesystem::temp_directory_path() /
            ("kestrel-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        // create_directory returns false when the folder already exists, so a name clash brings
        // another random number instead of a shared folder; other errors throw at once.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may leave a read-only file behind; make everything removable first.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec)) {
        // A folder's rights are widened before the iterator steps into it, so its contents can be
        // listed in turn.
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::error_code ec;
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    // A folder can open as a stream on Linux, so the type is checked before the size is used. A
    // missing file and an empty one both give an empty vector.
    if (!in || !std::filesystem::is_regular_file(file, ec)) {
        return {};
    }
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> Ramp(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    return bytes;
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

RomImage::RomImage(std::size_t size, std::uint8_t fill) : bytes_(size, fill) {}

// Never shrinks the image. New bytes are 0, not the constructor's fill: U8(0x300, 1) on a default
// image leaves 0x200 to 0x2FF zero and makes the size 0x301.
void RomImage::Grow(std::size_t end) {
    if (end > bytes_.size()) {
        bytes_.resize(end, 0);
    }
}

RomImage& RomImage::GameCode(const std::string& code) {
    for (std::size_t i = 0; i < code.size(); ++i) {
        U8(0xAC + i, static_cast<std::uint8_t>(code[i]));
    }
    return *this;
}

RomImage& RomImage::Revision(std::uint8_t revision) {
    return U8(0xBC, revision);
}

RomImage& RomImage::U8(std::size_t offset, std::uint8_t v) {
    Grow(offset + 1);
    bytes_[offset] = v;
    return *this;
}

RomImage& RomImage::U16(std::size_t offset, std::uint16_t v) {
    U8(offset, static_cast<std::uint8_t>(v));
    return U8(offset + 1, static_cast<std::uint8_t>(v >> 8));
}

// Low half first: 0x08004000 is stored as 00 40 00 08.
RomImage& RomImage::U32(std::size_t offset, std::uint32_t v) {
    U16(offset, static_cast<std::uint16_t>(v));
    return U16(offset + 2, static_cast<std::uint16_t>(v >> 16));
}

RomImage& RomImage::Bytes(std::size_t offset, const std::vector<std::uint8_t>& v) {
    // Growing can move the storage, so it comes before begin() is taken. It also means v must not
    // be this image's own Data().
    Grow(offset + v.size());
    std::copy(v.begin(), v.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    return *this;
}

RomImage& RomImage::Fill(std::size_t offset, std::size_t count, std::uint8_t v) {
    Grow(offset + count);
    std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), count, v);
    return *this;
}

void RomImage::WriteTo(const std::filesystem::path& file) const {
    WriteBytes(file, bytes_);
}

CliResult RunCli(const std::vector<std::string>& args) {
    TempDir io;
    // With files instead of pipes the child can't block on a full pipe, and the parent only has to
    // wait.
    const auto outPath = io / "out";
    const auto errPath = io / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);

    std::vector<std::string> argv_storage{KESTREL_CLI};
    argv_storage.insert(argv_storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings, so argv_storage must be complete by now and stay unchanged
    // until the spawn.
    for (auto& a : argv_storage) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    pid_t pid = 0;
    CliResult result;
    if (posix_spawn(&pid, KESTREL_CLI, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal gets 128 plus its number, so signal 11 gives 139. If the spawn
        // fails, exitCode stays -1.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        // An empty file sets failbit on ss here, but str() still returns an empty string.
        ss << in.rdbuf();
        return ss.str();
    };
    result.out = slurp(outPath);
    result.err = slurp(errPath);
    return result;
}

}  // namespace kestrel::test
