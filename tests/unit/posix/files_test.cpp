// File helpers on POSIX systems: permissions, symbolic links, FIFOs and devices, the account's home.
#include "platform/files.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

using testing_support::read_text;
using testing_support::folder_entries;
using testing_support::TempDir;
using testing_support::write_text;


TEST(AtomicWrite, KeepsThePermissionsOfTheOldFile) {
    TempDir dir;
    auto file = dir / "store.txt";
    write_text(file, "old");
    // Under the common umask 022 a newly created file would get 0644, so finding 0640 afterwards
    // shows that the old mode was carried over.
    std::filesystem::permissions(file, std::filesystem::perms(0640));
    // write_file_atomic returns an error text or nothing, so a false result means the write
    // succeeded.
    ASSERT_FALSE(platform::write_file_atomic(file, "new"));
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
}

TEST(AtomicWrite, ReadOnlyFolderIsReported) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser; the seam covers this case";
    TempDir dir;
    auto file = dir / "store.txt";
    write_text(file, "old");
    // The file itself stays writable; only creating or renaming entries in its folder is
    // forbidden. The write must therefore fail and not fall back to overwriting the old text in
    // place.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0555));
    auto err = platform::write_file_atomic(file, "new");
    // Put back before the ASSERT, which could otherwise leave the folder unwritable when the test
    // returns early.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, "没有访问权限");
    EXPECT_EQ(read_text(file), "old");
}

TEST(ReadFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);  // would block a plain open forever
    std::filesystem::create_symlink("/dev/zero", dir / "zero");  // would fill memory
    // The device is reached through a link, so the kind of file has to be judged on the link's
    // target, not on the link.
    for (const char* name : {"fifo", "zero"}) {
        SCOPED_TRACE(name);
        auto r = platform::read_file(dir / name);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.data.empty());
        EXPECT_NE(r.error.find("不是普通文件"), std::string::npos) << r.error;
    }
}

TEST(Presence, ADanglingLinkIsPresent) {
    TempDir dir;
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    // std::filesystem::exists follows links and would answer false here; presence must report the
    // entry that occupies the name.
    EXPECT_EQ(platform::presence(dir / "dangling").state, platform::Presence::State::Present);
}

// Renaming a new file over a link would replace the link and leave its target with the old text,
// so the write has to find the final target first.
TEST(AtomicWrite, WritesThroughASymbolicLink) {
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    write_text(dir / "real" / "store.txt", "old");
    // A relative target counts from the folder that holds the link, not from the working
    // directory.
    std::filesystem::create_symlink("real/store.txt", dir / "link.txt");         // relative
    std::filesystem::create_symlink(dir / "link.txt", dir / "link-to-link.txt");  // a chain
    ASSERT_FALSE(platform::write_file_atomic(dir / "link.txt", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_EQ(read_text(dir / "real" / "store.txt"), "new");
    // Two steps are followed here: link-to-link.txt to link.txt, then to real/store.txt. Both
    // links must survive.
    ASSERT_FALSE(platform::write_file_atomic(dir / "link-to-link.txt", "newer"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link-to-link.txt"));
    EXPECT_EQ(read_text(dir / "real" / "store.txt"), "newer");
    // The temporary file was made beside the target, and nothing is left of it.
    EXPECT_EQ(folder_entries(dir / "real"), std::vector<std::string>{"store.txt"});

    // A link may name something that does not exist yet, so the loop can be built one link at a
    // time. Following it never reaches a file, so the write must give up with an error.
    std::filesystem::create_symlink("loop-b", dir / "loop-a");
    std::filesystem::create_symlink("loop-a", dir / "loop-b");
    auto err = platform::write_file_atomic(dir / "loop-a", "x");
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, "符号链接层次过多");
}

// Copying mode 0000 faithfully would leave a store that its owner cannot open. The new file gets
// 0600 instead: owner read and write, nothing for group or others. Replacing the file needs rights
// on the folder, not on the old file.
TEST(AtomicWrite, AnOldFileWithoutOwnerPermissionsGivesAReadableNewOne) {
    TempDir dir;
    auto file = dir / "store.txt";
    write_text(file, "old");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    ASSERT_FALSE(platform::write_file_atomic(file, "new"));
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0600));
}

TEST(HomeFolder, FallsBackToTheAccountsHomeWithoutHOME) {
    const char* saved = std::getenv("HOME");
    // Copied because the pointer from getenv may no longer be valid once setenv or unsetenv has
    // changed the variable. Afterwards the pointer only tells whether HOME was set at all.
    std::string keep = saved ? saved : "";
    struct passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    // An empty HOME must be treated like a missing one: both passes expect the folder from the
    // account's entry.
    for (bool set_empty : {false, true}) {
        SCOPED_TRACE(set_empty);
        if (set_empty) {
            ::setenv("HOME", "", 1);
        } else {
            ::unsetenv("HOME");
        }
        EXPECT_EQ(platform::home_folder(), std::filesystem::path(pw->pw_dir));
    }
    if (saved) ::setenv("HOME", keep.c_str(), 1);
}

// These need permissions to bind, so they run as an ordinary user (the test command runs them so
// when it runs as the superuser).
TEST(Permissions, UnreadableFilesAndFoldersCannotBeTold) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    TempDir dir;
    std::filesystem::create_directory(dir / "closed");
    write_text(dir / "closed" / "store.txt", "x");
    // Without search permission on the folder, even asking about a file inside it fails. The file
    // is there, but the answer must be Unknown, since calling it absent would be a guess.
    std::filesystem::permissions(dir / "closed", std::filesystem::perms::none);
    auto p = platform::presence(dir / "closed" / "store.txt");
    EXPECT_EQ(p.state, platform::Presence::State::Unknown);
    EXPECT_EQ(p.error, "没有访问权限");
    // The owner's rights are given back so that the folder can be emptied and removed.
    std::filesystem::permissions(dir / "closed", std::filesystem::perms::owner_all);
}
