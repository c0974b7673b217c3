// Start-up against what only POSIX systems put in a data folder: FIFOs, links to devices, and
// files and folders whose permissions keep the program out.
#include "core/data_folder.hpp"
#include "core/field_plan.hpp"
#include "startup_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using store::Json;
using testing_support::read_text;
using testing_support::write_text;

TEST_F(Startup, AStoreThatExistsButCannotBeReadIsMovedAsideNeverReplaced) {
    // A FIFO and a link to a device: each is there but cannot be read. A FIFO is renamed out of the
    // way (which needs no read permission), so that the first save writes a new store instead of
    // replacing the user's file (an oversized store: AnOversizedStoreIsMovedAsideNeverReplaced).
    ship();
    const auto store = data_folder() / "data_bank_dict.txt";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(store.c_str(), 0644), 0); }, "不是普通文件"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(data_folder());
        c.make();
        state = {};
        auto problems = load();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(store.string()), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.reason), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find("已改名为 “" + (store.string() + ".damaged") + "”"), std::string::npos) << problems[0];
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(store)));
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(data_folder() / "data_bank_dict.txt.damaged")));
        EXPECT_TRUE(state.refused_writes.empty());
        EXPECT_EQ(from(), "program folder");
        std::filesystem::remove_all(data_folder());
    }

    // A link to a device is not moved (the link may be how the user placed the store); it is left
    // as it is and never written.
    std::filesystem::create_directories(data_folder());
    std::filesystem::create_symlink("/dev/zero", store);
    state = {};
    auto problems = load();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("本次运行不会保存技术数据"), std::string::npos) << problems[0];
    EXPECT_EQ(state.refused_writes.count(store), 1u);
    EXPECT_TRUE(std::filesystem::is_symlink(store));
    EXPECT_EQ(from(), "program folder");
    EXPECT_TRUE(platform::write_file_atomic(store, "x"));  // and the writer itself refuses it
}

TEST_F(Startup, ASeedingDateFifoIsMovedAsideWithoutWaiting) {
    // A FIFO in its place: moved aside next to an earlier damaged copy, start-up does not wait on it.
    write_text(program / "品种_table_list.txt", variety_table("甲"));
    write_text(data_folder() / "peanut_seeding_date.txt.damaged", "an earlier damaged copy");
    ASSERT_EQ(::mkfifo((data_folder() / "peanut_seeding_date.txt").c_str(), 0644), 0);
    auto problems = load();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("peanut_seeding_date.txt.damaged-2"), std::string::npos) << problems[0];
    EXPECT_EQ(read_text(data_folder() / "peanut_seeding_date.txt.damaged"), "an earlier damaged copy");
    EXPECT_TRUE(state.refused_writes.empty());
}

TEST_F(Startup, NoDataFileOfAnyKindMakesStartUpWait) {
    // FIFOs in place of every file start-up reads, the pointer file included.
    write_text(program / "品种_table_list.txt", variety_table("甲"));
    std::filesystem::create_directories(data_folder());
    for (const char* name : {"back_path.txt", "data_bank_dict.txt", "peanut_seeding_date.txt", "品种_table_list.txt"}) {
        ASSERT_EQ(::mkfifo((data_folder() / platform::to_path(name)).c_str(), 0644), 0) << name;
    }
    auto problems = load();
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_NE(problems[0].find("back_path.txt"), std::string::npos);
    EXPECT_NE(problems[3].find("品种_table_list.txt"), std::string::npos);
    EXPECT_EQ(state.peanut_variety_dict.names(), std::vector<std::string>{"甲"});
}

// Unreadable files and folders: these need permissions to bind, so they run as an ordinary user
// (the test command runs them so when it runs as the superuser).
TEST_F(Startup, PermissionsUnreadableStoreIsMovedAsideWithItsMode) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    ship();
    const auto store = data_folder() / "data_bank_dict.txt";
    write_text(store, kOwnStore);
    std::filesystem::permissions(store, std::filesystem::perms::none);
    auto problems = load();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("没有访问权限"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("已改名为"), std::string::npos) << problems[0];
    EXPECT_FALSE(std::filesystem::exists(store));
    const auto aside = data_folder() / "data_bank_dict.txt.damaged";
    std::filesystem::permissions(aside, std::filesystem::perms::owner_read);
    EXPECT_EQ(read_text(aside), kOwnStore);
    EXPECT_TRUE(state.refused_writes.empty());
}

