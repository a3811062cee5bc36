// Feeds arbitrary bytes to the rollback journal's reader, and, as the journal of a small ROM on
// a memory file system, to the recovery that opening runs. A journal that decodes must encode
// back to exactly its bytes; the recovery may only put back a journal's earlier bytes (and cut
// the file back to its earlier size) or leave the ROM exactly as it was.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "rom/file_stamp.h"
#include "rom/rollback_journal.h"
#include "rom/rom_writer.h"

namespace {

// A folder of this process's own, on a memory file system where there is one, removed at exit.
class OwnFolder {
  public:
    OwnFolder() {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string name = (base / "kestrel-fuzz-journal-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) {
            std::abort();
        }
        path_ = name;
    }
    ~OwnFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

const std::filesystem::path& Folder() {
    static const OwnFolder folder;
    return folder.Path();
}

void Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::abort();
    }
}

std::vector<std::uint8_t> Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    auto journal = kestrel::DecodeJournal(input);
    if (journal && kestrel::EncodeJournal(*journal) != std::vector(input.begin(), input.end())) {
        std::abort();
    }

    const std::filesystem::path rom = Folder() / "game.gba";
    std::vector<std::uint8_t> before(4096);
    for (std::size_t i = 0; i < before.size(); ++i) {
        before[i] = static_cast<std::uint8_t>(i * 7);
    }
    Write(rom, before);
    // A journal that names another file is left alone at once: it is made to name this one, so
    // that the fuzzer reaches the checks of its ranges.
    std::vector<std::uint8_t> bytes(input.begin(), input.end());
    if (journal && journal->identity) {
        const auto stamp = kestrel::StampOf(rom);
        journal->identity = kestrel::FileIdentity{stamp->device, stamp->inode};
        bytes = kestrel::EncodeJournal(*journal);
    }
    Write(kestrel::JournalPathOf(rom), bytes);

    const kestrel::Recovery recovery =
        kestrel::RecoverInterruptedWrite(rom, kestrel::PosixFileOperations(), {});
    const std::vector<std::uint8_t> after = Read(rom);
    if (recovery.kind != kestrel::Recovery::Kind::Restored) {
        if (after != before) {
            std::abort();
        }
    } else {
        std::vector<std::uint8_t> expected = before;
        for (const kestrel::RomRange& r : journal->earlier) {
            std::copy(r.bytes.begin(), r.bytes.end(), expected.begin() + r.offset);
        }
        expected.resize(static_cast<std::size_t>(journal->romSize));
        if (after != expected) {
            std::abort();
        }
    }
    std::filesystem::remove(kestrel::JournalPathOf(rom));
    return 0;
}
