/*
 * Exercises ReplacementFile in real temporary directories, both where the file system offers
 * unnamed files and where opening one is refused. A test writes bytes through the object, commits
 * or abandons it, and then judges the outcome by the target's bytes, the directory listing and the
 * log of file calls. Where inner braces surround the object, the checks after them see what is
 * left once its destructor has run.
 */
#include "rom/replacement_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "rom/error.h"
#include "support/faulty_files.h"
#include "support/fixture.h"

namespace kestrel {
namespace {

using test::Call;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// A file system without unnamed files: opening one fails with `err`, as on older kernels or
// file systems that lack them.
class WithoutUnnamedFiles : public test::FaultyFiles {
  public:
    explicit WithoutUnnamedFiles(int err) : err_(err) {}
    // Refuses by the flags alone, whatever the path is. Other opens go on to FaultyFiles, so they
    // still reach the disk and the log.
    int Open(const char* path, int flags, mode_t mode) const override {
        // O_TMPFILE is several bits on Linux and contains O_DIRECTORY, so the whole value is
        // compared. A test for a nonzero result would also catch a plain open of a directory.
        if ((flags & O_TMPFILE) == O_TMPFILE) {
            errno = err_;
            return -1;
        }
        return FaultyFiles::Open(path, flags, mode);
    }

