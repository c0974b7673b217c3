// Saving the data files: a file another hand changed since this run read or wrote it is kept before
// it is replaced, and a store the program could not read back is never written.
#include "core/data_folder.hpp"
#include "startup_fixture.hpp"
#include "store/json_form.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>

using store::Json;
using testing_support::folder_entries;
using testing_support::read_text;
using testing_support::write_text;

namespace {

std::filesystem::path kept_name(const std::filesystem::path& file, int n = 1) {
    return core::kept_copy_name(file, core::kChangedElsewhereTag, n);
}

}  // namespace

TEST_F(Startup, ASaveKeepsTheVersionAnotherHandWroteBeforeReplacingIt) {
    ship();
    const auto store = data_folder() / "data_bank_dict.txt";
    const auto dates = data_folder() / "peanut_seeding_date.txt";
    const std::string theirs = R"({"from": "another copy", "花生": {"栽培技术": {"选地整地": "深耕"}}})";
    const std::string their_dates = R"(["2025年3月1日", ""])";
    struct Case {
        const char* name;
        std::optional<std::string> store_at_start, dates_at_start;  // nullopt: no such file
        std::function<void()> meanwhile;                            // what another hand does
        bool dates_saved;                                           // else the store
        std::optional<std::string> kept;                            // the copy kept, if any
    } cases[] = {
        {"store rewritten by another copy", kOwnStore, std::nullopt, [&] { write_text(store, theirs); }, false, theirs},
        {"store made where there was none", std::nullopt, std::nullopt, [&] { write_text(store, theirs); }, false,
         theirs},
        {"seeding dates rewritten", std::nullopt, R"(["a", "b"])", [&] { write_text(dates, their_dates); }, true,
         their_dates},
        {"seeding dates made where there were none", std::nullopt, std::nullopt,
         [&] { write_text(dates, their_dates); }, true, their_dates},
        // Nothing of another hand's to lose.
        {"store removed", kOwnStore, std::nullopt, [&] { std::filesystem::remove(store); }, false, std::nullopt},
        {"store written again with the same bytes", kOwnStore, std::nullopt, [&] { write_text(store, kOwnStore); },
         false, std::nullopt},
        {"nothing changed", kOwnStore, R"(["a", "b"])", [] {}, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data_folder());
        if (c.store_at_start) write_text(store, *c.store_at_start);
        if (c.dates_at_start) write_text(dates, *c.dates_at_start);
        state = {};
        ASSERT_EQ(load(), std::vector<std::string>{});
        core::DataFolder data(state);
        c.meanwhile();

        state.skill_data_dict["from"] = "this run";
        state.peanut_seeding_date[0] = "this run";
        const auto file = c.dates_saved ? dates : store;
        auto save = [&] { return c.dates_saved ? data.save_seeding_dates() : data.save_store(); };
        core::SaveResult saved = save();
        ASSERT_TRUE(saved.written) << saved.message;
        const Json written = store::parse_json(read_text(file)).value;
        EXPECT_EQ(written, c.dates_saved ? state.peanut_seeding_date : state.skill_data_dict);
        if (c.kept) {
            EXPECT_EQ(read_text(kept_name(file)), *c.kept);
            EXPECT_NE(saved.message.find(core::quoted(kept_name(file))), std::string::npos) << saved.message;
            EXPECT_NE(saved.message.find("已保存到 " + core::quoted(file)), std::string::npos) << saved.message;
        } else {
            EXPECT_FALSE(std::filesystem::exists(kept_name(file)));
            EXPECT_EQ(saved.message, "");
        }

        // What this run wrote is what it knows of the file now: saving again keeps nothing more.
        state.skill_data_dict["from"] = "this run, later";
        state.peanut_seeding_date[0] = "this run, later";
        saved = save();
        ASSERT_TRUE(saved.written) << saved.message;
        EXPECT_EQ(saved.message, "");
        EXPECT_FALSE(std::filesystem::exists(kept_name(file, 2)));
    }
}

TEST_F(Startup, AChangedFileThatCannotBeKeptIsNotReplaced) {
    ship();
    const auto store = data_folder() / "data_bank_dict.txt";
    write_text(store, kOwnStore);
    ASSERT_EQ(load(), std::vector<std::string>{});
    core::DataFolder data(state);
    const std::string theirs = R"({"from": "another copy"})";
    write_text(store, theirs);
    state.skill_data_dict["from"] = "this run";

    // No file can be made in the folder: neither the copy nor the store.
    platform::set_write_fault_hook([](platform::WriteStep step, std::size_t) {
        return step == platform::WriteStep::Create ? ENOSPC : 0;
    });
    core::SaveResult refused = data.save_store();
    platform::set_write_fault_hook(nullptr);
    ASSERT_FALSE(refused.written);
    EXPECT_EQ(refused.message.rfind("不会保存技术数据文件", 0), 0u) << refused.message;
    EXPECT_NE(refused.message.find("被另一个 Tesmir 或其他程序改过"), std::string::npos) << refused.message;
    EXPECT_NE(refused.message.find("磁盘空间不足"), std::string::npos) << refused.message;
    EXPECT_NE(refused.message.find("仍保留在程序中"), std::string::npos) << refused.message;
    EXPECT_EQ(read_text(store), theirs);

    // Once files can be made again, the other version is kept and this run's store written.
    core::SaveResult saved = data.save_store();
    ASSERT_TRUE(saved.written) << saved.message;
    EXPECT_EQ(read_text(kept_name(store)), theirs);
    EXPECT_EQ(store::parse_json(read_text(store)).value["from"], "this run");
}

TEST_F(Startup, AStoreTooLargeToBeReadBackIsNeverWritten) {
    // Each control character is written as a six-character escape: 45 MB held in memory would be a
    // 270 MB file, more than any start reads.
    ship();
    const auto store = data_folder() / "data_bank_dict.txt";
    write_text(store, kOwnStore);
    ASSERT_EQ(load(), std::vector<std::string>{});
    state.skill_data_dict["大段文字"] = std::string(std::size_t{45} << 20, '\x01');
    core::SaveResult refused = core::DataFolder(state).save_store();
    ASSERT_FALSE(refused.written);
    EXPECT_EQ(refused.message.rfind("不会保存技术数据文件", 0), 0u) << refused.message;
    EXPECT_NE(refused.message.find(platform::to_utf8(store)), std::string::npos) << refused.message;
    EXPECT_NE(refused.message.find("271 MB"), std::string::npos) << refused.message;
    EXPECT_NE(refused.message.find("256 MB"), std::string::npos) << refused.message;
    EXPECT_NE(refused.message.find("仍保留在程序中"), std::string::npos) << refused.message;
    EXPECT_EQ(read_text(store), kOwnStore);
    EXPECT_EQ(folder_entries(data_folder()), std::vector<std::string>{"data_bank_dict.txt"});
}
