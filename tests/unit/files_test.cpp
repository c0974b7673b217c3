#include "platform/files.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <unistd.h>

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
