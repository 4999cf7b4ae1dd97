// One saver per user: the lock, where it lives, and what others may put there.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
        EXPECT_EQ(first.path(), own_place / "saver.lock");
        EXPECT_EQ(first.path(), instance_lock_path(places));
        EXPECT_EQ(mode_of(own_place) & 07777, 0700u);
        InstanceLock second(places);
        EXPECT_FALSE(second.take());
        EXPECT_TRUE(second.path().empty());
    }
    InstanceLock again(places);
    EXPECT_TRUE(again.take());
}

TEST_F(SingleInstance, EverySaverOfTheUserFindsTheSameLockWhateverItsEnvironment) {
    // Stands in for /tmp, so that tests running side by side stay apart.
    set_env("ZELVO3_TEST_LOCK_BASE", places.shared);
    for (const char* name : {"run_a", "run_b", "tmp_a", "tmp_b", "home_b", "config_b"}) {
        fs::create_directories(folder / name);
        fs::permissions(folder / name, fs::perms::owner_all, fs::perm_options::replace);
    }
    set_env("XDG_RUNTIME_DIR", folder / "run_a");
    set_env("TMPDIR", folder / "tmp_a");
    InstanceLock first;
    ASSERT_TRUE(first.take());
    EXPECT_EQ(first.path(), own_place / "saver.lock");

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

TEST_F(SingleInstance, TheLockOfAKilledSaverDoesNotBlock) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t saver = fork();
    if (saver == 0) {
        InstanceLock lock(places);
        const char taken = lock.take() ? 'y' : 'n';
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
    EXPECT_TRUE(fs::exists(own_place / "saver.lock"));   // left behind
    InstanceLock after(places);
    EXPECT_TRUE(after.take());
}

// Someone else got to our folder's place first in the shared folder, where
// anyone may make things: our savers neither stop nor follow a link, and all
// of them agree on the lock in the home folder instead.
TEST_F(SingleInstance, APlaceTakenBySomeoneElseNeitherBlocksNorRedirectsOurLock) {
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
            EXPECT_EQ(first.path(), fallback_lock_path(places));
            EXPECT_EQ(first.path().parent_path(), places.home);
            InstanceLock second(places);
            EXPECT_FALSE(second.take());
        }
        EXPECT_EQ(mode_of(own_place), planted);   // left as it was
        EXPECT_FALSE(fs::exists(elsewhere / "saver.lock"));
        ++checked;
    }
    EXPECT_GE(checked, 4);
}

TEST_F(SingleInstance, OurOwnFolderOpenedToOthersIsClosedAgainAndUsed) {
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

TEST(SingleInstancePlaces, ComeFromTheUserAloneUnlessATestNamesTheSharedPlace) {
    const char* old = std::getenv("ZELVO3_TEST_LOCK_BASE");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    unsetenv("ZELVO3_TEST_LOCK_BASE");
    EXPECT_EQ(instance_lock_path(), fs::path("/tmp") / ("zelvo3-" + std::to_string(getuid())) / "saver.lock");
    EXPECT_EQ(fallback_lock_path().parent_path(), default_lock_places().home);
    EXPECT_FALSE(default_lock_places().home.empty());
    setenv("ZELVO3_TEST_LOCK_BASE", "relative", 1);   // only an absolute path counts
    EXPECT_EQ(default_lock_places().shared, fs::path("/tmp"));
    saved ? setenv("ZELVO3_TEST_LOCK_BASE", saved->c_str(), 1) : unsetenv("ZELVO3_TEST_LOCK_BASE");
}

}  // namespace
}  // namespace zelvo
