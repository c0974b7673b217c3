// Saves against what only POSIX systems do to a writer: a file-size limit that would end the
// process with a signal, and a home folder the user cannot write.
#include "core/data_folder.hpp"
#include "platform/process.hpp"
#include "startup_fixture.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::folder_entries;
using testing_support::read_text;
using testing_support::write_text;

// The save runs in a forked child because a lowered hard limit cannot be raised again by an
// ordinary process and would bind the tests that follow. The child reports through a pipe, and the
// parent judges the report, the exit status and the folder.
TEST_F(Startup, ASavePastTheFileSizeLimitFailsAndTheProgramGoesOn) {
    ship();
    const auto store = data_folder() / "data_bank_dict.txt";
    write_text(store, kOwnStore);
    ASSERT_EQ(load(), std::vector<std::string>{});
    // 1 << 20 is 1,048,576 bytes, sixteen times the 65,536-byte limit set below, so this store
    // cannot fit.
    state.skill_data_dict["大段文字"] = std::string(1 << 20, 'x');

    // In a child process, as the program starts: the limit set by `ulimit -f 64`.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    // The child gets its own copy of the loaded state, long text included, so it can save without
    // loading again.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        // This has to come before the save: a write past the limit raises SIGXFSZ, whose default
        // action ends the process.
        platform::survive_file_size_limit();
        const rlimit limit{64 * 1024, 64 * 1024};
        // _exit skips the exit handlers and buffered output inherited from the test program. Code
        // 2 means the limit was not set, 3 that the report was not written whole.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        const core::SaveResult saved = core::DataFolder(state).save_store();
        const std::string text = (saved.written ? "written\n" : "not written\n") + saved.message;
        // The file-size limit does not apply to pipes, so the report still gets through.
        const ssize_t n = ::write(report[1], text.data(), text.size());
        ::_exit(n == static_cast<ssize_t>(text.size()) ? 0 : 3);
    }
    ::close(report[1]);
    std::string told;
    char buf[4096];
    // read returns 0 only when no write end is open, so the parent had to close its own first or
    // this loop would never end.
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        ASSERT_GT(n, 0);
        told.append(buf, static_cast<std::size_t>(n));
    }
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exit code exists only after a normal exit, so this is checked before WEXITSTATUS.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? ::strsignal(WTERMSIG(status)) : "?");
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(told.rfind("not written\n无法保存技术数据文件", 0), 0u) << told;
    EXPECT_NE(told.find(platform::to_utf8(store)), std::string::npos) << told;
    EXPECT_NE(told.find("文件超出了系统允许的大小"), std::string::npos) << told;
    EXPECT_NE(told.find("仍保留在程序中"), std::string::npos) << told;
    EXPECT_EQ(read_text(store), kOwnStore);
    // The exact listing shows that the failed save left no partial file beside the old store.
    EXPECT_EQ(folder_entries(data_folder()), std::vector<std::string>{"data_bank_dict.txt"});
}

// Run as an ordinary user (permissions do not bind the superuser).
TEST_F(Startup, PermissionsAReadOnlyHomeIsTheReasonGivenForAFailedSave) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    ship();
    // Mode 0555 lets the home be listed and entered, but nothing can be created in it.
    std::filesystem::permissions(home.path(), std::filesystem::perms(0555));
    core::DataFolder data(state);
    std::vector<std::string> problems = data.locate(env());
    const std::optional<std::string> lock_problem = data.take_lock();
    data.load();
    state.skill_data_dict["from"] = "this run";
    const core::SaveResult saved = data.save_store();
    // Restored before the first ASSERT, which would return from the test and leave the home
    // unwritable.
    std::filesystem::permissions(home.path(), std::filesystem::perms(0755));

    ASSERT_FALSE(saved.written);
    EXPECT_NE(saved.message.find(platform::to_utf8(state.data_path)), std::string::npos) << saved.message;
    EXPECT_NE(saved.message.find("没有访问权限"), std::string::npos) << saved.message;
    // The data folder is indeed missing, but only because it could not be made, so the message
    // must name the cause and not that consequence.
    EXPECT_EQ(saved.message.find("文件或文件夹不存在"), std::string::npos) << saved.message;
    // The lock the start could not take says the same.
    ASSERT_TRUE(lock_problem);
    EXPECT_NE(lock_problem->find("没有访问权限"), std::string::npos) << *lock_problem;
    EXPECT_EQ(lock_problem->find("文件或文件夹不存在"), std::string::npos) << *lock_problem;
    EXPECT_FALSE(std::filesystem::exists(home / "QZ_fold"));
    EXPECT_EQ(state.skill_data_dict["from"], "this run");
}
