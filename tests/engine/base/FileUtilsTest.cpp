/*
 * Checks how the process-wide FileUtils turns names into paths and how it reads, replaces and
 * removes files. The fixture builds two resource roots and an extra folder in a temporary
 * directory, each with its own icon.png, so the returned path shows which place won. Because the
 * instance is shared, the roots and search paths in force beforehand are saved first and put back
 * afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/base/FileUtils.h"
#include "tests/engine/base/TestSupport.h"

namespace {

using engine::FileUtils;
using testing_support::LogCapture;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = {files.getResourceRoots(), files.getSearchPaths(), files.getWritablePath()};
        std::filesystem::create_directories(dir.file("src/artwork"));
        std::filesystem::create_directories(dir.file("gen/artwork"));
        std::filesystem::create_directories(dir.file("extra"));
        writeFile(dir.file("src/artwork/icon.png"), "src icon");
        writeFile(dir.file("gen/artwork/icon.png"), "gen icon");
        writeFile(dir.file("gen/artwork/only_gen.png"), "gen only");
        writeFile(dir.file("src/top.json"), "top");
        writeFile(dir.file("extra/icon.png"), "extra icon");
        // Order counts: a name present under both roots is taken from src.
        files.setResourceRoots({dir.file("src"), dir.file("gen")});
        files.setSearchPaths({});
    }
    void TearDown() override {
        files.setResourceRoots(saved_.roots);
        files.setSearchPaths(saved_.search);
    }

    FileUtils& files = FileUtils::getInstance();
    TempDir dir;
    struct {
        std::vector<std::string> roots, search;
        std::string writable;
    } saved_;
};

TEST_F(FileUtilsTest, LookupOrderIsSearchPathsThenRoots) {
    // One relative search path, which is tried under each root, and one absolute path, which
    // stands by itself. The icon exists under all three, while only_gen.png is missing from src
    // and so falls through to gen under the same search path.
    files.setSearchPaths({"artwork", dir.file("extra")});
    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {
        // The first search path wins, tried against each root in order.
        {"icon.png", dir.file("src/artwork/icon.png")},
        {"only_gen.png", dir.file("gen/artwork/only_gen.png")},
        // Plain root lookup after every search path.
        {"top.json", dir.file("src/top.json")},
        {"artwork/only_gen.png", dir.file("gen/artwork/only_gen.png")},
        {"missing.png", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(files.fullPathForFilename(c.name), c.expected) << c.name;

    // The folder is already last in the list; putting it in front as well makes its icon win over
    // the one in artwork.
    files.addSearchPath(dir.file("extra"), /*front=*/true);
    EXPECT_EQ(files.fullPathForFilename("icon.png"), dir.file("extra/icon.png"));

    // An absolute name is not searched for: it comes back unchanged if the file exists and empty
    // if not.
    EXPECT_EQ(files.fullPathForFilename(dir.file("extra/icon.png")), dir.file("extra/icon.png"));
    EXPECT_EQ(files.fullPathForFilename(dir.file("extra/nope.png")), "");
    EXPECT_EQ(files.getStringFromFile("top.json"), "top");
    EXPECT_FALSE(files.getStringFromFile("missing.png").has_value());
    EXPECT_TRUE(files.isFileExist("top.json"));
    EXPECT_FALSE(files.isFileExist(dir.file("src/nope")));
}

TEST_F(FileUtilsTest, NamesThatClimbOutOfTheResourceFoldersAreRefused) {
    LogCapture capture;
    files.setSearchPaths({"artwork"});
    // Seen from the src root, both names lead to extra/icon.png, which does exist, so an empty
    // answer means refusal and not a failed search.
    EXPECT_EQ(files.fullPathForFilename("../extra/icon.png"), "");
    EXPECT_EQ(files.fullPathForFilename("artwork/../../extra/icon.png"), "");
    // One log line for each refused name.
    EXPECT_EQ(capture.lines.size(), 2u);
    // Dots inside a name are fine.
    writeFile(dir.file("src/a..b.txt"), "dots");
    EXPECT_EQ(files.fullPathForFilename("a..b.txt"), dir.file("src/a..b.txt"));
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    std::string target = dir.file("buildingFile1.bin");
    // The length is given because the data contains a zero byte, at which a plain C string would
    // end.
    std::string binary("\x01\x00\x02\xff", 4);
    ASSERT_TRUE(files.writeFileAtomically(target, binary.data(), binary.size()));
    EXPECT_EQ(files.readBytes(target), std::vector<uint8_t>({1, 0, 2, 255}));
    ::chmod(target.c_str(), 0600);

    ASSERT_TRUE(files.writeFileAtomically(target, std::string_view("second")));
    EXPECT_EQ(files.readText(target), "second");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // a replacement keeps the file's permissions

    ASSERT_TRUE(files.writeFileAtomically(target, std::string_view()));
    // The file exists with no content, so the read gives an empty string and not a missing value.
    EXPECT_EQ(files.readText(target), "");

    int entries = 0;
    // Looks at the top level only, which is where a temporary left beside the target would show
    // up.
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 4);  // src, gen, extra and the target: no temporaries
}

TEST_F(FileUtilsTest, FailuresReturnFalseAndLog) {
    LogCapture capture;
    // The parent folders do not exist, and writing does not create them.
    EXPECT_FALSE(files.writeFileAtomically(dir.file("no/such/dir/file"), std::string_view("x")));
    EXPECT_FALSE(files.writeFileAtomically("", std::string_view("x")));
    EXPECT_FALSE(files.readText(dir.file("nope")).has_value());
    EXPECT_FALSE(files.readBytes(dir.file("nope")).has_value());
    EXPECT_FALSE(files.removeFile(dir.file("nope")));
    EXPECT_EQ(capture.lines.size(), 2u);  // the two failed writes; a missing file is no news

    writeFile(dir.file("gone"), "x");
    EXPECT_TRUE(files.removeFile(dir.file("gone")));
    EXPECT_FALSE(files.isFileExist(dir.file("gone")));
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsWithSlash) {
    std::string previous = files.getWritablePath();
    // Given without a trailing slash and with two folder levels missing; both must be created.
    files.setWritablePath(dir.file("save/slot"));
    EXPECT_EQ(files.getWritablePath(), dir.file("save/slot/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("save/slot")));
    // TearDown puts back only the roots and search paths, so this test restores the writable path
    // itself.
    files.setWritablePath(previous);
}

}  // namespace
