/*
 * Holds the file reader and the ROM view to one contract by running the same typed tests on both:
 * reads inside the bounds return the exact bytes, and reads or opens that cannot succeed throw a
 * KestrelError whose kind names the cause. Two plain tests then cover making a file writable and
 * the wording of a failure message.
 */
#include "rom/bounded_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <type_traits>

#include "rom/error.h"
#include "rom/rom_view.h"
#include "support/fixture.h"

namespace kestrel {
namespace {

using test::Ramp;
using test::TempDir;

// The file and the in-memory view of it keep the same bounds.
template <typename Reader>
class BoundedReads : public ::testing::Test {
  protected:
    // The constructors differ, since BoundedFile also takes a mode. With `if constexpr` on the
    // template parameter, the branch not taken is never instantiated, so each reader compiles with
    // just its own call.
    static Reader Open(const std::filesystem::path& path) {
        if constexpr (std::is_same_v<Reader, BoundedFile>) {
            return BoundedFile(path, BoundedFile::Mode::Read);
        } else {
            return Reader(path);
        }
    }
};
using Readers = ::testing::Types<BoundedFile, RomView>;
TYPED_TEST_SUITE(BoundedReads, Readers);

TYPED_TEST(BoundedReads, ReadsInsideAndRefusesToPassTheEnd) {
    TempDir dir;
    test::WriteBytes(dir / "f.bin", Ramp(16));
    const TypeParam f = this->Open(dir / "f.bin");
    std::array<std::uint8_t, 4> buf{};
    f.Read(12, buf);
    EXPECT_EQ(buf, (std::array<std::uint8_t, 4>{12, 13, 14, 15}));

    struct Case {
        std::int64_t offset;
        std::size_t length;
        ErrorKind kind;
    };
    // On 16 bytes, 13 + 4 = 17 runs one byte over, and offset 16 is already the end, so even one
    // byte fails. A negative offset has a kind of its own.
    for (const Case c : {Case{13, 4, ErrorKind::ReadPastEnd}, Case{16, 1, ErrorKind::ReadPastEnd},
                         Case{-1, 1, ErrorKind::OffsetOutsideFile}}) {
        std::vector<std::uint8_t> out(c.length);
        try {
            f.Read(c.offset, out);
            ADD_FAILURE() << "read at " << c.offset << " passed";
        } catch (const KestrelError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << c.offset;
        }
    }
}

TYPED_TEST(BoundedReads, OpenFailuresHaveTheirOwnKinds) {
    TempDir dir;
    try {
        const TypeParam f = this->Open(dir / "missing.gba");
        ADD_FAILURE();
    } catch (const KestrelError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::FileNotFound);
    }
    // A directory exists but is no file to read, so just the exception type is checked here.
    EXPECT_THROW(this->Open(dir.Path()), KestrelError);
}

TEST(BoundedFile, MakeWritableByOwnerClearsReadOnly) {
    TempDir dir;
    const auto path = dir / "ro.gba";
    test::WriteBytes(path, Ramp(4));
    ::chmod(path.c_str(), 0444);
    MakeWritableByOwner(path);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Mode 0444 carries no write bit, so the owner's bit seen here comes from the call.
    EXPECT_TRUE(st.st_mode & S_IWUSR);
}

TEST(ErrorMessage, KeepsTheProcedureForm) {
    EXPECT_EQ(ProcedureFailureMessage(KestrelError(ErrorKind::ReadPastEnd), "LoadSpriteStructure"),
              "Error 62 (Input past end of file) in procedure LoadSpriteStructure of frmKestrel");
}

}  // namespace
}  // namespace kestrel
