#include "platform/folder_lock.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

using platform::FolderLock;
using testing_support::TempDir;

TEST(FolderLock, ASecondHolderIsToldWhoHasTheFolder) {
    TempDir dir;
    FolderLock first = FolderLock::acquire(dir.path());
    ASSERT_EQ(first.state(), FolderLock::State::Held);
    first.set_owner("tesmir #2");

    FolderLock second = FolderLock::acquire(dir.path());
    EXPECT_EQ(second.state(), FolderLock::State::Busy);
    EXPECT_EQ(second.owner(), "tesmir #2");

    // Given back when its holder goes; the lock file itself stays.
    first = FolderLock();
    FolderLock third = FolderLock::acquire(dir.path());
    EXPECT_EQ(third.state(), FolderLock::State::Held);
    EXPECT_TRUE(std::filesystem::exists(dir / platform::kLockFileName));
}
