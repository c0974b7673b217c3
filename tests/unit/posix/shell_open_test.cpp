#include "platform/shell_open.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

std::vector<platform::OpenFailure> wait_for(platform::DesktopOpener& opener) {
    std::vector<platform::OpenFailure> failures;
    for (int i = 0; i < 500 && opener.pending(); ++i) {
        auto more = opener.poll();
        failures.insert(failures.end(), more.begin(), more.end());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(opener.pending());
    return failures;
}

}  // namespace

TEST(DesktopOpener, PassesThePathAsOneArgumentWithoutAShell) {
    testing_support::TempDir dir;
    // "touch" stands in for xdg-open: it creates exactly the file it is given.
    platform::DesktopOpener opener("touch");
    const auto file = dir / "a; touch injected $(id) [x].docx";
    ASSERT_FALSE(opener.open(file));
    EXPECT_TRUE(wait_for(opener).empty());
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(dir / "injected"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(DesktopOpener, ReportsAFailedLaunchWithTheReason) {
    platform::DesktopOpener failing("false");
    ASSERT_FALSE(failing.open("/tmp/help.docx"));
    auto failures = wait_for(failing);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].file, std::filesystem::path("/tmp/help.docx"));
    EXPECT_FALSE(failures[0].reason.empty());

    EXPECT_EQ(platform::describe_open_status(3), "系统中没有可以打开这类文件的应用程序");

    platform::DesktopOpener missing("tesmir-no-such-opener");
    auto err = missing.open("/tmp/help.docx");
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("xdg-utils"), std::string::npos);
    EXPECT_FALSE(missing.pending());
}
