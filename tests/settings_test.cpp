// The settings file: what its first item reads as, what the writer leaves,
// and files that cannot be read or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "engine/settings.h"

namespace zelvo {
namespace {

namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zelvo-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = folder / ".config" / "zelvo_scr.cnf";
        fs::create_directories(path.parent_path());
    }
    void TearDown() override { fs::remove_all(folder); }
    void put(const std::string& content) { std::ofstream(path, std::ios::binary) << content; }
    std::string content() {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path folder;
    fs::path path;
};

TEST_F(SettingsFile, TheFirstItemReadsAsANumberOrAsText) {
    struct Case {
        std::string content;
        std::optional<double> number;   // none: text
        std::string text;
    };
    const Case cases[] = {
        {"3\r\n", 3, "3"},
        {" 3\r\n", 3, "3"},
        {"  3  \r\n", 3, "3"},
        {"\t7\t\r\n", 7, "7"},
        {"5\r\n7\r\n", 5, "5"},
        {"5,7\r\n", 5, "5"},
        {"10", 10, "10"},
        {"-3\r\n", -3, "-3"},
        {"+4\r\n", 4, "+4"},
        {"2.5\r\n", 2.5, "2.5"},
        {"5.0\r\n", 5, "5.0"},
        {"abc\r\n", std::nullopt, "abc"},
        {"3 4\r\n", std::nullopt, "3 4"},
        {"5x\r\n", std::nullopt, "5x"},
        {"-\r\n", std::nullopt, "-"},
        {".\r\n", std::nullopt, "."},
        {std::string("\x00\xff\x01\x7f", 4), std::nullopt, std::string("\x00\xff\x01\x7f", 4)},
        // An empty or blank first item stands for "All".
        {"\r\n", 5, ""},
        {"", 5, ""},
        {"   \r\n7\r\n", 5, ""},
        {",3\r\n", 5, ""},
    };
    for (const auto& c : cases) {
        put(c.content);
        const settings::Item item = settings::read_first_item(path);
        EXPECT_EQ(item.number, c.number) << '"' << c.content << '"';
        EXPECT_EQ(item.text, c.text) << '"' << c.content << '"';
    }
}

TEST_F(SettingsFile, AMissingFileStandsForAll) {
    const settings::Item item = settings::read_first_item(path);
    EXPECT_TRUE(item.equals(5));
}

TEST_F(SettingsFile, HugeFilesReadOnlyTheirFirstItem) {
    put("4\r\n" + std::string(1 << 20, 'x'));
    EXPECT_TRUE(settings::read_first_item(path).equals(4));
    // A megabyte of digits on one line is a number, far above 10.
    put(std::string(1 << 20, '9'));
    const settings::Item item = settings::read_first_item(path);
    ASSERT_TRUE(item.number);
    EXPECT_GT(*item.number, 10);
}

TEST_F(SettingsFile, AFileThatCannotBeReadNamesThePathAndTheReason) {
    fs::create_directories(path);   // a folder where the file should be
    try {
        settings::read_first_item(path);
        FAIL() << "no error";
    } catch (const settings::Error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(path.string()), std::string::npos) << what;
        EXPECT_NE(what.find("Is a directory"), std::string::npos) << what;
    }
}

TEST_F(SettingsFile, TheWriterLeavesTheNumberAndALineEnd) {
    put("7\r\n9\r\n");
    for (int choice : {6, 10, 1, -3}) {
        settings::write_choice(path, choice);
        EXPECT_EQ(content(), std::to_string(choice) + "\r\n");
        EXPECT_TRUE(settings::read_first_item(path).equals(choice));
    }
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(SettingsFile, TheWriterMakesTheFolderItNeeds) {
    fs::remove_all(path.parent_path());
    settings::write_choice(path, 8);
    EXPECT_EQ(content(), "8\r\n");
}

TEST_F(SettingsFile, AFailedWriteLeavesTheOldFileAndSaysWhy) {
    fs::create_directories(path);   // a folder where the file should be
    fs::path inside = path / "keep";
    std::ofstream(inside) << "x";
    EXPECT_THROW(settings::write_choice(path, 3), settings::Error);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(fs::exists(inside));
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

TEST(SettingsPath, LiesInTheHomeFoldersConfig) {
    const char* old = std::getenv("HOME");
    const std::string saved = old ? old : "";
    setenv("HOME", "/tmp/zelvo-home", 1);
    EXPECT_EQ(settings::default_path(), fs::path("/tmp/zelvo-home/.config/zelvo_scr.cnf"));
    unsetenv("HOME");
    EXPECT_EQ(settings::default_path().filename(), "zelvo_scr.cnf");   // from the password database
    EXPECT_TRUE(settings::default_path().is_absolute());
    if (old) setenv("HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace zelvo
