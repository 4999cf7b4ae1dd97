// One saver per user: the lock, where it lives, and what others may put there.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "desktop/descriptor_keeper.h"
#include "desktop/single_instance.h"

namespace zelvo {
namespace {

namespace fs = std::filesystem;

// A user id that is not ours, for files that root plants as someone else.
constexpr uid_t kOtherUser = 65534;

// A fresh shared place and home folder for one test; environment variables
// set in a test are restored after it.
class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zelvo-lock-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        places = {folder / "shared", folder / "home"};
        fs::create_directories(places.shared);
        fs::create_directories(places.home);
        own_place = places.shared / ("zelvo3-" + std::to_string(getuid()));
        home_lock = home_lock_path(places);
    }
    void TearDown() override {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
        fs::remove_all(folder);
    }
    void set_env(const std::string& name, const std::optional<fs::path>& value) {
        const char* old = std::getenv(name.c_str());
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

    fs::path folder;
    LockPlaces places;
    fs::path own_place;   // the user's folder in the shared place
    fs::path home_lock;   // the lock that decides while the home folder offers a place
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

mode_t mode_of(const fs::path& p) {
    struct stat st {};
    return lstat(p.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST_F(SingleInstance, OnlyOneHolderAtATimeAndTheLockIsFreeAgainAfterwards) {
    {
        InstanceLock first(places);
        ASSERT_TRUE(first.take());
        EXPECT_EQ(first.path(), home_lock);
        EXPECT_EQ(first.path().parent_path(), places.home);
        EXPECT_EQ(mode_of(home_lock) & 07777, 0600u);
        InstanceLock second(places);
        EXPECT_FALSE(second.take());
        EXPECT_TRUE(second.path().empty());
    }
    InstanceLock again(places);
    EXPECT_TRUE(again.take());
}

TEST_F(SingleInstance, EverySaverOfTheUserFindsTheSameLockWhateverItsEnvironment) {
    // Stands in for /tmp and the home folder, so that tests running side by
    // side stay apart.
    set_env("ZELVO3_TEST_LOCK_BASE", places.shared);
    for (const char* name : {"run_a", "run_b", "tmp_a", "tmp_b", "home_b", "config_b"}) {
        fs::create_directories(folder / name);
        fs::permissions(folder / name, fs::perms::owner_all, fs::perm_options::replace);
    }
    set_env("XDG_RUNTIME_DIR", folder / "run_a");
    set_env("TMPDIR", folder / "tmp_a");
    InstanceLock first;
    ASSERT_TRUE(first.take());
    EXPECT_EQ(first.path().parent_path(), places.shared);

    const std::optional<fs::path> runtime_folders[] = {std::nullopt, folder / "run_b", folder / "missing"};
    for (const auto& runtime : runtime_folders) {
        set_env("XDG_RUNTIME_DIR", runtime);
        set_env("TMPDIR", folder / "tmp_b");
        set_env("HOME", folder / "home_b");
        set_env("XDG_CONFIG_HOME", folder / "config_b");
        InstanceLock second;
        EXPECT_FALSE(second.take()) << "XDG_RUNTIME_DIR " << runtime.value_or("(unset)");
    }
}

// Whether some descriptor of this process is open on `file`.
bool holds_open(const fs::path& file) {
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) == file) return true;
    }
    return false;
}

// Takes the lock as long as `limit` allows: a lock that its holder's end
// frees shortly after it.
bool takes_within(const LockPlaces& places, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        InstanceLock lock(places);
        if (lock.take()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST_F(SingleInstance, ALockHandedToAKeeperIsHeldWithoutADescriptorHereAndFreeOnceTheKeeperEnds) {
    InstanceLock first(places);
    ASSERT_TRUE(first.take());
    DescriptorKeeper keeper;
    ASSERT_TRUE(keeper.keep(first.hand_over()));
    EXPECT_FALSE(holds_open(home_lock));
    {
        InstanceLock second(places);
        EXPECT_FALSE(second.take());
    }
    keeper.end();
    InstanceLock after(places);
    EXPECT_TRUE(after.take());   // at once: the end waits for the keeper
}

TEST_F(SingleInstance, TheLockOfAKilledSaverDoesNotBlock) {
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "held by a keeper" : "held by the saver");
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t saver = fork();
        if (saver == 0) {
            InstanceLock lock(places);
            const char taken = lock.take() ? 'y' : 'n';
            DescriptorKeeper keeper;
            if (kept) keeper.keep(lock.hand_over());
            (void)!write(ready[1], &taken, 1);
            for (;;) pause();
        }
        char taken = 0;
        ASSERT_EQ(read(ready[0], &taken, 1), 1);
        EXPECT_EQ(taken, 'y');
        {
            InstanceLock while_it_runs(places);
            EXPECT_FALSE(while_it_runs.take());
        }
        kill(saver, SIGKILL);
        waitpid(saver, nullptr, 0);
        close(ready[0]);
        close(ready[1]);
        EXPECT_TRUE(fs::exists(home_lock));   // left behind
        // A keeper ends with its saver, a moment later.
        EXPECT_TRUE(takes_within(places, std::chrono::seconds(2)));
    }
}

// Someone else gets to our folder's place in the shared folder, where anyone
// may make things, and takes it away again while a saver of ours runs: our
// savers neither stop nor follow a link, nor does the second one run beside
// the first, however the place looks when each starts.
TEST_F(SingleInstance, APlaceTakenBySomeoneElseNeitherBlocksNorSplitsOurLock) {
    const fs::path elsewhere = folder / "elsewhere";
    const auto make_folder = [](const fs::path& path, fs::perms perms) {
        fs::create_directories(path);
        fs::permissions(path, perms, fs::perm_options::replace);
    };
    struct Case {
        std::string name;
        std::function<void()> plant;
        bool needs_root = false;   // to plant as another user
    };
    const Case cases[] = {
        {"a file", [&] { std::ofstream(own_place) << "x"; }},
        {"a link to a folder elsewhere",
         [&] {
             make_folder(elsewhere, fs::perms::owner_all);
             fs::create_symlink(elsewhere, own_place);
         }},
        {"a link to nowhere", [&] { fs::create_symlink(elsewhere, own_place); }},
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(own_place.c_str(), 0600), 0); }},
        {"another user's folder open to all",
         [&] {
             make_folder(own_place, fs::perms::all);
             ASSERT_EQ(chown(own_place.c_str(), kOtherUser, kOtherUser), 0);
         },
         true},
        {"another user's private folder",
         [&] {
             make_folder(own_place, fs::perms::owner_all);
             ASSERT_EQ(chown(own_place.c_str(), kOtherUser, kOtherUser), 0);
         },
         true},
        {"another user's link to a folder of ours",
         [&] {
             make_folder(elsewhere, fs::perms::owner_all);
             fs::create_symlink(elsewhere, own_place);
             ASSERT_EQ(lchown(own_place.c_str(), kOtherUser, kOtherUser), 0);
         },
         true},
        {"another user's lock file in our folder",
         [&] {
             make_folder(own_place, fs::perms::owner_all);
             std::ofstream(own_place / "saver.lock") << "";
             ASSERT_EQ(chown((own_place / "saver.lock").c_str(), kOtherUser, kOtherUser), 0);
         },
         true},
    };
    int checked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Planting as another user takes root; CI runs as root, so there these
        // run too. Without root, the cases above it stand for them.
        if (c.needs_root && getuid() != 0) continue;
        fs::remove_all(own_place);
        fs::remove_all(elsewhere);
        c.plant();
        const mode_t planted = mode_of(own_place);
        {
            InstanceLock first(places);
            ASSERT_TRUE(first.take());
            EXPECT_EQ(first.path(), home_lock);
            InstanceLock second(places);
            EXPECT_FALSE(second.take());
            EXPECT_EQ(mode_of(own_place), planted);   // left as it was
            EXPECT_FALSE(fs::exists(elsewhere / "saver.lock"));
            // The place is freed while the first saver runs.
            fs::remove_all(own_place);
            InstanceLock third(places);
            EXPECT_FALSE(third.take());
            EXPECT_TRUE(third.path().empty());
            // And taken again.
            c.plant();
            InstanceLock fourth(places);
            EXPECT_FALSE(fourth.take());
        }
        // The first saver has ended: the place, whatever is in it, keeps no
        // saver from starting.
        InstanceLock after(places);
        EXPECT_TRUE(after.take());
        ++checked;
    }
    EXPECT_GE(checked, 4);
}

