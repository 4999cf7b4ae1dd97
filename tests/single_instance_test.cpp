// One saver per user: the lock and where it lives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "desktop/single_instance.h"

namespace zelvo {
namespace {

namespace fs = std::filesystem;

// Points XDG_RUNTIME_DIR and HOME at fresh folders for one test.
class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zelvo-lock-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        fs::create_directories(folder / "run");
        fs::permissions(folder / "run", fs::perms::owner_all);
        fs::create_directories(folder / "home");
        save("XDG_RUNTIME_DIR", (folder / "run").string());
        save("HOME", (folder / "home").string());
    }
    void TearDown() override {
        for (auto& [name, value] : saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        fs::remove_all(folder);
    }
    void save(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

    fs::path folder;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(SingleInstance, OnlyOneHolderAtATimeAndTheLockIsFreeAgainAfterwards) {
    EXPECT_EQ(instance_lock_path(), folder / "run" / "zelvo3-saver.lock");
    {
        InstanceLock first;
        ASSERT_TRUE(first.take());
        InstanceLock second;
        EXPECT_FALSE(second.take());
    }
    InstanceLock again;
    EXPECT_TRUE(again.take());
}

TEST_F(SingleInstance, AStaleLockFileDoesNotBlock) {
    std::ofstream(folder / "run" / "zelvo3-saver.lock") << "left behind";
    InstanceLock lock;
    EXPECT_TRUE(lock.take());
}

TEST_F(SingleInstance, WithoutAPrivateRuntimeFolderTheLockIsNamedForTheUser) {
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(instance_lock_path().filename(), "zelvo3-saver-" + std::to_string(getuid()) + ".lock");
    setenv("XDG_RUNTIME_DIR", (folder / "missing").c_str(), 1);
    EXPECT_EQ(instance_lock_path().parent_path(), fs::temp_directory_path());
}

TEST_F(SingleInstance, ALockFileOfAnotherUserCannotKeepOurSaverFromStarting) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to plant another user's file";
    const fs::path planted = folder / "run" / "zelvo3-saver.lock";
    std::ofstream(planted) << "";
    ASSERT_EQ(chown(planted.c_str(), 65534, 65534), 0);
    InstanceLock first;
    EXPECT_TRUE(first.take());   // falls back to a place of our own
    InstanceLock second;
    EXPECT_FALSE(second.take());
}

}  // namespace
}  // namespace zelvo
