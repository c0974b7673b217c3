#include "platform/files.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <algorithm>
#include <fstream>

using testing_support::read_text;
using testing_support::folder_entries;
using testing_support::TempDir;
using testing_support::write_text;

namespace {

int g_fail_after = 0;
int fail_part_way(platform::WriteStep step, std::size_t written) {
    return step == platform::WriteStep::Write && written >= static_cast<std::size_t>(g_fail_after) ? ENOSPC : 0;
}
platform::WriteStep g_failing_step;
int fail_at_step(platform::WriteStep step, std::size_t) { return step == g_failing_step ? EIO : 0; }

std::filesystem::path g_watched_folder;
std::vector<std::string> g_seen_while_writing;
int look_before_rename(platform::WriteStep step, std::size_t) {
    if (step == platform::WriteStep::Rename) g_seen_while_writing = folder_entries(g_watched_folder);
    return 0;
}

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

TEST(AtomicWrite, FailuresLeaveTheOldFileAndSayWhyInChinese) {
    TempDir dir;
    auto missing_folder = dir / "gone" / "store.txt";
    auto err = platform::write_file_atomic(missing_folder, "x");
    ASSERT_TRUE(err);
    // The folder is named, not a missing file.
    EXPECT_EQ(*err, "文件夹“" + platform::to_utf8(dir / "gone") + "”不存在");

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

TEST(AtomicWrite, TheTemporaryFileHasTheNameStartUpClearsAway) {
    TempDir dir;
    auto file = dir / "数据.txt";
    write_text(file, "old");
    g_watched_folder = dir.path();
    platform::set_write_fault_hook(&look_before_rename);
    auto err = platform::write_file_atomic(file, "new");
    platform::set_write_fault_hook(nullptr);
    ASSERT_FALSE(err);
    ASSERT_EQ(g_seen_while_writing.size(), 2u);
    const std::string temporary = g_seen_while_writing[0] == "数据.txt" ? g_seen_while_writing[1] : g_seen_while_writing[0];
    EXPECT_TRUE(platform::is_temporary_of(temporary, "数据.txt")) << temporary;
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

TEST(ReadFile, RefusesAFileLargerThanTheBoundNamingBothSizes) {
    TempDir dir;
    {
        // Sparse: large to the system, next to nothing on the disk.
        std::ofstream(dir / "huge").close();
        std::filesystem::resize_file(dir / "huge", platform::kMaxDataFileBytes + 1);
    }
    auto r = platform::read_file(dir / "huge");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.data.empty());
    EXPECT_NE(r.error.find("文件过大（257 MB，最多可读取 256 MB）"), std::string::npos) << r.error;
    // The bound is a parameter: a small one refuses a small file, naming both sizes.
    write_text(dir / "small", "12345");
    r = platform::read_file(dir / "small", 4);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "文件过大（5 字节，最多可读取 4 字节）");
}

TEST(AtomicWrite, NeverWritesAFileTooLargeForTheReader) {
    // The writer's bound is the reader's: the largest file read_file takes may be written, nothing more.
    TempDir dir;
    write_text(dir / "store.txt", "old");
    auto err = platform::write_file_atomic(dir / "store.txt", std::string(platform::kMaxDataFileBytes + 1, 'x'));
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("257 MB"), std::string::npos) << *err;
    EXPECT_NE(err->find("256 MB"), std::string::npos) << *err;
    EXPECT_EQ(read_text(dir / "store.txt"), "old");
    EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"store.txt"});
    EXPECT_FALSE(platform::too_large_to_write(platform::kMaxDataFileBytes));
}

TEST(Presence, TellsAbsentFromCannotTell) {
    TempDir dir;
    write_text(dir / "a", "x");
    EXPECT_EQ(platform::presence(dir / "a").state, platform::Presence::State::Present);
    EXPECT_EQ(platform::presence(dir / "none").state, platform::Presence::State::Absent);
    EXPECT_EQ(platform::presence(dir / "a" / "below-a-file").state, platform::Presence::State::Absent);
}

// Only the writer's own form goes: no user names a file ".<name>.tesmir-tmp-XXXXXX", while a
// hidden copy of the user's such as ".data_bank_dict.txt.backup" has the shape of any other name.
TEST(StaleTemporaries, OnlyTheWritersOwnNamesAreRemoved) {
    TempDir dir;
    struct Case {
        const char* name;
        bool removed;
    } cases[] = {
        {".data_bank_dict.txt.tesmir-tmp-aB3xY9", true},
        {".peanut_seeding_date.txt.tesmir-tmp-000000", true},
        // Interrupted writes of the copies kept beside a file.
        {".data_bank_dict.txt.damaged.tesmir-tmp-Q1w2E3", true},
        {".data_bank_dict.txt.damaged-2.tesmir-tmp-Q1w2E3", true},
        {".data_bank_dict.txt.before-import-20261215-090507.tesmir-tmp-Q1w2E3", true},
        // The user's own files, whatever their shape.
        {".data_bank_dict.txt.backup", false},
        {".data_bank_dict.txt.aB3xY9", false},
        {".data_bank_dict.txt.lock00", false},
        {"data_bank_dict.txt", false},
        {"data_bank_dict.txt.damaged-2", false},
        {"data_bank_dict.txt.before-import-20261215-090507", false},
        // Near misses of the form.
        {".data_bank_dict.txt.tesmir-tmp-aB3xY", false},    // five characters
        {".data_bank_dict.txt.tesmir-tmp-aB3xY90", false},  // seven
        {".data_bank_dict.txt.tesmir-tmp-aB-xY9", false},   // not a letter or digit
        {".data_bank_dict.txtx.tesmir-tmp-aB3xY9", false},  // another file's, not a kept copy's
        {".data_bank_dict.txt..tesmir-tmp-aB3xY9", false},  // no tag
        {".other.txt.tesmir-tmp-aB3xY9", false},            // not one of ours
        {"x.data_bank_dict.txt.tesmir-tmp-aB3xY9", false},
        {".tesmir.lock", false},
    };
    for (const auto& c : cases) write_text(dir / c.name, "x");
    std::filesystem::create_directory(dir / ".data_bank_dict.txt.tesmir-tmp-Folder");  // only files go
    platform::remove_stale_temporaries(dir.path(), {"data_bank_dict.txt", "peanut_seeding_date.txt"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::filesystem::exists(dir / c.name), !c.removed);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".data_bank_dict.txt.tesmir-tmp-Folder"));
}

TEST(CheckWritable, MakesNothingAndNamesTheReason) {
    TempDir dir;
    EXPECT_FALSE(platform::check_writable(dir.path()));
    EXPECT_TRUE(folder_entries(dir.path()).empty());
    EXPECT_EQ(platform::check_writable(dir / "gone").value_or(""), "文件或文件夹不存在");
    // A read-only file system, as the write seam stages it (the tests may run as the superuser).
    platform::set_write_fault_hook([](platform::WriteStep step, std::size_t) { return step == platform::WriteStep::Create ? EROFS : 0; });
    auto refused = platform::check_writable(dir.path());
    platform::set_write_fault_hook(nullptr);
    EXPECT_EQ(refused.value_or(""), "文件系统为只读");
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
