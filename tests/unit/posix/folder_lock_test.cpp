#include "platform/folder_lock.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <csignal>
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
    EXPECT_EQ(FolderLock::acquire(dir / "linked").state(), FolderLock::State::Unavailable);
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));  // a link is never followed to create a file
}
