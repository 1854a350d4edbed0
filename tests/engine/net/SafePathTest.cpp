/*
 * Builds a small folder tree with links that lead out of it, then checks which request paths
 * resolve to a file, which are forbidden and which are not found.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/SafePath.h"

using content_server::PathCheck;
using content_server::resolveUnderRoot;
namespace fs = std::filesystem;

TEST(SafePathTest, OnlyRegularFilesUnderTheRootResolve) {
    const fs::path base = fs::path(::testing::TempDir()) / "safe_path";
    // Clears what an earlier run left, since creating a link that already exists would throw.
    fs::remove_all(base);
    fs::create_directories(base / "root" / "LanternHill" / "json");
    std::ofstream(base / "root" / "LanternHill" / "json" / "a.json") << "{}";
    std::ofstream(base / "secret.txt") << "x";
    // Both links have harmless names inside the root, so only following them shows that they lead
    // outside.
    fs::create_symlink(base / "secret.txt", base / "root" / "leak.txt");
    fs::create_directory_symlink(base, base / "root" / "up");
    // The temp folder may itself be reached through a link. The canonical form makes the root
    // comparable with resolved files.
    const fs::path root = fs::canonical(base / "root");

    struct Case {
        const char* path;
        PathCheck expected;
    };
    // Repeated slashes collapse, but a "." or ".." segment is refused outright, even in
    // "/LanternHill/./json/a.json", which would stay inside.
    const Case cases[] = {
        {"/LanternHill/json/a.json", PathCheck::Ok},
        {"//LanternHill//json/a.json", PathCheck::Ok},
        {"/../secret.txt", PathCheck::Forbidden},
        {"/LanternHill/../../secret.txt", PathCheck::Forbidden},
        {"/LanternHill/./json/a.json", PathCheck::Forbidden},
        {"/LanternHill\\..\\..\\secret.txt", PathCheck::Forbidden},
        {"relative/a.json", PathCheck::Forbidden},
        {"/leak.txt", PathCheck::Forbidden},  // a link pointing out of the root
        {"/up/secret.txt", PathCheck::Forbidden},
        {"/LanternHill/json/missing.json", PathCheck::NotFound},
        {"/LanternHill/json", PathCheck::NotFound},  // a folder
        {"/", PathCheck::NotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto resolved = resolveUnderRoot(root, c.path);
        EXPECT_EQ(resolved.check, c.expected);
        if (c.expected == PathCheck::Ok) {
            EXPECT_EQ(resolved.file, root / "LanternHill" / "json" / "a.json");
        }
    }
    // The explicit length of 26 is the 24 characters of the valid path, a NUL and "x". Without it
    // the view would end at the NUL and name the valid file.
    EXPECT_EQ(resolveUnderRoot(root, std::string_view("/LanternHill/json/a.json\0x", 26)).check,
              PathCheck::Forbidden);
}
