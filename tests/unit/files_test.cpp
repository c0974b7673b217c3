#include "platform/files.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <unistd.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

using testing_support::read_text;
using testing_support::TempDir;
using testing_support::write_text;

namespace {

std::vector<std::string> folder_entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int g_fail_after = 0;
int fail_part_way(platform::WriteStep step, std::size_t written) {
    return step == platform::WriteStep::Write && written >= static_cast<std::size_t>(g_fail_after) ? ENOSPC : 0;
}
platform::WriteStep g_failing_step;
int fail_at_step(platform::WriteStep step, std::size_t) { return step == g_failing_step ? EIO : 0; }

}  // namespace

TEST(AtomicWrite, CreatesAndReplacesLeavingNoTemporaryFiles) {
    TempDir dir;
    auto file = dir / "数据.txt";
    ASSERT_FALSE(platform::write_file_atomic(file, "first"));
    EXPECT_EQ(read_text(file), "first");
    ASSERT_FALSE(platform::write_file_atomic(file, "second, longer"));
    EXPECT_EQ(read_text(file), "second, longer");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"数据.txt"});
}

TEST(AtomicWrite, KeepsThePermissionsOfTheOldFile) {
    TempDir dir;
    auto file = dir / "store.txt";
    write_text(file, "old");
    std::filesystem::permissions(file, std::filesystem::perms(0640));
    ASSERT_FALSE(platform::write_file_atomic(file, "new"));
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
}

TEST(AtomicWrite, FailuresLeaveTheOldFileAndSayWhyInChinese) {
    TempDir dir;
    auto missing_folder = dir / "gone" / "store.txt";
    auto err = platform::write_file_atomic(missing_folder, "x");
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, "文件或文件夹不存在");

    auto folder_in_place = dir / "store.txt";
    std::filesystem::create_directory(folder_in_place);
    err = platform::write_file_atomic(folder_in_place, "x");
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, "该路径是一个文件夹");
    EXPECT_TRUE(std::filesystem::is_directory(folder_in_place));
}

TEST(AtomicWrite, WriteFailingPartWayLeavesTheOldContentWhole) {
    TempDir dir;
    auto file = dir / "store.txt";
    write_text(file, "the old store");
    const std::string big(1 << 20, 'x');
    for (int after : {0, 1, 600000}) {  // before the first piece, after one, after two
        SCOPED_TRACE(after);
        g_fail_after = after;
        platform::set_write_fault_hook(&fail_part_way);
        auto err = platform::write_file_atomic(file, big);
        platform::set_write_fault_hook(nullptr);
        ASSERT_TRUE(err);
        EXPECT_EQ(*err, "磁盘空间不足");
        EXPECT_EQ(read_text(file), "the old store");
        EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"store.txt"});
    }
}

TEST(AtomicWrite, AFailureAtAnyStepLeavesTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    auto file = dir / "store.txt";
    write_text(file, "old");
    for (auto step : {platform::WriteStep::Create, platform::WriteStep::Write, platform::WriteStep::Sync,
                      platform::WriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        g_failing_step = step;
        platform::set_write_fault_hook(&fail_at_step);
        auto err = platform::write_file_atomic(file, "new");
        platform::set_write_fault_hook(nullptr);
        ASSERT_TRUE(err);
        EXPECT_EQ(*err, "输入输出错误");
        EXPECT_EQ(read_text(file), "old");
        EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"store.txt"});
    }
}

TEST(AtomicWrite, ReadOnlyFolderIsReported) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser; the seam covers this case";
    TempDir dir;
    auto file = dir / "store.txt";
    write_text(file, "old");
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0555));
    auto err = platform::write_file_atomic(file, "new");
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, "没有访问权限");
    EXPECT_EQ(read_text(file), "old");
}

TEST(ReadFile, ReadsBytesAndReportsMissingFilesAndFolders) {
    TempDir dir;
    write_text(dir / "a.txt", std::string("a\0b", 3));
    auto r = platform::read_file(dir / "a.txt");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.data, std::string("a\0b", 3));

    r = platform::read_file(dir / "none.txt");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "文件或文件夹不存在");

    r = platform::read_file(dir.path());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "该路径是一个文件夹");
}

TEST(Utf8, ValidatesSequences) {
    struct Case {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},           {"plain", true},      {"花生", true},          {"\xF0\x9F\x8C\xB1", true},
        {"\xFF", false},      {"\xC0\x80", false},  {"\xE8\x8A", false},     {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(platform::is_valid_utf8(c.bytes), c.valid);
    }
}

