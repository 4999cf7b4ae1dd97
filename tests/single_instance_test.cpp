// One saver per user: the lock, where it lives, and what others may put there.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "process/descriptor_keeper.h"
#include "process/single_instance.h"
#include "other_user.h"
#include "tests/support/fork_flushed.h"
#include "tests/support/open_files.h"

namespace zelvo {
namespace {

namespace fs = std::filesystem;

using test::holds_open;
using test::kOtherUser;

// A fresh shared place and home folder for one test; environment variables
// set in a test are restored after it.
class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zelvo-lock-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        places = {folder / "shared", folder / "home", {}};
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

ino_t inode_of(const fs::path& p) {
    struct stat st {};
    return lstat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

void make_folder(const fs::path& path, mode_t mode) {
    fs::create_directories(path);
    fs::permissions(path, static_cast<fs::perms>(mode), fs::perm_options::replace);
}

std::size_t entries_in(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

std::string error_text() { return std::strerror(errno); }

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
    // At home; and, where home has no place, in the runtime folder and the
    // shared place at once, both of which the keeper must hold.
    const fs::path runtime = folder / "run";
    make_folder(runtime, 0700);
    for (const bool at_home : {true, false}) {
        SCOPED_TRACE(at_home ? "at home" : "in the runtime folder and the shared place");
        if (!at_home) {
            fs::permissions(places.home, static_cast<fs::perms>(0777), fs::perm_options::replace);
            places.runtime = runtime;
        }
        InstanceLock first(places);
        ASSERT_TRUE(first.take());
        const fs::path taken = first.path();
        EXPECT_EQ(taken, at_home ? home_lock : runtime_lock_path(places));
        DescriptorKeeper keeper;
        ASSERT_TRUE(keeper.keep(first.descriptors()));
        EXPECT_TRUE(holds_open(taken));   // until the lock closes its own
        first.close_here();
        EXPECT_FALSE(holds_open(taken));
        EXPECT_FALSE(holds_open(shared_lock_path(places)));
        {
            InstanceLock second(places);
            EXPECT_FALSE(second.take());
            LockPlaces without_runtime = places;
            without_runtime.runtime.clear();
            InstanceLock third(without_runtime);
            EXPECT_FALSE(third.take());
        }
        keeper.end();
        InstanceLock after(places);
        EXPECT_TRUE(after.take());   // at once: the end waits for the keeper
    }
}

// Leaves this process no free descriptor, so that making a pipe fails.
void use_up_descriptors(int any_open) {
    constexpr rlim_t kFew = 256;
    const rlimit few{kFew, kFew};
    setrlimit(RLIMIT_NOFILE, &few);
    while (fcntl(any_open, F_DUPFD, 0) >= 0) {
    }
}

// Whoever holds the lock, it is free soon after its saver is killed. A
// keeper that cannot be started leaves the lock with the saver.
TEST_F(SingleInstance, TheLockOfAKilledSaverDoesNotBlock) {
    enum class Holder { Saver, Keeper, SaverAfterAFailedKeeper };
    const std::pair<Holder, const char*> holders[] = {{Holder::Saver, "held by the saver"},
                                                      {Holder::Keeper, "held by a keeper"},
                                                      {Holder::SaverAfterAFailedKeeper, "no keeper could start"}};
    for (const auto& [holder, name] : holders) {
        SCOPED_TRACE(name);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t saver = test::fork_flushed();
        if (saver == 0) {
            InstanceLock lock(places);
            bool taken = lock.take();
            DescriptorKeeper keeper;
            if (holder == Holder::Keeper) {
                taken = taken && keeper.keep(lock.descriptors());
                if (taken) lock.close_here();
            } else if (holder == Holder::SaverAfterAFailedKeeper) {
                use_up_descriptors(ready[1]);
                taken = taken && !keeper.keep(lock.descriptors());
            }
            const char answer = taken ? 'y' : 'n';
            (void)!write(ready[1], &answer, 1);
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

// Another user who could open our lock file once (it was readable, after a
// "chmod -R go+r ~" say) keeps a lock on it. Whatever that lock, our saver
// runs, a second one of ours does not, and the file at the lock's name is a
// fresh one that no one else can open.
TEST_F(SingleInstance, AnotherUsersLockOnALockFileTheyCouldOpenNeitherStopsOurSaverNorLetsASecondRun) {
    if (!test::can_become_other_user()) GTEST_SKIP() << "needs root, to act as another user";
    // The other user must reach the file.
    make_folder(folder, 0711);
    make_folder(places.home, 0755);
    const auto flock_taken = [](int how) { return [how](int fd) { return flock(fd, how | LOCK_NB) == 0; }; };
    const auto lock_taken = [](int command, short type) {
        return [command, type](int fd) {
            struct flock lock {};
            lock.l_type = type;
            lock.l_whence = SEEK_SET;
            return fcntl(fd, command, &lock) == 0;
        };
    };
    struct Case {
        std::string name;
        mode_t mode;
        int open_flags;
        std::function<bool(int)> hold;
    };
    const Case cases[] = {
        {"a shared flock() on a file all may read", 0644, O_RDONLY, flock_taken(LOCK_SH)},
        {"an exclusive flock() on a file all may read", 0644, O_RDONLY, flock_taken(LOCK_EX)},
        {"a read lock on a file all may read", 0644, O_RDONLY, lock_taken(F_OFD_SETLK, F_RDLCK)},
        {"a process's read lock on a file all may read", 0604, O_RDONLY, lock_taken(F_SETLK, F_RDLCK)},
        {"a write lock on a file all may write", 0666, O_RDWR, lock_taken(F_OFD_SETLK, F_WRLCK)},
        {"an exclusive flock() on a file all may write", 0666, O_RDWR, flock_taken(LOCK_EX)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(places.home);
        make_folder(places.home, 0755);
        std::ofstream(home_lock) << "";
        fs::permissions(home_lock, static_cast<fs::perms>(c.mode), fs::perm_options::replace);
        const ino_t planted = inode_of(home_lock);
        const test::OtherUserProcess other([&]() -> std::string {
            const int fd = open(home_lock.c_str(), c.open_flags | O_CLOEXEC);
            if (fd < 0) return "open: " + error_text();
            return c.hold(fd) ? "held" : "lock: " + error_text();
        });
        ASSERT_EQ(other.answer(), "held");
        {
            InstanceLock first(places);
            ASSERT_TRUE(first.take());
            EXPECT_EQ(first.path(), home_lock);
            EXPECT_EQ(mode_of(home_lock) & 07777, 0600u);
            EXPECT_NE(inode_of(home_lock), planted);
            InstanceLock second(places);
            EXPECT_FALSE(second.take());
        }
        // The other user still holds the old file: it keeps no saver out.
        InstanceLock after(places);
        EXPECT_TRUE(after.take());
        EXPECT_EQ(entries_in(places.home), 1u);   // nothing left beside the lock
    }
}

// The user lets others read the lock file while a saver runs: the next saver
// must not take it for someone else's and put a fresh one in its place, or
// two would run. (A write lock on a file others may also write could be
// theirs, and does not count.)
TEST_F(SingleInstance, ALockFileOpenedToOthersWhileASaverRunsStillKeepsTheNextOneOut) {
    for (mode_t mode : {0644, 0640, 0604}) {
        SCOPED_TRACE(mode);
        ino_t held = 0;
        {
            InstanceLock first(places);
            ASSERT_TRUE(first.take());
            held = inode_of(home_lock);
            fs::permissions(home_lock, static_cast<fs::perms>(mode), fs::perm_options::replace);
            InstanceLock second(places);
            EXPECT_FALSE(second.take());
            EXPECT_EQ(inode_of(home_lock), held);
        }
        // Once it has ended, the file is replaced by a private one.
        InstanceLock after(places);
        EXPECT_TRUE(after.take());
        EXPECT_EQ(mode_of(home_lock) & 07777, 0600u);
        EXPECT_NE(inode_of(home_lock), held);
    }
}

// Starts `count` savers at the same moment, each in a process of its own,
// and answers how many run; `answers` is how many answered in time.
int savers_running_at_once(const LockPlaces& places, int count, int& answers) {
    constexpr int kWaitMs = 10000;   // never reached unless something hangs
    const auto wait_readable = [](int fd) {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, kWaitMs) > 0;
    };
    int go[2], results[2], end[2];
    if (pipe(go) != 0 || pipe(results) != 0 || pipe(end) != 0) return -1;
    std::vector<pid_t> savers;
    for (int i = 0; i < count; ++i) {
        const pid_t saver = test::fork_flushed();
        if (saver == 0) {
            close(go[1]);
            close(results[0]);
            close(end[1]);
            if (!wait_readable(go[0])) _exit(1);   // the start: the parent closes its end
            InstanceLock lock(places);
            const char taken = lock.take() ? 'y' : 'n';
            (void)!write(results[1], &taken, 1);
            wait_readable(end[0]);   // the lock is held till the parent is done
            _exit(0);
        }
        savers.push_back(saver);
    }
    close(go[0]);
    close(results[1]);
    close(end[0]);
    close(go[1]);
    int running = 0;
    answers = 0;
    for (char taken; answers < count && wait_readable(results[0]) && read(results[0], &taken, 1) == 1; ++answers)
        running += taken == 'y';
    close(end[1]);
    close(results[0]);
    for (const pid_t saver : savers) {
        kill(saver, SIGKILL);
        waitpid(saver, nullptr, 0);
    }
    return running;
}

// Takes a lock of `type` on `file` that stays for as long as this process.
std::string lock_for_good(const fs::path& file, short type) {
    const int fd = open(file.c_str(), type == F_RDLCK ? O_RDONLY : O_RDWR);
    return test::lock_whole_file(fd, type) ? "held" : error_text();
}

// Savers started at the same moment meet a missing lock file, one that
// others may open and that any of them may replace, or one on which someone
// keeps a read lock (a lock of this kind counts the same whoever holds it;
// that it is no saver of ours is what makes the savers replace the file):
// whatever they meet, exactly one runs.
TEST_F(SingleInstance, OfManySaversStartingAtOnceExactlyOneRuns) {
    constexpr int kSavers = 12;
    constexpr int kRounds = 40;
    enum class Meets { Nothing, AFileOthersMayRead, SomeoneElsesReadLock };
    for (const Meets meets : {Meets::Nothing, Meets::AFileOthersMayRead, Meets::SomeoneElsesReadLock}) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(testing::Message() << "case " << static_cast<int>(meets) << ", round " << round);
            fs::remove(home_lock);
            if (meets != Meets::Nothing) {
                std::ofstream(home_lock) << "";
                fs::permissions(home_lock, static_cast<fs::perms>(0644), fs::perm_options::replace);
            }
            // A process of its own, as a lock of this kind is no saver's.
            std::optional<test::OtherUserProcess> keeper;
            if (meets == Meets::SomeoneElsesReadLock) {
                keeper.emplace([&] { return lock_for_good(home_lock, F_RDLCK); }, test::OtherUserProcess::As::ThisUser);
                ASSERT_EQ(keeper->answer(), "held");
            }
            int answers = 0;
            EXPECT_EQ(savers_running_at_once(places, kSavers, answers), 1);
            EXPECT_EQ(answers, kSavers);
            EXPECT_EQ(mode_of(home_lock) & 07777, 0600u);
            EXPECT_EQ(entries_in(places.home), 1u);
        }
    }
}

// With no place at home, another user takes our folder's name in the shared
// place (as anyone may in /tmp): the private runtime folder still keeps our
// savers to one.
TEST_F(SingleInstance, WithNoPlaceAtHomeAndTheSharedPlaceTakenThePrivateRuntimeFolderKeepsOneSaver) {
    places.home = folder / "no-home";
    places.runtime = folder / "run";
    make_folder(places.runtime, 0700);
    make_folder(folder, 0711);
    make_folder(places.shared, 01777);   // as /tmp
    struct Case {
        std::string name;
        std::function<int(const char*)> plant;   // 0 when made
        bool others_only = false;   // a folder of ours there is ours to use
    };
    const std::string runtime = places.runtime.string();
    const Case cases[] = {
        {"a file", [](const char* p) { const int fd = open(p, O_CREAT | O_WRONLY | O_CLOEXEC, 0644); return fd < 0 ? -1 : close(fd); }},
        {"a named pipe", [](const char* p) { return mkfifo(p, 0666); }},
        {"a folder open to all", [](const char* p) { return mkdir(p, 0777) == 0 ? chmod(p, 0777) : -1; }, true},
        {"a link to our runtime folder", [runtime](const char* p) { return symlink(runtime.c_str(), p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.others_only && !test::can_become_other_user()) continue;
        fs::remove_all(own_place);
        fs::remove(runtime_lock_path(places));
        // Only root can plant it as another user; our own thing there leaves
        // no place just the same.
        if (test::can_become_other_user()) {
            const test::OtherUserProcess other(
                [&]() -> std::string { return c.plant(own_place.c_str()) == 0 ? "made" : error_text(); });
            ASSERT_EQ(other.answer(), "made");
        } else {
            ASSERT_EQ(c.plant(own_place.c_str()), 0) << error_text();
        }
        const mode_t planted = mode_of(own_place);
        {
            InstanceLock first(places);
            ASSERT_TRUE(first.take());
            EXPECT_EQ(first.path(), runtime_lock_path(places));
            InstanceLock second(places);
            EXPECT_FALSE(second.take());
            EXPECT_TRUE(second.path().empty());
        }
        EXPECT_EQ(mode_of(own_place), planted);   // left as it was
        EXPECT_EQ(entries_in(places.runtime), 1u);
        InstanceLock after(places);
        EXPECT_TRUE(after.take());
    }
}

// The runtime folder is trusted only when no one else can make anything in
// it; otherwise the shared place keeps our savers to one, as without it.
TEST_F(SingleInstance, TheRuntimeFolderCountsOnlyWhenItIsOursAndPrivate) {
    places.home = folder / "no-home";
    const fs::path run = folder / "run";
    struct Case {
        std::string name;
        std::function<void()> make;
        fs::path runtime;
        bool used;
        bool needs_root = false;   // to make it another user's
    };
    const Case cases[] = {
        {"our private folder", [&] { make_folder(run, 0700); }, run, true},
        {"a link to our private folder",
         [&] {
             make_folder(run, 0700);
             fs::create_symlink(run, folder / "run-link");
         },
         folder / "run-link", true},
        {"a missing folder", [] {}, run, false},
        {"a relative path", [&] { make_folder(run, 0700); }, fs::relative(run, fs::current_path()), false},
        {"our folder open to its group", [&] { make_folder(run, 0750); }, run, false},
        {"our folder open to all", [&] { make_folder(run, 01777); }, run, false},
        {"a file", [&] { std::ofstream(run) << ""; }, run, false},
        {"another user's private folder",
         [&] {
             make_folder(run, 0700);
             ASSERT_EQ(chown(run.c_str(), kOtherUser, kOtherUser), 0);
         },
         run, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_root && !test::can_become_other_user()) continue;
        fs::remove_all(run);
        fs::remove(folder / "run-link");
        fs::remove_all(own_place);
        c.make();
        const mode_t made = mode_of(run);
        places.runtime = c.runtime;
        {
            InstanceLock first(places);
            ASSERT_TRUE(first.take());
            EXPECT_EQ(first.path(), c.used ? runtime_lock_path(places) : shared_lock_path(places));
            InstanceLock second(places);
            EXPECT_FALSE(second.take());
        }
        EXPECT_EQ(mode_of(run), made);   // the session's folder is left as it is
    }
}

// The runtime folder comes from the environment, which may differ between
// savers: with no place at home, they still agree through the shared place.
TEST_F(SingleInstance, SaversWithDifferentRuntimeFoldersStillAgree) {
    places.home = folder / "no-home";
    const fs::path runs[] = {folder / "run-a", folder / "run-b"};
    for (const fs::path& run : runs) make_folder(run, 0700);
    LockPlaces other_places = places;
    places.runtime = runs[0];
    {
        InstanceLock first(places);
        ASSERT_TRUE(first.take());
        EXPECT_EQ(first.path(), runtime_lock_path(places));
        for (const fs::path& runtime : {runs[1], fs::path()}) {
            other_places.runtime = runtime;
            InstanceLock second(other_places);
            EXPECT_FALSE(second.take()) << "runtime folder " << runtime;
        }
    }
    other_places.runtime = runs[1];
    InstanceLock after(other_places);
    EXPECT_TRUE(after.take());
    // And the other way round.
    InstanceLock second(places);
    EXPECT_FALSE(second.take());
}

// Where the locks live, from the environment; the fixture restores it.
class SingleInstancePlaces : public SingleInstance {};

TEST_F(SingleInstancePlaces, ComeFromTheUserAloneUnlessATestNamesAPlaceForBoth) {
    set_env("ZELVO3_TEST_LOCK_BASE", std::nullopt);
    EXPECT_EQ(shared_lock_path(), fs::path("/tmp") / ("zelvo3-" + std::to_string(getuid())) / "saver.lock");
    EXPECT_EQ(home_lock_path().parent_path(), default_lock_places().home);
    EXPECT_FALSE(default_lock_places().home.empty());
    set_env("ZELVO3_TEST_LOCK_BASE", "relative");   // only an absolute path counts
    EXPECT_EQ(default_lock_places().shared, fs::path("/tmp"));
    set_env("ZELVO3_TEST_LOCK_BASE", "/some/base");
    EXPECT_EQ(default_lock_places().shared, fs::path("/some/base"));
    EXPECT_EQ(default_lock_places().home, fs::path("/some/base"));
}

TEST_F(SingleInstancePlaces, TheRuntimeFolderIsXdgRuntimeDirWhenItIsAnAbsolutePath) {
    const std::pair<std::optional<fs::path>, fs::path> cases[] = {
        {"/run/user/1000", "/run/user/1000"}, {"run/user", ""}, {"", ""}, {std::nullopt, ""}};
    for (const char* test_base : {"", "/some/base"}) {
        set_env("ZELVO3_TEST_LOCK_BASE", test_base);
        for (const auto& [value, expected] : cases) {
            set_env("XDG_RUNTIME_DIR", value);
            EXPECT_EQ(default_lock_places().runtime, expected) << value.value_or("(unset)") << " " << test_base;
        }
    }
    EXPECT_EQ(runtime_lock_path({"/tmp", "/home/someone", "/run/user/1000"}), fs::path("/run/user/1000/zelvo3-saver.lock"));
}

}  // namespace
}  // namespace zelvo