  private:
    int err_;
};

// Names without their path, hidden ones included, so a temporary name left behind shows up against
// the expected set. The set makes the result independent of the order of iteration.
std::set<std::string> Listing(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(ReplacementFile, LeavesExactlyTheNewBytesOrTheOldFileAndNoTemporaryName) {
    const std::vector<std::uint8_t> earlier{'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    std::vector<std::uint8_t> bytes(374);
    // The product is cut to a byte: index 36 gives 252 and index 37 gives 259 - 256 = 3. A shifted
    // or repeated piece then shows in the comparison.
    std::generate(bytes.begin(), bytes.end(), [n = 0]() mutable { return n++ * 7; });
    // 0: the file system's unnamed files; otherwise the way it refuses them.
    for (const int refusal : {0, EOPNOTSUPP, EISDIR, EINVAL}) {
        for (const bool exists : {false, true}) {
            for (const bool commit : {true, false}) {
                SCOPED_TRACE("refusal " + std::to_string(refusal) + (exists ? " over a file" : "") +
                             (commit ? "" : " abandoned"));
                TempDir dir;
                if (exists) {
                    WriteBytes(dir / "out.bmp", earlier);
                }
                const test::FaultyFiles plain;
                const WithoutUnnamedFiles refusing(refusal);
                // The reference binds to one of the two objects without slicing, so the override
                // of Open still applies through the base type.
                const test::FaultyFiles& files = refusal == 0 ? plain : refusing;
                int checks = 0;
                {
                    ReplacementFile out(dir / "out.bmp", files);
                    // Two uneven pieces, 100 and 374 - 100 = 274 bytes, must join without gap or
                    // overlap.
                    out.Write(std::span(bytes).first(100));
                    out.Write(std::span(bytes).subspan(100));
                    // Nothing of the new file is visible under its name before the commit.
                    EXPECT_EQ(ReadBytes(dir / "out.bmp"),
                              exists ? earlier : std::vector<std::uint8_t>{});
                    // Leaving the block without a commit is the abandoned case: the new bytes must
                    // then vanish with the object.
                    if (commit) {
                        out.Commit(Durability::SyncedByCaller, [&] { ++checks; });
                    }
                }
                EXPECT_EQ(ReadBytes(dir / "out.bmp"), commit   ? bytes
                                                      : exists ? earlier
                                                               : std::vector<std::uint8_t>{});
                // An absent target compares as empty in the check above, so it is the listing that
                // tells a missing file from an empty one.
                EXPECT_EQ(Listing(dir), (commit || exists ? std::set<std::string>{"out.bmp"}
                                                          : std::set<std::string>{}));
                // A new name costs one directory operation where the file system allows it.
                const std::vector<Call>& log = files.Log();
                const bool renamed = std::find(log.begin(), log.end(), Call::Rename) != log.end();
                // Of the 16 passes 7 rename: 4 that commit over a file, and 3 that commit to a
                // free name after a refusal.
                EXPECT_EQ(renamed, commit && (exists || refusal != 0));
                // The check before replacing runs exactly when a file may be replaced.
                EXPECT_EQ(checks, renamed ? 1 : 0);
            }
        }
    }
}

TEST(ReplacementFile, ANameTakenOnlyWhileFreeNeverReplacesAFile) {
    const std::vector<std::uint8_t> earlier{'o', 'l', 'd'};
    const std::vector<std::uint8_t> bytes{'n', 'e', 'w'};
    for (const int refusal : {0, EOPNOTSUPP}) {
        for (const bool exists : {false, true}) {
            SCOPED_TRACE("refusal " + std::to_string(refusal) + (exists ? " over a file" : ""));
            TempDir dir;
            if (exists) {
                WriteBytes(dir / "game.gba.orig", earlier);
            }
            const WithoutUnnamedFiles refusing(refusal);
            const test::FaultyFiles plain;
            const test::FaultyFiles& files = refusal == 0 ? plain : refusing;
            {
                ReplacementFile out(dir / "game.gba.orig", files);
                out.Write(bytes);
                // A name in use is answered with false, not with an exception, and the new bytes
                // are then dropped.
                EXPECT_EQ(out.CommitIfAbsent(), !exists);
            }
            EXPECT_EQ(ReadBytes(dir / "game.gba.orig"), exists ? earlier : bytes);
            EXPECT_EQ(Listing(dir), std::set<std::string>{"game.gba.orig"});
            const std::vector<Call>& log = files.Log();
            // rename() replaces an existing target without notice, so a look for a free name
            // followed by a rename could lose a file that appeared in between. The log must hold
            // no rename even where unnamed files are refused.
            EXPECT_EQ(std::find(log.begin(), log.end(), Call::Rename), log.end());
        }
    }
}

TEST(ReplacementFile, ACheckThatThrowsBeforeReplacingKeepsTheEarlierFile) {
    const std::vector<std::uint8_t> earlier{'o', 'l', 'd'};
    for (const int refusal : {0, EOPNOTSUPP}) {
        SCOPED_TRACE("refusal " + std::to_string(refusal));
        TempDir dir;
        WriteBytes(dir / "out.bmp", earlier);
        const WithoutUnnamedFiles refusing(refusal);
        const test::FaultyFiles plain;
        {
            // A file already exists, so both passes take the replacing path, on which the check
            // runs.
            ReplacementFile out(dir / "out.bmp", refusal == 0 ? plain : refusing);
            out.Write(std::vector<std::uint8_t>{'n', 'e', 'w'});
            EXPECT_THROW(out.Commit(Durability::SyncedByCaller,
                                    [] { throw KestrelError(ErrorKind::TargetIsTheRom); }),
                         KestrelError);
        }
        EXPECT_EQ(ReadBytes(dir / "out.bmp"), earlier);
        EXPECT_EQ(Listing(dir), std::set<std::string>{"out.bmp"});
    }
}

// Writeback started early is only a head start for the batch's sync: refusing it fails nothing.
class RefusingWriteback : public test::FaultyFiles {
  public:
    // The real call comes first so that it is logged, which the count in the test below relies on.
    // errno is set afterwards because that call may change it.
    int StartWriteback(int fd) const override {
        FaultyFiles::StartWriteback(fd);
        errno = EIO;
        return -1;
    }
};

TEST(ReplacementFile, ARefusedEarlyWritebackStillCommitsTheWholeFile) {
    TempDir dir;
    const RefusingWriteback files;
    const std::vector<std::uint8_t> bytes{'n', 'e', 'w'};
    {
        ReplacementFile out(dir / "out.bmp", files);
        out.Write(bytes);
        out.Commit(Durability::SyncedByCaller);
    }
    EXPECT_EQ(ReadBytes(dir / "out.bmp"), bytes);
    // One call shows that the refusal was met and that the call was not repeated.
    EXPECT_EQ(std::count(files.Log().begin(), files.Log().end(), Call::StartWriteback), 1);
}

TEST(ReplacementFile, AFailedOpenOfTheUnnamedFileIsReportedNotHidden) {
    TempDir dir;
    // EACCES is not among the codes that the first test treats as a lack of unnamed files, so the
    // error has to come out instead of leading to another way of writing.
    const WithoutUnnamedFiles refusing(EACCES);
    try {
        ReplacementFile out(dir / "out.bmp", refusing);
        FAIL() << "no error";
    } catch (const KestrelError& error) {
        EXPECT_EQ(error.Kind(), ErrorKind::PermissionDenied);
    }
    EXPECT_TRUE(Listing(dir).empty());
}

}  // namespace
}  // namespace kestrel