TEST(ReadFile, RefusesWhatIsNotARegularFileOfSaneSizeWithoutWaiting) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);  // would block a plain open forever
    std::filesystem::create_symlink("/dev/zero", dir / "zero");  // would fill memory
    {
        // Sparse: large to the system, nothing on the disk.
        std::ofstream(dir / "huge").close();
        std::filesystem::resize_file(dir / "huge", platform::kMaxDataFileBytes + 1);
    }
    struct Case {
        const char* name;
        std::string error_part;
    } cases[] = {
        {"fifo", "不是普通文件"},
        {"zero", "不是普通文件"},
        {"huge", "文件过大（257 MB，最多可读取 256 MB）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = platform::read_file(dir / c.name);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.data.empty());
        EXPECT_NE(r.error.find(c.error_part), std::string::npos) << r.error;
    }
    // The bound is a parameter: a small one refuses a small file, naming both sizes.
    write_text(dir / "small", "12345");
    auto r = platform::read_file(dir / "small", 4);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "文件过大（5 字节，最多可读取 4 字节）");
}

TEST(Presence, TellsAbsentFromCannotTell) {
    TempDir dir;
    write_text(dir / "a", "x");
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    EXPECT_EQ(platform::presence(dir / "a").state, platform::Presence::State::Present);
    EXPECT_EQ(platform::presence(dir / "dangling").state, platform::Presence::State::Present);
    EXPECT_EQ(platform::presence(dir / "none").state, platform::Presence::State::Absent);
    EXPECT_EQ(platform::presence(dir / "a" / "below-a-file").state, platform::Presence::State::Absent);
}

TEST(AtomicWrite, WritesThroughASymbolicLink) {
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    write_text(dir / "real" / "store.txt", "old");
    std::filesystem::create_symlink("real/store.txt", dir / "link.txt");         // relative
    std::filesystem::create_symlink(dir / "link.txt", dir / "link-to-link.txt");  // a chain
    ASSERT_FALSE(platform::write_file_atomic(dir / "link.txt", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_EQ(read_text(dir / "real" / "store.txt"), "new");
    ASSERT_FALSE(platform::write_file_atomic(dir / "link-to-link.txt", "newer"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link-to-link.txt"));
    EXPECT_EQ(read_text(dir / "real" / "store.txt"), "newer");
    // The temporary file was made beside the target, and nothing is left of it.
    EXPECT_EQ(folder_entries(dir / "real"), std::vector<std::string>{"store.txt"});

    std::filesystem::create_symlink("loop-b", dir / "loop-a");
    std::filesystem::create_symlink("loop-a", dir / "loop-b");
    auto err = platform::write_file_atomic(dir / "loop-a", "x");
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, "符号链接层次过多");
}

TEST(AtomicWrite, AnOldFileWithoutOwnerPermissionsGivesAReadableNewOne) {
    TempDir dir;
    auto file = dir / "store.txt";
    write_text(file, "old");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    ASSERT_FALSE(platform::write_file_atomic(file, "new"));
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0600));
}

TEST(StaleTemporaries, OnlyTheWritersOwnNamesAreRemoved) {
    TempDir dir;
    struct Case {
        const char* name;
        bool removed;
    } cases[] = {
        {".data_bank_dict.txt.aB3xY9", true},
        {".peanut_seeding_date.txt.000000", true},
        {"data_bank_dict.txt", false},
        {".data_bank_dict.txt.aB3xY", false},     // five characters
        {".data_bank_dict.txt.aB3xY90", false},   // seven
        {".data_bank_dict.txt.aB-xY9", false},    // not a letter or digit
        {".data_bank_dict.txt.lock00", true},
        {".other.txt.aB3xY9", false},             // not one of ours
        {"x.data_bank_dict.txt.aB3xY9", false},
        {".data_bank_dict.txt.damaged", false},
        {".tesmir.lock", false},
    };
    for (const auto& c : cases) write_text(dir / c.name, "x");
    std::filesystem::create_directory(dir / ".data_bank_dict.txt.Folder");  // only files go
    platform::remove_stale_temporaries(dir.path(), {"data_bank_dict.txt", "peanut_seeding_date.txt"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::filesystem::exists(dir / c.name), !c.removed);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".data_bank_dict.txt.Folder"));
}

TEST(RenameNoReplace, NeverOverwrites) {
    TempDir dir;
    write_text(dir / "a", "a");
    write_text(dir / "b", "b");
    auto err = platform::rename_no_replace(dir / "a", dir / "b");
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, "已存在同名的文件或文件夹");
    EXPECT_EQ(read_text(dir / "b"), "b");
    EXPECT_FALSE(platform::rename_no_replace(dir / "a", dir / "c"));
    EXPECT_EQ(read_text(dir / "c"), "a");
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
}

TEST(HomeFolder, FallsBackToTheAccountsHomeWithoutHOME) {
    const char* saved = std::getenv("HOME");
    std::string keep = saved ? saved : "";
    struct passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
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
    std::filesystem::permissions(dir / "closed", std::filesystem::perms::none);
    auto p = platform::presence(dir / "closed" / "store.txt");
    EXPECT_EQ(p.state, platform::Presence::State::Unknown);
    EXPECT_EQ(p.error, "没有访问权限");
    std::filesystem::permissions(dir / "closed", std::filesystem::perms::owner_all);
}
