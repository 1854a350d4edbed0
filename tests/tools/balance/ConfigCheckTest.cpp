/*
 * Drives the configuration checker as a command, passing argument lists to config_check::run and
 * comparing the exit code and the text in two string streams. The code is 0 when the documents are
 * accepted, 1 when one is refused and 2 for wrong usage or a file that cannot be read. Most
 * refused documents are the shipped ones with a few edits, so the expected messages are known
 * exactly. The fixture gives each test its own folder and empties both streams before each run, so
 * an assertion sees the latest run only.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tools/config-check/ConfigCheck.h"

namespace {

// Defined before the two paths built from it, since globals in one source file are initialised in
// order.
const std::string kJsonDir = std::string(LH_SOURCE_ASSETS_DIR) + "/server/LanternHill/json/";
const std::string kGameDocument = kJsonDir + "dev_init_test.json";
const std::string kAdDocument = kJsonDir + "ad_manage_Android.json";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, with no failure recorded here.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string toJson(const rapidjson::Document& doc) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetString();
}

// The shipped document with one change.
std::string shippedWith(const std::string& path, const std::function<void(rapidjson::Document&)>& change) {
    rapidjson::Document doc;
    // Parse copies the strings it keeps, so the temporary text may vanish after this statement.
    doc.Parse(readText(path).c_str());
    // The callbacks index members directly, and RapidJSON asserts when one is absent. A shipped
    // document that loses such a member therefore breaks these tests before the checker runs.
    change(doc);
    return toJson(doc);
}

class ConfigCheckCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "lh-config-check-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer itself, so it needs a writable string,
        // and the folder's name is known only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string writeDocument(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Emptying the streams matters for the searches: a message left by an earlier run in the same
    // test would otherwise satisfy them.
    int run(const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return config_check::run(args, out_, err_);
    }

    std::string dir_;
    std::ostringstream out_, err_;
};

TEST_F(ConfigCheckCommand, AcceptsTheShippedDocuments) {
    // No kind is passed, yet each document must be reported under its own.
    EXPECT_EQ(run({"check", kGameDocument, kAdDocument}), 0) << out_.str() << err_.str();
    EXPECT_NE(out_.str().find("dev_init_test.json: OK (game configuration)"), std::string::npos);
    EXPECT_NE(out_.str().find("ad_manage_Android.json: OK (ad configuration)"), std::string::npos);
}

TEST_F(ConfigCheckCommand, NamesTheKeyPathAndWhatWasExpected) {
    using rapidjson::Pointer;
    struct Case {
        const char* name;
        std::function<void(rapidjson::Document&)> change;
        const char* message;
    };
    // Messages give the place as quoted member names joined by dots, with array positions in
    // brackets counted from 0. A shop's type counts from 1, so the shop at index 2 must have type
    // 3 and setting 5 is refused.
    const Case cases[] = {
        {"missing stock field",
         [](rapidjson::Document& d) { d["shopInfos"][3]["stock2"].RemoveMember("orderTime"); },
         "\"shopInfos\"[3].\"stock2\".\"orderTime\": expected a member (missing)"},
        {"floor price as text",
         [](rapidjson::Document& d) { Pointer("/buildingAddFloorPrice/57").Set(d, "cheap"); },
         "\"buildingAddFloorPrice\".\"57\": expected a number"},
        {"shop out of order", [](rapidjson::Document& d) { d["shopInfos"][2]["type"].SetInt(5); },
         "\"shopInfos\"[2].\"type\": expected 3 (its position + 1)"},
        {"zero seconds per ticket",
         [](rapidjson::Document& d) { d["shopInfos"][9]["timePerTicket"].SetInt(0); },
         "\"shopInfos\"[9].\"timePerTicket\": expected a number > 0"},
        {"login bonus day missing",
         [](rapidjson::Document& d) { d["giveTickets"][0]["loginBonus"].RemoveMember("5"); },
         "\"giveTickets\"[0].\"loginBonus\".\"5\": expected a member (missing)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file name is reused, and each case starts again from the unchanged shipped
        // document, so one case's edit does not reach the next.
        const std::string file = writeDocument("broken.json", shippedWith(kGameDocument, c.change));
        EXPECT_EQ(run({"check", file}), 1);
        EXPECT_NE(out_.str().find(c.message), std::string::npos) << out_.str();
        EXPECT_NE(out_.str().find("refused (game configuration"), std::string::npos) << out_.str();
    }
}

TEST_F(ConfigCheckCommand, ListsEveryProblemOfADocumentOnePerLine) {
    const std::string file =
        writeDocument("broken.json", shippedWith(kGameDocument, [](rapidjson::Document& d) {
                          d.RemoveMember("defaultMoney");
                          // The whole object is gone, which must count as one problem and not as
                          // one for each member inside it.
                          d["shopInfos"][3].RemoveMember("stock2");
                          d["shopInfos"][9]["timePerTicket"].SetInt(0);
                          rapidjson::Pointer("/lobby/0/feverTime").Set(d, 2.5);
                      }));
    EXPECT_EQ(run({"check", file}), 1);
    // Comparing the complete text also fixes the order and rules out extra lines. The order is not
    // that of the edits: "lobby" is changed last but reported second.
    const std::string expected = file + ": \"defaultMoney\": expected a member (missing)\n" + file +
                                 ": \"lobby\"[0].\"feverTime\": expected an integer\n" + file +
                                 ": \"shopInfos\"[3].\"stock2\": expected a member (missing)\n" + file +
                                 ": \"shopInfos\"[9].\"timePerTicket\": expected a number > 0\n" + file +
                                 ": refused (game configuration, 4 problems)\n";
    EXPECT_EQ(out_.str(), expected);
}

TEST_F(ConfigCheckCommand, SyntaxErrorsGiveTheirBytePosition) {
    // Line 3 lacks the comma after its value; the parser notices at the next key.
    const std::string text = "{\n  \"a\": 1,\n  \"b\": 2\n  \"c\": 3\n}\n";
    const size_t offset = text.find("\"c\"");
    for (const char* kind : {"--game", "--ad"}) {
        SCOPED_TRACE(kind);
        const std::string file = writeDocument("cut.json", text);
        EXPECT_EQ(run({"check", kind, file}), 1);
        EXPECT_NE(out_.str().find("document: expected valid JSON ("), std::string::npos) << out_.str();
        EXPECT_NE(out_.str().find("; byte " + std::to_string(offset) + ", line 4, column 3)"),
                  std::string::npos)
            << out_.str();
        EXPECT_NE(out_.str().find("1 problem)"), std::string::npos) << out_.str();
    }
    // The first 500 bytes end inside the document. No kind is passed this time, and no position is
    // checked because it depends on the shipped text.
    const std::string cut = writeDocument("cut.json", readText(kGameDocument).substr(0, 500));
    EXPECT_EQ(run({"check", cut}), 1);
    EXPECT_NE(out_.str().find("document: expected valid JSON ("), std::string::npos) << out_.str();
}

TEST_F(ConfigCheckCommand, ListsEveryProblemOfAnAdDocument) {
    // Four different mistakes: a missing member, a number below zero, a number written as text and
    // an array in place of an object.
    const std::string file = writeDocument("ad.json", shippedWith(kAdDocument, [](rapidjson::Document& d) {
                                               d.RemoveMember("app_ver");
                                               d["wall"]["mtburn"].SetInt(-1);
                                               d["Movie"]["unity"].SetString("2");
                                               d["Banner"].SetArray();
                                           }));
    EXPECT_EQ(run({"check", "--ad", file}), 1);
    for (const char* line : {"\"app_ver\": expected a member (missing)",
                             "\"wall\".\"mtburn\": expected a non-negative 32-bit integer",
                             "\"Movie\".\"unity\": expected a non-negative 32-bit integer",
                             "\"Banner\": expected an object", "refused (ad configuration, 4 problems)"}) {
        // Each message must be a whole line starting with the file's path, but unlike in the game
        // document's test the order is left open.
        EXPECT_NE(out_.str().find(file + ": " + line + "\n"), std::string::npos) << line << "\n"
                                                                                 << out_.str();
    }
}

TEST_F(ConfigCheckCommand, OneRefusedFileFailsTheRunButEveryFileIsChecked) {
    // Valid JSON with no members, so it is refused for its content. It comes first, so the OK line
    // of the second file proves that the run went on.
    const std::string broken = writeDocument("broken.json", "{}");
    EXPECT_EQ(run({"check", broken, kGameDocument}), 1);
    EXPECT_NE(out_.str().find("dev_init_test.json: OK"), std::string::npos) << out_.str();
}

TEST_F(ConfigCheckCommand, UsageAndFileErrorsExitWithTwo) {
    // No command, no file, an unknown command, an unknown option and a missing file all end with
    // 2, apart from the 1 of a refused document.
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({"check"}), 2);
    EXPECT_EQ(run({"verify", kGameDocument}), 2);
    EXPECT_EQ(run({"check", "--strict", kGameDocument}), 2);
    EXPECT_EQ(run({"check", dir_ + "/no-such-file.json"}), 2);
    EXPECT_NE(err_.str().find("cannot read"), std::string::npos);
    // A folder is not an empty document, and a device without end is not read for ever.
    EXPECT_EQ(run({"check", dir_}), 2);
    EXPECT_NE(err_.str().find("is a directory"), std::string::npos) << err_.str();
    // The device never reports an end, so the run can return only because reading stops at the
    // size limit.
    EXPECT_EQ(run({"check", "/dev/zero"}), 2);
    EXPECT_NE(err_.str().find("larger than 16 MB"), std::string::npos) << err_.str();
    // Nesting that would exhaust a recursive parser is an ordinary refusal.
    EXPECT_EQ(run({"check", writeDocument("deep.json", std::string(200 * 1024, '['))}), 1);
    EXPECT_NE(out_.str().find("nested deeper than 64 levels"), std::string::npos) << out_.str();
}

}  // namespace
