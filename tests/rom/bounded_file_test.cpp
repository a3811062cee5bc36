#include "rom/bounded_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "rom/error.h"
#include "support/fixture.h"

namespace kestrel {
namespace {

using test::TempDir;

std::vector<std::uint8_t> Ramp(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>(i);
    return v;
}

TEST(BoundedFile, ReadsInsideAndRefusesToPassTheEnd) {
    TempDir dir;
    test::WriteBytes(dir / "f.bin", Ramp(16));
    BoundedFile f(dir / "f.bin", BoundedFile::Mode::Read);
    std::array<std::uint8_t, 4> buf{};
    f.Read(12, buf);
    EXPECT_EQ(buf, (std::array<std::uint8_t, 4>{12, 13, 14, 15}));

    struct Case {
        std::int64_t offset;
        std::size_t length;
        ErrorKind kind;
    };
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

TEST(BoundedFile, OpenFailuresHaveTheirOwnKinds) {
    TempDir dir;
    try {
        BoundedFile f(dir / "missing.gba", BoundedFile::Mode::Read);
        ADD_FAILURE();
    } catch (const KestrelError& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::FileNotFound);
    }
    EXPECT_THROW(BoundedFile(dir.Path(), BoundedFile::Mode::Read), KestrelError);
}

TEST(BoundedFile, MakeWritableByOwnerClearsReadOnly) {
    TempDir dir;
    const auto path = dir / "ro.gba";
    test::WriteBytes(path, Ramp(4));
    ::chmod(path.c_str(), 0444);
    MakeWritableByOwner(path);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR);
}

TEST(ErrorMessage, KeepsTheProcedureForm) {
    EXPECT_EQ(ProcedureFailureMessage(KestrelError(ErrorKind::ReadPastEnd), "LoadSpriteStructure"),
              "Error 62 (Input past end of file) in procedure LoadSpriteStructure of frmKestrel");
}

}  // namespace
}  // namespace kestrel