TEST_F(Startup, PermissionsStoreThatCannotBeMovedAsideIsNeverWritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    ship();
    const auto store = data_folder() / "data_bank_dict.txt";
    struct Case {
        const char* name;
        std::filesystem::perms file, folder;
        const char* told;
    } cases[] = {
        // The file cannot be read and the folder cannot be changed: no rename.
        {"unreadable file in a read-only folder", std::filesystem::perms::none, std::filesystem::perms(0555),
         "也无法把它改名保留"},
        // A folder without search permission: not even its presence can be told.
        {"folder without search permission", std::filesystem::perms(0644), std::filesystem::perms(0600),
         "无法确定它是否存在"},
        {"folder of mode 000", std::filesystem::perms(0644), std::filesystem::perms::none, "无法确定它是否存在"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_text(store, kOwnStore);
        std::filesystem::permissions(store, c.file);
        std::filesystem::permissions(data_folder(), c.folder);
        state = {};
        auto problems = load();
        std::filesystem::permissions(data_folder(), std::filesystem::perms::owner_all);
        std::filesystem::permissions(store, std::filesystem::perms(0644));
        // The store's paragraph (a closed default folder hides the pointer file too, and says so).
        auto told = std::find_if(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find("技术数据文件 “" + store.string() + "”") != std::string::npos;
        });
        ASSERT_NE(told, problems.end());
        EXPECT_NE(told->find(c.told), std::string::npos) << *told;
        EXPECT_NE(told->find("本次运行不会保存技术数据"), std::string::npos) << *told;
        EXPECT_EQ(state.refused_writes.count(store), 1u);
        EXPECT_EQ(read_text(store), kOwnStore);
        EXPECT_EQ(from(), "program folder");
    }
}

// The rotation plan's file replaced by what is no plan: start-up neither waits nor fails, says which
// file and why, keeps what was there, and the first edit is saved in a new file beside it.
TEST_F(Startup, APlanFileThatIsNoFileIsMovedAsideAndTheNextSaveWritesANewOne) {
    ship();
    const auto plan = data_folder() / platform::to_path("轮作记录.json");
    const auto aside = data_folder() / platform::to_path("轮作记录.json.damaged");
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(plan.c_str(), 0644), 0); }, "不是普通文件"},
        {"folder", [&] { std::filesystem::create_directories(plan / "里面"); }, "文件夹"},
        {"invalid UTF-8", [&] { write_text(plan, "{\"地块\": [{\"名称\": \"\xE4\xB8\"}]}"); }, "UTF-8"},
        {"50 MB of blanks before a cut-off object", [&] { write_text(plan, std::string(50u << 20, ' ') + "{\"地块\": ["); },
         "不是有效的 JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(data_folder());
        c.make();
        state = {};
        auto problems = load();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("轮作记录文件 “" + plan.string() + "”"), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.reason), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(aside.string()), std::string::npos) << problems[0];
        EXPECT_TRUE(state.field_plan.empty());
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside)));

        core::plan::Field field;
        field.name = "东大块";
        state.field_plan.fields.push_back(field);
        core::DataFolder data(state);
        ASSERT_EQ(data.take_lock(), std::nullopt);
        const core::SaveResult saved = data.save_field_plan();
        EXPECT_TRUE(saved.written) << saved.message;
        EXPECT_EQ(core::plan::read_plan_text(read_text(plan)).plan.fields.at(0).name, "东大块");
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside))) << "what was there is kept";
        std::filesystem::remove_all(data_folder());
    }
}

// A data folder the user made read-only: the save fails naming the file and why, and the plan in
// memory is what the user made; once the folder is writable again, the next save writes it all.
TEST_F(Startup, PermissionsAPlanInAReadOnlyFolderIsToldAndKeptForTheNextSave) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    ship();
    const auto plan = data_folder() / platform::to_path("轮作记录.json");
    write_text(plan, R"({"地块": [{"名称": "东大块", "茬口": []}]})");
    ASSERT_EQ(load(), std::vector<std::string>{});
    core::DataFolder data(state);
    ASSERT_EQ(data.take_lock(), std::nullopt);
    state.field_plan.fields[0].note = "靠河";
    std::filesystem::permissions(data_folder(), std::filesystem::perms(0555));
    const core::SaveResult refused = data.save_field_plan();
    std::filesystem::permissions(data_folder(), std::filesystem::perms::owner_all);
    EXPECT_FALSE(refused.written);
    EXPECT_NE(refused.message.find("轮作记录文件"), std::string::npos) << refused.message;
    EXPECT_NE(refused.message.find(plan.string()), std::string::npos) << refused.message;
    EXPECT_NE(refused.message.find("原因：没有"), std::string::npos) << refused.message;
    EXPECT_NE(refused.message.find("仍保留在程序中"), std::string::npos) << refused.message;
    EXPECT_EQ(state.field_plan.fields[0].note, "靠河");
    EXPECT_EQ(core::plan::read_plan_text(read_text(plan)).plan.fields.at(0).note, "");
    EXPECT_TRUE(data.save_field_plan().written);
    EXPECT_EQ(core::plan::read_plan_text(read_text(plan)).plan.fields.at(0).note, "靠河");
}
