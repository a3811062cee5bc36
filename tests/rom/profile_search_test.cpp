/*
 * Lays out a program folder, a shared data folder and a user configuration folder, then checks
 * which Sprites.ini or Readme.txt the search picks. The order is a profile named by the user, the
 * user's own, the one beside the program and last the installed one. When nothing is found the
 * result still carries a path, with exists false, so that a caller can say where a file was
 * expected.
 */
#include <gtest/gtest.h>

#include "rom/profile_search.h"
#include "support/fixture.h"

namespace kestrel {
namespace {

using test::TempDir;
using test::WriteText;

// An installed tree: PREFIX/bin is the program folder, PREFIX/share/kestrel the shipped data,
// and a configuration folder of the user's own.
struct Tree {
    TempDir dir;
    std::filesystem::path bin = dir / "bin";
    std::filesystem::path shared = dir / "share" / "kestrel";
    std::filesystem::path config = dir / "config";
    // Just a path: the file is absent until a test writes it.
    std::filesystem::path named = dir / "named.ini";

    Tree() {
        for (const auto& folder : {bin, shared, config / "kestrel"}) {
            std::filesystem::create_directories(folder);
        }
    }
    // An empty first path stands for no named profile. The shared folder is not passed on, as the
    // search has to reach it from bin.
    ProfilePlaces Places(bool withName) const {
        return {withName ? named : std::filesystem::path(), config, bin};
    }
};

TEST(ProfileSearch, NamedProfileComesFirst) {
    Tree t;
    // All four candidates exist, so nothing but their order can decide.
    for (const auto& file :
         {t.named, t.config / "kestrel" / "Sprites.ini", t.bin / "Sprites.ini", t.shared / "Sprites.ini"}) {
        WriteText(file, "[X]\n");
    }
    const FoundFile found = FindProfile(t.Places(true));
    EXPECT_EQ(found.path, t.named);
    EXPECT_TRUE(found.exists);
}

// A name that was given is final: the path comes back with exists false even though a usable
// profile lies beside the program.
TEST(ProfileSearch, MissingNamedProfileIsNotReplacedByAnother) {
    Tree t;
    WriteText(t.bin / "Sprites.ini", "[X]\n");
    const FoundFile found = FindProfile(t.Places(true));
    EXPECT_EQ(found.path, t.named);
    EXPECT_FALSE(found.exists);
}

TEST(ProfileSearch, UsersOwnProfileComesBeforeTheShippedOnes) {
    Tree t;
    for (const auto& file :
         {t.config / "kestrel" / "Sprites.ini", t.bin / "Sprites.ini", t.shared / "Sprites.ini"}) {
        WriteText(file, "[X]\n");
    }
    EXPECT_EQ(FindProfile(t.Places(false)).path, t.config / "kestrel" / "Sprites.ini");
}

TEST(ProfileSearch, ProfileBesideTheProgramComesBeforeTheInstalledOne) {
    Tree t;
    WriteText(t.bin / "Sprites.ini", "[X]\n");
    WriteText(t.shared / "Sprites.ini", "[X]\n");
    EXPECT_EQ(FindProfile(t.Places(false)).path, t.bin / "Sprites.ini");
}

TEST(ProfileSearch, InstalledProfileIsFoundFromTheProgramFolder) {
    Tree t;
    WriteText(t.shared / "Sprites.ini", "[X]\n");
    const FoundFile found = FindProfile(t.Places(false));
    EXPECT_EQ(found.path, t.shared / "Sprites.ini");  // shown without the "bin/.." detour
    EXPECT_TRUE(found.exists);
}

TEST(ProfileSearch, NoProfileAnywhereNamesThePlaceBesideTheProgram) {
    Tree t;
    // A folder of that name is no profile.
    std::filesystem::create_directories(t.config / "kestrel" / "Sprites.ini");
    // The folder made above has the right name in the place searched first, so a test for mere
    // existence would stop there. The search must pass over it and end at the path beside the
    // program.
    const FoundFile found = FindProfile(t.Places(false));
    EXPECT_EQ(found.path, t.bin / "Sprites.ini");
    EXPECT_FALSE(found.exists);
}

// An absolute first value wins. Unset, empty or relative, it is ignored in favour of ".config"
// under home, and a home that is itself unset or relative gives an empty path.
TEST(ProfileSearch, ConfigurationFolderFollowsTheBaseDirectoryRules) {
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/x/config", "/home/u", "/x/config"},
        {nullptr, "/home/u", "/home/u/.config"},
        {"", "/home/u", "/home/u/.config"},
        {"relative/config", "/home/u", "/home/u/.config"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserConfigHome(c.xdg, c.home), std::filesystem::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

// The steps build on each other: first neither file exists, then just the installed one, then
// both, and the copy beside the program takes over again.
TEST(ShippedFiles, ReadmeBesideTheProgramThenInstalled) {
    Tree t;
    EXPECT_EQ(FindShippedFile(t.bin, "Readme.txt").path, t.bin / "Readme.txt");
    EXPECT_FALSE(FindShippedFile(t.bin, "Readme.txt").exists);
    WriteText(t.shared / "Readme.txt", "x");
    EXPECT_EQ(FindShippedFile(t.bin, "Readme.txt").path, t.shared / "Readme.txt");
    WriteText(t.bin / "Readme.txt", "x");
    EXPECT_EQ(FindShippedFile(t.bin, "Readme.txt").path, t.bin / "Readme.txt");
}

}  // namespace
}  // namespace kestrel
