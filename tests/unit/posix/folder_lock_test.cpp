#include "platform/folder_lock.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::FolderLock;
using testing_support::TempDir;

TEST(FolderLock, AKilledHolderNeverBlocksTheNextStart) {
    TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FolderLock held = FolderLock::acquire(dir.path());
        char c = held.state() == FolderLock::State::Held ? 'y' : 'n';
        if (::write(ready[1], &c, 1) != 1) ::_exit(2);
        for (;;) ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_EQ(FolderLock::acquire(dir.path()).state(), FolderLock::State::Busy);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(FolderLock::acquire(dir.path()).state(), FolderLock::State::Held);
}

TEST(FolderLock, ALockFileThatIsNoFileOrNoFolderIsUnavailableNotAWait) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / platform::kLockFileName).c_str(), 0644), 0);
    FolderLock on_fifo = FolderLock::acquire(dir.path());
    EXPECT_EQ(on_fifo.state(), FolderLock::State::Unavailable);
    EXPECT_EQ(on_fifo.error(), "锁文件不是普通文件");

    FolderLock missing = FolderLock::acquire(dir / "gone");
    EXPECT_EQ(missing.state(), FolderLock::State::Unavailable);
    EXPECT_EQ(missing.error(), "文件或文件夹不存在");

    std::filesystem::create_directory(dir / "linked");
    std::filesystem::create_symlink(dir / "elsewhere", dir / "linked" / platform::kLockFileName);
    FolderLock on_link = FolderLock::acquire(dir / "linked");
    EXPECT_EQ(on_link.state(), FolderLock::State::Unavailable);
    EXPECT_EQ(on_link.error().rfind("锁文件是一个符号链接，程序不会跟随链接", 0), 0u) << on_link.error();
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));  // a link is never followed to create a file
}

// A folder the program cannot write holds no lock file: the reason told is that one cannot be
// made there, not that there is none.
TEST(FolderLock, PermissionsAReadOnlyFolderIsReportedAsSuch) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    TempDir dir;
    std::filesystem::create_directory(dir / "ro");
    ASSERT_EQ(::chmod((dir / "ro").c_str(), 0555), 0);
    FolderLock lock = FolderLock::acquire(dir / "ro");
    ::chmod((dir / "ro").c_str(), 0755);
    EXPECT_EQ(lock.state(), FolderLock::State::Unavailable);
    EXPECT_EQ(lock.error(), "没有访问权限");
}

// A deleted or replaced lock file guards the name no more: a second copy locks the new file at it.
// The holder notices before its next save and takes the lock again, or learns that it has lost
// the folder until the other copy ends.
TEST(FolderLock, ALockFileDeletedOrReplacedIsTakenAgainOrFoundTaken) {
    struct Case {
        const char* name;
        void (*lose)(const std::filesystem::path& lock_file);
    } cases[] = {
        {"deleted", [](const std::filesystem::path& f) { std::filesystem::remove(f); }},
        {"replaced", [](const std::filesystem::path& f) {
             std::filesystem::path other = f.parent_path() / "other";
             std::ofstream(other) << "x";
             std::filesystem::rename(other, f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool another_copy : {false, true}) {
            SCOPED_TRACE(another_copy ? "another copy took the folder" : "nobody took it");
            TempDir dir;
            FolderLock held = FolderLock::acquire(dir.path());
            ASSERT_EQ(held.state(), FolderLock::State::Held);
            held.set_owner("first");
            EXPECT_EQ(held.recheck(), FolderLock::State::Held);  // nothing happened yet
            c.lose(dir / platform::kLockFileName);
            FolderLock second;
            if (another_copy) {
                second = FolderLock::acquire(dir.path());
                ASSERT_EQ(second.state(), FolderLock::State::Held);
                second.set_owner("second");
                EXPECT_EQ(held.recheck(), FolderLock::State::Busy);
                EXPECT_TRUE(held.lost());
                EXPECT_EQ(held.recheck(), FolderLock::State::Busy);
                second = FolderLock();  // the other copy ends
            }
            EXPECT_EQ(held.recheck(), FolderLock::State::Held);
            EXPECT_FALSE(held.lost());
            FolderLock third = FolderLock::acquire(dir.path());
            EXPECT_EQ(third.state(), FolderLock::State::Busy);
            EXPECT_EQ(third.owner(), "first");
        }
    }
}