// Nothing here can be made or undone by another user, so every saver of ours
// meets the same home folder and agrees on the shared place instead.
TEST_F(SingleInstance, AHomeFolderWithNoPlaceForALockLeavesTheDecisionToTheSharedPlace) {
    struct Case {
        std::string name;
        std::function<void()> spoil;
        bool needs_user = false;   // root may write anywhere
        bool needs_root = false;   // to plant as another user
    };
    const Case cases[] = {
        {"no home folder", [&] { places.home.clear(); }},
        {"a home folder that does not exist", [&] { places.home = folder / "missing"; }},
        {"a home folder that is a file", [&] { places.home = folder / "file"; std::ofstream(places.home) << "x"; }},
        {"a home folder others may write to",
         [&] { fs::permissions(places.home, fs::perms::all, fs::perm_options::replace); }},
        {"a home folder writable by its group",
         [&] { fs::permissions(places.home, fs::perms::owner_all | fs::perms::group_all, fs::perm_options::replace); }},
        {"a folder at the lock's name", [&] { fs::create_directories(home_lock); }},
        {"a link at the lock's name", [&] { fs::create_symlink(folder / "elsewhere.lock", home_lock); }},
        {"a named pipe at the lock's name", [&] { ASSERT_EQ(mkfifo(home_lock.c_str(), 0600), 0); }},
        {"a home folder we may not write to",
         [&] { fs::permissions(places.home, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace); },
         true},
        {"another user's home folder",
         [&] { ASSERT_EQ(chown(places.home.c_str(), kOtherUser, kOtherUser), 0); }, false, true},
        {"another user's file at the lock's name",
         [&] {
             std::ofstream(home_lock) << "";
             ASSERT_EQ(chown(home_lock.c_str(), kOtherUser, kOtherUser), 0);
         },
         false, true},
    };
    int checked = 0;
    const LockPlaces usable = places;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.needs_user && getuid() == 0) || (c.needs_root && getuid() != 0)) continue;
        places = usable;
        fs::remove_all(places.home);
        fs::remove_all(own_place);
        fs::create_directories(places.home);
        fs::permissions(places.home, fs::perms::owner_all, fs::perm_options::replace);
        c.spoil();
        {
            InstanceLock first(places);
            ASSERT_TRUE(first.take());
            EXPECT_EQ(first.path(), shared_lock_path(places));
            EXPECT_EQ(first.path(), own_place / "saver.lock");
            InstanceLock second(places);
            EXPECT_FALSE(second.take());
        }
        fs::permissions(usable.home, fs::perms::owner_all, fs::perm_options::replace);
        ++checked;
    }
    EXPECT_GE(checked, 8);
}

