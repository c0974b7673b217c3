// A printed page's files on a POSIX system: a picture that is a FIFO (which would block whoever
// opens it to read) is a line on the page; the folder of the pages where the system's folder for
// temporary files cannot take it is told with the folder's name and the system's reason.
#include "core/print_page.hpp"
#include "platform/files.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(PrintPicture, AFifoIsALineOnThePageNotAWait) {
    testing_support::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "管道.jpg").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "管道.jpg", dir / "链接.jpg");
    for (const char* name : {"管道.jpg", "链接.jpg"}) {
        const core::print::PagePicture p = core::print::picture_for_page(dir / name);
        EXPECT_TRUE(p.data_uri.empty()) << name;
        EXPECT_NE(p.missing.find(std::string("“") + name + "”"), std::string::npos) << p.missing;
        EXPECT_NE(p.missing.find("不是普通文件"), std::string::npos) << p.missing;
    }
}

TEST(PrintFolder, AReadOnlyFolderForTemporaryFilesIsToldWithItsReason) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    testing_support::TempDir dir;
    std::string reason;
    const std::optional<fs::path> old = core::print::make_print_folder(dir.path(), reason);
    ASSERT_TRUE(old) << reason;
    testing_support::write_text(*old / platform::to_path("打印-1.html"), "<p>");
    fs::permissions(dir.path(), fs::perms(0555));

    EXPECT_FALSE(core::print::make_print_folder(dir.path(), reason));
    EXPECT_NE(reason.find("无法在文件夹“" + platform::to_utf8(dir.path()) + "”中建立"), std::string::npos) << reason;
    EXPECT_NE(reason.find(platform::describe_errno(EACCES)), std::string::npos) << reason;
    // Old enough to go, but the folder cannot be removed from it: not counted, and nothing fails.
    EXPECT_EQ(core::print::remove_old_print_folders(dir.path(), fs::file_time_type::clock::now() + std::chrono::hours(48)), 0);
    EXPECT_TRUE(fs::is_directory(*old));
    fs::permissions(dir.path(), fs::perms(0755));
}

// In a folder every user shares, a folder of the pages' name that another user owns (which that
// user could swap for a link to this user's files between the look and the removal), and a link
// of that name, are left as they are; this user's own old folder goes.
TEST(PrintFolder, OnlyTheUsersOwnOldFoldersAreRemoved) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a folder to another user";
    testing_support::TempDir dir;
    std::string reason;
    auto folder_of_pages = [&] {
        const std::optional<fs::path> f = core::print::make_print_folder(dir.path(), reason);
        EXPECT_TRUE(f) << reason;
        testing_support::write_text(*f / platform::to_path("打印-1.html"), "<p>");
        return *f;
    };
    const fs::path own = folder_of_pages();
    const fs::path others = folder_of_pages();
    ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
    testing_support::TempDir elsewhere;
    testing_support::write_text(elsewhere / "笔记.html", "<p>");
    fs::create_directory_symlink(elsewhere.path(), dir / ".tesmir-print.link00");

    EXPECT_EQ(core::print::remove_old_print_folders(dir.path(), fs::file_time_type::clock::now() + std::chrono::hours(48)), 1);
    EXPECT_FALSE(fs::exists(own));
    EXPECT_TRUE(fs::exists(others / platform::to_path("打印-1.html")));
    EXPECT_TRUE(fs::exists(elsewhere / "笔记.html"));
}
