/*
 * Drives platform::DesktopOpener with real child processes, covering both handing a path to an
 * opener and deciding whether a Word document can be shown. A program that cannot be started is
 * reported by open() itself, while one that starts and then fails is learned of later through
 * poll(), which wait_for repeats until nothing is pending. Small standard programs take the
 * opener's place and a generated script that of xdg-mime, so the cases need no desktop.
 */
#include "platform/shell_open.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// Gives up after 500 rounds of 10 ms, about five seconds, so a child that does not end fails the
// test instead of hanging it.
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
    // A path split at its spaces would leave an entry such as "a;" here, so a single entry means
    // touch got the name whole.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(DesktopOpener, ReportsAFailedLaunchWithTheReason) {
    // "false" starts normally and exits 1, so open() has no error to return and the failure
    // arrives by polling.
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

// A .docx is handed to the desktop only when its default application for Word documents is an
// office program; a browser as default (which only downloads the file), no default, or no xdg-mime
// at all send the help to its web page.
TEST(DesktopOpener, ShowsAWordDocumentOnlyWithAnOfficeProgram) {
    testing_support::TempDir dir;
    const auto applications = dir / "data" / "applications";
    std::filesystem::create_directories(applications / "kde");
    testing_support::write_text(applications / "libreoffice-writer.desktop",
                                "[Desktop Entry]\nName=Writer\nCategories=Office;WordProcessor;X-Red Hat-Base;\n");
    // Office stands only in the action's group; a reader that ignored group headers would take
    // this browser for an office program.
    testing_support::write_text(applications / "firefox-esr.desktop",
                                "[Desktop Entry]\nCategories=Network;WebBrowser;\n[Desktop Action x]\nCategories=Office;\n");
    // An entry in a subfolder has the id "kde-calligrawords.desktop", the folder joined by a dash.
    // The CRLF line ends must not spoil the match.
    testing_support::write_text(applications / "kde" / "calligrawords.desktop", "[Desktop Entry]\r\nCategories=Qt;Office;\r\n");
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string keep_home = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    const auto script = dir / "xdg-mime";
    struct Case {
        const char* what;
        std::string answer;  // what the fake xdg-mime prints; "fail" exits 1
        bool shows;
    } cases[] = {
        {"an office program", "libreoffice-writer.desktop\n", true},
        {"a word processor found by its vendor folder", "kde-calligrawords.desktop\n", true},
        {"a web browser", "firefox-esr.desktop\n", false},
        {"no default", "", false},
        {"an entry that is not there", "gone.desktop\n", false},
        {"xdg-mime failing", "fail", false},
        {"an id reaching out of the folder", "../../etc/passwd\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The answer becomes printf's format inside single quotes, so new cases must avoid quotes,
        // percent signs and backslashes.
        testing_support::write_text(script, c.answer == "fail" ? "#!/bin/sh\nexit 1\n"
                                                               : "#!/bin/sh\nprintf '" + c.answer + "'\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        platform::DesktopOpener opener("true", script.string());
        EXPECT_EQ(opener.shows(dir / "帮助.docx"), c.shows);
        EXPECT_TRUE(opener.shows(dir / "帮助.html"));  // only Word documents are asked about
    }
    EXPECT_FALSE(platform::DesktopOpener("true", (dir / "no-such-program").string()).shows(dir / "帮助.docx"));
    // Reached only because the checks above are EXPECTs; a failing ASSERT would return with the
    // variable still changed for later tests.
    if (keep_home.empty()) ::unsetenv("XDG_DATA_HOME");
    else ::setenv("XDG_DATA_HOME", keep_home.c_str(), 1);
}