TEST_F(SingleInstance, OurOwnFolderOpenedToOthersIsClosedAgainAndUsed) {
    places.home.clear();
    fs::create_directories(own_place);
    fs::permissions(own_place, fs::perms::all, fs::perm_options::replace);
    InstanceLock lock(places);
    ASSERT_TRUE(lock.take());
    EXPECT_EQ(lock.path(), own_place / "saver.lock");
    EXPECT_EQ(mode_of(own_place) & 07777, 0700u);
}

TEST_F(SingleInstance, ASaverWithNoPlaceForALockStillRuns) {
    std::ofstream(own_place) << "x";
    places.home = folder / "no-home";
    InstanceLock lock(places);
    EXPECT_TRUE(lock.take());
    EXPECT_TRUE(lock.path().empty());
}

TEST(SingleInstancePlaces, ComeFromTheUserAloneUnlessATestNamesAPlaceForBoth) {
    const char* old = std::getenv("ZELVO3_TEST_LOCK_BASE");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    unsetenv("ZELVO3_TEST_LOCK_BASE");
    EXPECT_EQ(shared_lock_path(), fs::path("/tmp") / ("zelvo3-" + std::to_string(getuid())) / "saver.lock");
    EXPECT_EQ(home_lock_path().parent_path(), default_lock_places().home);
    EXPECT_FALSE(default_lock_places().home.empty());
    setenv("ZELVO3_TEST_LOCK_BASE", "relative", 1);   // only an absolute path counts
    EXPECT_EQ(default_lock_places().shared, fs::path("/tmp"));
    setenv("ZELVO3_TEST_LOCK_BASE", "/some/base", 1);
    EXPECT_EQ(default_lock_places().shared, fs::path("/some/base"));
    EXPECT_EQ(default_lock_places().home, fs::path("/some/base"));
    saved ? setenv("ZELVO3_TEST_LOCK_BASE", saved->c_str(), 1) : unsetenv("ZELVO3_TEST_LOCK_BASE");
}

}  // namespace
}  // namespace zelvo
