// The settings file: what its first item reads as, what the writer leaves,
// and files that cannot be read or written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/settings.h"
#include "other_user.h"
#include "tests/support/fork_flushed.h"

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

// What reading the file gives, found in a child process so that a read that
// waits for ever shows as a failure: the error text, or "read" when a first
// item came back, or nothing when no answer came within the time.
std::optional<std::string> read_outcome_within(const fs::path& path, int timeout_ms) {
    int channel[2];
    if (pipe(channel) != 0) return std::nullopt;
    const pid_t child = test::fork_flushed();
    if (child == 0) {
        close(channel[0]);
        std::string outcome;
        try {
            settings::read_first_item(path);
            outcome = "read";
        } catch (const settings::Error& e) {
            outcome = e.what();
        }
        (void)!write(channel[1], outcome.data(), outcome.size());
        _exit(0);
    }
    close(channel[1]);
    pollfd answer{channel[0], POLLIN, 0};
    std::optional<std::string> outcome;
    if (poll(&answer, 1, timeout_ms) == 1) {
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
        outcome = text;
    }
    close(channel[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return outcome;
}

constexpr int kAnswerTimeoutMs = 5000;

TEST_F(SettingsFile, OnlyARegularFileIsReadAndNothingElseCanHoldTheReaderUp) {
    const fs::path fifo = folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path socket_path = folder / "socket";
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket_path.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socket_path.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(sock, 1), 0);

    struct Case {
        std::string name;
        fs::path target;   // what the settings file is made a link to
        std::string reason;
        bool writer = false;   // someone holds the pipe open for writing, silent
    };
    const Case cases[] = {
        {"a named pipe nobody writes to", fifo, "It is a named pipe, not a regular file"},
        {"a named pipe held open by a silent writer", fifo, "It is a named pipe, not a regular file", true},
        {"a listening socket", socket_path, "It is a socket, not a regular file"},
        {"a character device", "/dev/zero", "It is a character device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        fs::create_symlink(c.target, path);
        const int writer = c.writer ? open(fifo.c_str(), O_RDWR | O_NONBLOCK) : -1;
        const std::optional<std::string> outcome = read_outcome_within(path, kAnswerTimeoutMs);
        if (writer >= 0) close(writer);
        ASSERT_TRUE(outcome) << "the reader waits";
        EXPECT_NE(outcome->find("Cannot read the settings file " + path.string()), std::string::npos) << *outcome;
        EXPECT_NE(outcome->find(c.reason), std::string::npos) << *outcome;
    }
    close(sock);
    // The pipe itself, without a link in between, is refused just the same.
    const std::optional<std::string> direct = read_outcome_within(fifo, kAnswerTimeoutMs);
    ASSERT_TRUE(direct) << "the reader waits";
    EXPECT_NE(direct->find("named pipe"), std::string::npos) << *direct;
}

TEST_F(SettingsFile, ANumberTooSmallForADoubleReadsAsZeroAndOneTooLargeAsInfinity) {
    const std::string tiny = "0." + std::string(330, '0') + "1";
    struct Case {
        std::string text;
        double number;
    };
    const Case cases[] = {
        {tiny, 0.0},
        {"-" + tiny, -0.0},
        {"+" + tiny, 0.0},
        {"000." + std::string(400, '0') + "7", 0.0},
        {"1" + std::string(400, '0'), HUGE_VAL},
        {"-1" + std::string(400, '0') + ".5", -HUGE_VAL},
        {"0001" + std::string(400, '0'), HUGE_VAL},
    };
    for (const auto& c : cases) {
        put(c.text + "\r\n");
        const settings::Item item = settings::read_first_item(path);
        ASSERT_TRUE(item.number) << c.text.substr(0, 20);
        EXPECT_EQ(*item.number, c.number) << c.text.substr(0, 20);
        EXPECT_EQ(std::signbit(*item.number), std::signbit(c.number)) << c.text.substr(0, 20);
    }
    // The smallest numbers a double holds still read as themselves.
    put("0." + std::string(322, '0') + "5\r\n");
    EXPECT_EQ(settings::read_first_item(path).number, std::strtod("5e-323", nullptr));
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

mode_t mode_of(const fs::path& p) {
    struct stat st {};
    return lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Sets the umask for one test.
struct Umask {
    explicit Umask(mode_t mask) : old(umask(mask)) {}
    ~Umask() { umask(old); }
    mode_t old;
};

TEST_F(SettingsFile, TheWriterWritesThroughALinkAndLeavesItInPlace) {
    const fs::path dotfiles = folder / "dotfiles";
    fs::create_directories(dotfiles / "deeper");
    const fs::path kept = dotfiles / "deeper" / "zelvo_scr.cnf";
    std::ofstream(kept, std::ios::binary) << "3\r\n";
    struct Case {
        std::string name;
        std::vector<std::pair<fs::path, fs::path>> links;   // link, what it names
    };
    const Case cases[] = {
        {"an absolute link", {{path, kept}}},
        {"a relative link", {{path, fs::path("..") / "dotfiles" / "deeper" / "zelvo_scr.cnf"}}},
        {"a chain of links", {{path, "../hop"}, {folder / "hop", "dotfiles/deeper/zelvo_scr.cnf"}}},
    };
    int choice = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [link, to] : c.links) {
            fs::remove(link);
            fs::create_symlink(to, link);
        }
        settings::write_choice(path, choice);
        for (const auto& [link, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(link)) << link;
            EXPECT_EQ(fs::read_symlink(link), to);
        }
        std::ifstream in(kept, std::ios::binary);
        std::stringstream kept_content;
        kept_content << in.rdbuf();
        EXPECT_EQ(kept_content.str(), std::to_string(choice) + "\r\n");
        EXPECT_TRUE(settings::read_first_item(path).equals(choice));
        // Nothing is left beside the link or beside its target.
        EXPECT_EQ(std::distance(fs::directory_iterator(kept.parent_path()), fs::directory_iterator()), 1);
        EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
        ++choice;
    }
    // A link that leads nowhere yet gets its file made where it points.
    fs::remove(kept);
    fs::remove(path);
    fs::create_symlink(kept, path);
    settings::write_choice(path, 2);
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_TRUE(settings::read_first_item(kept).equals(2));
    // A loop of links is refused, and left as it was.
    fs::remove(path);
    fs::create_symlink("loop", path);
    fs::create_symlink("zelvo_scr.cnf", path.parent_path() / "loop");
    EXPECT_THROW(settings::write_choice(path, 3), settings::Error);
    EXPECT_TRUE(fs::is_symlink(path));
}

TEST_F(SettingsFile, TheWriterKeepsTheFilesPermissionsAndANewFileFollowsTheUmask) {
    const Umask mask(022);
    // (A file its owner may not write is refused; see below.)
    for (mode_t mode : {0600, 0640, 0644, 0664, 0604}) {
        put("4\r\n");
        fs::permissions(path, static_cast<fs::perms>(mode), fs::perm_options::replace);
        settings::write_choice(path, 7);
        EXPECT_EQ(mode_of(path), mode) << std::oct << mode;
        EXPECT_EQ(content(), "7\r\n");
    }
    // Through a link, the target's bits count and the link's are left alone.
    const fs::path kept = folder / "kept.cnf";
    std::ofstream(kept) << "1\r\n";
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    fs::remove(path);
    fs::create_symlink(kept, path);
    settings::write_choice(path, 8);
    EXPECT_EQ(mode_of(kept), 0600u);
    fs::remove(path);
    for (mode_t umask_value : {022, 077, 027, 002}) {
        const Umask inner(umask_value);
        fs::remove(path);
        settings::write_choice(path, 9);
        EXPECT_EQ(mode_of(path), 0666u & ~umask_value) << "umask " << std::oct << umask_value;
    }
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

std::string text_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::size_t entries_in(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// What writing gives: the error's text, or nothing when the write succeeded.
std::optional<std::string> write_outcome(const fs::path& path, int choice) {
    try {
        settings::write_choice(path, choice);
        return std::nullopt;
    } catch (const settings::Error& e) {
        return e.what();
    }
}

// A link or a folder of another user on the way may be a trap that turns
// our write onto one of our own files: the writer follows neither, wherever
// it lies, and changes nothing. Ours and the system's are followed.
TEST_F(SettingsFile, NoLinkOrFolderOfAnotherUserIsFollowed) {
    const fs::path shared = folder / "shared";
    const fs::path ours = folder / "ours.cnf";   // what a trap would overwrite
    const fs::path elsewhere = folder / "elsewhere";
    const fs::path link = shared / "x";
    enum class Refused { No, AtTheLink, AtTheFolder };
    struct Case {
        std::string name;
        mode_t folder_mode;
        bool folder_of_other;
        bool link_of_other;
        bool link_to_folder;   // the link is a folder on the way, not the file
        Refused refused;
    };
    const Case cases[] = {
        {"our own link", 01777, false, false, false, Refused::No},
        {"our own link to a folder", 01777, false, false, true, Refused::No},
        {"another user's link", 01777, false, true, false, Refused::AtTheLink},
        {"another user's link to a folder", 01777, false, true, true, Refused::AtTheLink},
        {"the folder owner's link", 01777, true, true, false, Refused::AtTheFolder},
        {"our link in another user's folder", 01777, true, false, false, Refused::AtTheFolder},
        {"our link in another user's private folder", 0700, true, false, false, Refused::AtTheFolder},
        {"another user's link in a folder without the sticky bit", 0777, false, true, false, Refused::AtTheLink},
        {"another user's link in a sticky folder only its owner writes to", 01755, false, true, false,
         Refused::AtTheLink},
    };
    int checked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Planting as another user takes root; CI runs as root.
        if ((c.folder_of_other || c.link_of_other) && !test::can_become_other_user()) continue;
        fs::remove_all(shared);
        fs::remove_all(elsewhere);
        fs::remove(path);
        fs::create_directories(shared);
        fs::create_directories(elsewhere);
        fs::permissions(shared, static_cast<fs::perms>(c.folder_mode), fs::perm_options::replace);
        if (c.folder_of_other) {
            ASSERT_EQ(chown(shared.c_str(), test::kOtherUser, test::kOtherGroup), 0);
        }
        std::ofstream(ours, std::ios::binary) << "3\r\n";
        std::ofstream(elsewhere / "zelvo_scr.cnf", std::ios::binary) << "3\r\n";
        const fs::path written = c.link_to_folder ? elsewhere / "zelvo_scr.cnf" : ours;
        fs::create_symlink(c.link_to_folder ? elsewhere : ours, link);
        if (c.link_of_other) {
            ASSERT_EQ(lchown(link.c_str(), test::kOtherUser, test::kOtherGroup), 0);
        }
        fs::create_symlink(c.link_to_folder ? link / "zelvo_scr.cnf" : link, path);

        const std::optional<std::string> error = write_outcome(path, 7);
        if (c.refused == Refused::No) {
            EXPECT_FALSE(error) << *error;
            EXPECT_EQ(text_of(written), "7\r\n");
        } else {
            ASSERT_TRUE(error);
            const fs::path at = c.refused == Refused::AtTheLink ? link : shared;
            const std::string why = c.refused == Refused::AtTheLink ? "link" : "folder";
            EXPECT_EQ(*error, "Cannot write the settings file " + path.string() + " (at " + at.string() +
                                  "): It is another user's " + why + ", so it is not followed");
            EXPECT_EQ(text_of(written), "3\r\n");
        }
        EXPECT_TRUE(fs::is_symlink(path));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(entries_in(written.parent_path()), c.link_to_folder ? 1u : 4u);   // nothing left beside
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

// The settings folder is to be made in a folder where anyone may make things
// (as /tmp), and another user makes it first, with whatever in it: a link to
// a file of ours, a link to a folder of ours, or nothing, for our file to be
// made where they can replace it. The write is refused at their folder, and
// our files stay as they were.
TEST_F(SettingsFile, AFolderAnotherUserMadeFirstInAFolderOpenToAllIsNotWrittenThrough) {
    if (!test::can_become_other_user()) GTEST_SKIP() << "needs root, to act as another user";
    const fs::path sticky = folder / "sticky";
    const fs::path theirs = sticky / "config";
    const fs::path target = theirs / "zelvo_scr.cnf";
    const fs::path ours = folder / "ours.cnf";
    const fs::path our_folder = folder / "our-folder";
    fs::permissions(folder, fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::replace);
    struct Case {
        std::string name;
        fs::path link_to;   // empty: no link
        fs::path untouched;
    };
    const Case cases[] = {
        {"a link to a file of ours", ours, ours},
        {"a link to a folder of ours", our_folder, our_folder / "zelvo_scr.cnf"},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(sticky);
        fs::remove_all(our_folder);
        fs::create_directories(sticky);
        fs::create_directories(our_folder);
        fs::permissions(sticky, static_cast<fs::perms>(01777), fs::perm_options::replace);
        std::ofstream(ours, std::ios::binary) << "3\r\n";
        std::ofstream(our_folder / "zelvo_scr.cnf", std::ios::binary) << "3\r\n";
        const test::OtherUserProcess other([&]() -> std::string {
            if (mkdir(theirs.c_str(), 0777) != 0) return "mkdir: " + std::string(std::strerror(errno));
            if (!c.link_to.empty() && symlink(c.link_to.c_str(), target.c_str()) != 0)
                return "symlink: " + std::string(std::strerror(errno));
            return "made";
        });
        ASSERT_EQ(other.answer(), "made");
        const fs::path path_inside = c.link_to == our_folder ? target / "zelvo_scr.cnf" : target;
        const std::optional<std::string> error = write_outcome(path_inside, 7);
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, "Cannot write the settings file " + path_inside.string() + " (at " + theirs.string() +
                              "): It is another user's folder, so it is not followed");
        if (!c.untouched.empty()) {
            EXPECT_EQ(text_of(c.untouched), "3\r\n");
            EXPECT_EQ(entries_in(c.untouched.parent_path()), c.link_to == ours ? 4u : 1u);
        }
        EXPECT_EQ(entries_in(theirs), c.link_to.empty() ? 0u : 1u);
    }
}

// Runs a write as a user whom the permission bits hold back: ourselves, or,
// as root (who may write anything), the other user in a child process. The
// files named must then be the other user's.
std::optional<std::string> write_outcome_as_a_user(const fs::path& path, int choice) {
    if (!test::can_become_other_user()) return write_outcome(path, choice);
    const test::OtherUserProcess other([&] { return write_outcome(path, choice).value_or(""); });
    return other.answer().empty() ? std::nullopt : std::optional<std::string>(other.answer());
}

// The rename would replace it, as the folder is ours to write to; the mode
// says the user wants the file kept as it is.
TEST_F(SettingsFile, AFileItsOwnerMayNotWriteIsLeftAsItIsAndTheMessageNamesWhereItIs) {
    const fs::path kept = folder / "dotfiles" / "zelvo_scr.cnf";
    fs::create_directories(kept.parent_path());
    struct Case {
        std::string name;
        fs::path file;   // the read-only file
        std::string place;   // how the message names where
    };
    const Case cases[] = {
        {"the file itself", path, ""},
        {"the file a link leads to", kept, " (at " + kept.string() + ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        fs::remove(kept);
        std::ofstream(c.file, std::ios::binary) << "4\r\n";
        if (c.file != path) fs::create_symlink(c.file, path);
        fs::permissions(c.file, fs::perms::owner_read, fs::perm_options::replace);
        if (geteuid() == 0) {
            // The other user must reach the files and own them and their folders.
            fs::permissions(folder, fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::replace);
            for (const fs::path& p : {path.parent_path(), path, kept.parent_path(), kept})
                if (fs::exists(fs::symlink_status(p))) {
                    ASSERT_EQ(lchown(p.c_str(), test::kOtherUser, test::kOtherGroup), 0) << p;
                }
        }
        const std::optional<std::string> error = write_outcome_as_a_user(path, 6);
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, "Cannot write the settings file " + path.string() + c.place + ": " + std::strerror(EACCES));
        EXPECT_EQ(text_of(c.file), "4\r\n");
        EXPECT_EQ(mode_of(c.file), 0400u);
        EXPECT_EQ(entries_in(c.file.parent_path()), 1u);
    }
    // The same file, once its owner may write it again, is written.
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    EXPECT_EQ(write_outcome_as_a_user(path, 6), std::nullopt);
    EXPECT_EQ(text_of(kept), "6\r\n");
}

// The modes the writer leaves on the way to a settings file in a home
// folder: "HOME .config FILE" in octal, or the error's text.
std::string modes_after_writing_in(const fs::path& home, mode_t mask) {
    const Umask set(mask);
    const fs::path file = home / ".config" / "zelvo_scr.cnf";
    if (const std::optional<std::string> error = write_outcome(file, 4)) return *error;
    std::ostringstream modes;
    modes << std::oct << mode_of(home) << ' ' << mode_of(home / ".config") << ' ' << mode_of(file);
    return modes.str();
}

// Anyone else who may enter a folder the writer made could change the
// choice, put a named pipe in the file's place or plant files there: every
// folder it makes is the user's alone, whatever the umask, while the file
// follows the umask like any program's. A umask that takes the owner's own
// bits must not leave a folder its owner cannot enter either, which only a
// user other than root notices. Folders that exist keep their modes.
TEST_F(SettingsFile, FoldersTheWriterMakesAreTheUsersAloneWhateverTheUmask) {
    struct Case {
        mode_t mask;
        std::optional<mode_t> home;     // the home folder's mode, when it exists
        std::optional<mode_t> config;   // .config's, when it exists
    };
    const Case cases[] = {
        {000, {}, {}},     {002, {}, {}},       {022, {}, {}},       {077, {}, {}},
        {0700, {}, {}},    {0777, {}, {}},      {0277, {}, {}},      {000, 0751, {}},
        {000, 0751, 0775}, {0777, 0755, {}},
    };
    const bool as_other = test::can_become_other_user();
    if (as_other) fs::permissions(folder, fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::replace);
    int n = 0;
    for (const auto& c : cases) {
        for (const bool other : {false, true}) {
            if (other && !as_other) continue;
            std::ostringstream name;
            name << "umask " << std::oct << c.mask << (c.home ? ", home exists" : "")
                 << (c.config ? ", .config exists" : "") << (other ? ", as another user" : "");
            SCOPED_TRACE(name.str());
            const fs::path base = folder / ("base-" + std::to_string(n++));
            const fs::path home = base / "home";
            fs::create_directories(base);
            for (const auto& [dir, mode] : {std::pair{home, c.home}, std::pair{home / ".config", c.config}}) {
                if (!mode) continue;
                fs::create_directory(dir);
                fs::permissions(dir, static_cast<fs::perms>(*mode), fs::perm_options::replace);
            }
            std::string modes;
            if (other) {
                for (const auto& entry : fs::recursive_directory_iterator(base))
                    ASSERT_EQ(lchown(entry.path().c_str(), test::kOtherUser, test::kOtherGroup), 0);
                ASSERT_EQ(lchown(base.c_str(), test::kOtherUser, test::kOtherGroup), 0);
                const test::OtherUserProcess writer([&] { return modes_after_writing_in(home, c.mask); });
                modes = writer.answer();
            } else {
                modes = modes_after_writing_in(home, c.mask);
            }
            std::ostringstream expected;
            expected << std::oct << c.home.value_or(0700) << ' ' << c.config.value_or(0700) << ' '
                     << (0666 & ~c.mask);
            EXPECT_EQ(modes, expected.str());
        }
    }
}

// Under a file-size limit (the launcher's `ulimit -f`) the write fails like
// any other, provided the limit's signal is ignored as the program does at
// start: the old file stays, and nothing is left beside it.
TEST_F(SettingsFile, AWritePastTheFileSizeLimitFailsAndLeavesTheOldFile) {
    put("3\r\n");
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = test::fork_flushed();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 0;
        std::string outcome = "(cannot set the limit)";
        if (setrlimit(RLIMIT_FSIZE, &limit) == 0) outcome = write_outcome(path, 7).value_or("(written)");
        (void)!write(channel[1], outcome.data(), outcome.size());
        _exit(0);
    }
    close(channel[1]);
    std::string outcome;
    char buffer[512];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        outcome.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(outcome, "Cannot write the settings file " + path.string() + ": " + std::strerror(EFBIG));
    EXPECT_EQ(content(), "3\r\n");
    EXPECT_EQ(entries_in(path.parent_path()), 1u);
}

// Sets or clears environment variables for one test and restores them after.
class Environment {
public:
    ~Environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
    }
    void set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SettingsPath, LiesInTheHomeFoldersConfig) {
    Environment env;
    env.set("XDG_CONFIG_HOME", std::nullopt);
    env.set("HOME", "/tmp/zelvo-home");
    EXPECT_EQ(settings::default_path(), fs::path("/tmp/zelvo-home/.config/zelvo_scr.cnf"));
    env.set("HOME", std::nullopt);
    const fs::path from_the_password_database = settings::default_path();
    EXPECT_EQ(from_the_password_database.filename(), "zelvo_scr.cnf");
    EXPECT_TRUE(from_the_password_database.is_absolute());
    // A HOME that is not an absolute path counts as none.
    for (const char* home : {"", "relative/home", "./home", "~"}) {
        env.set("HOME", home);
        EXPECT_EQ(settings::default_path(), from_the_password_database) << "HOME=" << home;
    }
}

TEST(SettingsPath, FollowsAnAbsoluteXdgConfigHomeAndIgnoresAnyOther) {
    Environment env;
    env.set("HOME", "/tmp/zelvo-home");
    const std::pair<std::optional<std::string>, fs::path> cases[] = {
        {"/tmp/zelvo-config", "/tmp/zelvo-config/zelvo_scr.cnf"},
        {"/", "/zelvo_scr.cnf"},
        {"relative/config", "/tmp/zelvo-home/.config/zelvo_scr.cnf"},
        {"./config", "/tmp/zelvo-home/.config/zelvo_scr.cnf"},
        {"", "/tmp/zelvo-home/.config/zelvo_scr.cnf"},
        {std::nullopt, "/tmp/zelvo-home/.config/zelvo_scr.cnf"},
    };
    for (const auto& [config_home, expected] : cases) {
        env.set("XDG_CONFIG_HOME", config_home);
        EXPECT_EQ(settings::default_path(), expected) << config_home.value_or("(unset)");
    }
}

}  // namespace
}  // namespace zelvo
