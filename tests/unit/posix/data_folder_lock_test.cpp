// The folders a run holds: the data folder, and the default folder (which keeps the pointer file)
// when the data folder is another. Saving while the data folder's lock file has been deleted: the
// lock is taken again before the save, or, when a second copy has taken the folder meanwhile,
// nothing is written.
#include "core/data_folder.hpp"
#include "core/field_plan.hpp"
#include "startup_fixture.hpp"

#include <gtest/gtest.h>

using platform::FolderLock;
using testing_support::read_text;

TEST_F(Startup, ASaveAfterTheLockFileWasDeletedTakesTheLockAgainOrWritesNothing) {
    for (bool another_copy : {false, true}) {
        SCOPED_TRACE(another_copy ? "a second copy started meanwhile" : "no second copy");
        ship();
        state = {};
        core::DataFolder data(state);
        data.locate(env());
        ASSERT_FALSE(data.take_lock());
        data.load();
        ASSERT_TRUE(data.save_store().written);
        const std::string saved = read_text(state.data_path);

        std::filesystem::remove(data_folder() / platform::kLockFileName);
        FolderLock second;
        if (another_copy) {
            second = FolderLock::acquire(data_folder());
            ASSERT_EQ(second.state(), FolderLock::State::Held);
        }
        state.skill_data_dict["from"] = "this run";
        core::SaveResult refused = data.save_store();
        if (another_copy) {
            ASSERT_FALSE(refused.written);
            EXPECT_EQ(refused.message.rfind("不会保存技术数据文件", 0), 0u) << refused.message;
            EXPECT_NE(refused.message.find("另一个 Tesmir 正在使用该文件夹"), std::string::npos) << refused.message;
            EXPECT_NE(refused.message.find("仍保留在程序中"), std::string::npos) << refused.message;
            EXPECT_EQ(read_text(state.data_path), saved);
            EXPECT_FALSE(data.save_seeding_dates().written);
            // Once the other copy has ended, saving goes on.
            second = FolderLock();
        }
        EXPECT_TRUE(data.save_store().written);
        EXPECT_EQ(store::parse_json(read_text(state.data_path)).value["from"], "this run");
        EXPECT_EQ(FolderLock::acquire(data_folder()).state(), FolderLock::State::Busy);
    }
}

TEST_F(Startup, ACopyThatTakesTheFolderBackKeepsWhatAnotherCopySavedMeanwhile) {
    ship();
    core::DataFolder data(state);
    data.locate(env());
    ASSERT_FALSE(data.take_lock());
    data.load();
    state.skill_data_dict["from"] = "this run";
    ASSERT_TRUE(data.save_store().written);

    // The lock file is deleted; a second copy starts on the folder, edits a technique, saves and ends.
    std::string saved_by_second;
    second_copy_without_lock([&](app::AppState& second_state, core::DataFolder& second) {
        second_state.skill_data_dict["花生"]["栽培技术"]["选地整地"] = "深耕";
        ASSERT_TRUE(second.save_store().written);
        saved_by_second = read_text(state.data_path);
        // Meanwhile this run is told that another copy has the folder, and writes nothing.
        state.skill_data_dict["from"] = "this run, later";
        EXPECT_FALSE(data.save_store().written);
        EXPECT_EQ(read_text(state.data_path), saved_by_second);
    });

    // Once the second copy has ended, this run saves its store, keeping the second copy's first.
    core::SaveResult saved = data.save_store();
    ASSERT_TRUE(saved.written) << saved.message;
    const auto kept = core::kept_copy_name(state.data_path, core::kChangedElsewhereTag, 1);
    EXPECT_EQ(read_text(kept), saved_by_second);
    EXPECT_NE(saved.message.find(core::quoted(kept)), std::string::npos) << saved.message;
    EXPECT_EQ(store::parse_json(read_text(state.data_path)).value["from"], "this run, later");
}

TEST_F(Startup, ARunOnAnotherDataFolderHoldsTheDefaultFolderToo) {
    ship();
    testing_support::TempDir elsewhere;
    std::filesystem::create_directories(data_folder());
    testing_support::write_text(data_folder() / "back_path.txt", elsewhere.path().string());
    core::DataFolder data(state);
    data.locate(env());
    ASSERT_EQ(data.folder(), elsewhere.path());
    ASSERT_FALSE(data.take_lock());
    EXPECT_EQ(data.busy_lock(), nullptr);
    EXPECT_EQ(FolderLock::acquire(elsewhere.path()).state(), FolderLock::State::Busy);
    EXPECT_EQ(FolderLock::acquire(data_folder()).state(), FolderLock::State::Busy);

    // A second copy that finds no pointer file starts on the default folder: refused.
    app::AppState second_state;
    core::DataFolder second(second_state);
    std::filesystem::rename(data_folder() / "back_path.txt", elsewhere / "pointer.keep");
    second.locate(env());
    ASSERT_EQ(second.folder(), data_folder());
    ASSERT_FALSE(second.take_lock());
    ASSERT_NE(second.busy_lock(), nullptr);
    EXPECT_EQ(second.busy_lock()->folder(), data_folder());

    // A move into the default folder that fails (a store is there already) leaves it held.
    data.load();
    testing_support::write_text(data_folder() / "data_bank_dict.txt", "{}");
    core::MoveResult refused = data.move_to(data_folder());
    EXPECT_FALSE(refused.moved) << refused.message;
    EXPECT_EQ(data.folder(), elsewhere.path());
    EXPECT_EQ(FolderLock::acquire(data_folder()).state(), FolderLock::State::Busy);
    std::filesystem::remove(data_folder() / "data_bank_dict.txt");

    // Moving back into the default folder uses the lock the run holds there.
    core::MoveResult moved = data.move_to(data_folder());
    EXPECT_TRUE(moved.moved) << moved.message;
    EXPECT_EQ(data.folder(), data_folder());
    EXPECT_EQ(FolderLock::acquire(data_folder()).state(), FolderLock::State::Busy);
    EXPECT_EQ(FolderLock::acquire(elsewhere.path()).state(), FolderLock::State::Held);
}

// The rotation plan the same way: a second copy that took the folder while its lock file was gone
// has its saved plan kept, and this run's edits wait in memory until they can be written.
TEST_F(Startup, APlanSavedByASecondCopyMeanwhileIsNeitherOverwrittenNorLost) {
    ship();
    core::DataFolder data(state);
    data.locate(env());
    ASSERT_FALSE(data.take_lock());
    data.load();
    state.field_plan.fields.push_back({});
    state.field_plan.fields[0].name = "东大块";
    ASSERT_TRUE(data.save_field_plan().written);

    std::string saved_by_second;
    second_copy_without_lock([&](app::AppState& second_state, core::DataFolder& second) {
        ASSERT_EQ(second_state.field_plan.fields.size(), 1u);
        second_state.field_plan.fields[0].note = "第二个程序写的";
        ASSERT_TRUE(second.save_field_plan().written);
        saved_by_second = read_text(state.plan_path);

        state.field_plan.fields[0].region = "山东";
        const core::SaveResult refused = data.save_field_plan();
        EXPECT_FALSE(refused.written);
        EXPECT_EQ(refused.message.rfind("不会保存轮作记录文件", 0), 0u) << refused.message;
        EXPECT_NE(refused.message.find("另一个 Tesmir 正在使用该文件夹"), std::string::npos) << refused.message;
        EXPECT_NE(refused.message.find("仍保留在程序中"), std::string::npos) << refused.message;
        EXPECT_EQ(read_text(state.plan_path), saved_by_second);
    });

    const core::SaveResult saved = data.save_field_plan();
    ASSERT_TRUE(saved.written) << saved.message;
    const auto kept = core::kept_copy_name(state.plan_path, core::kChangedElsewhereTag, 1);
    EXPECT_EQ(read_text(kept), saved_by_second);
    EXPECT_NE(saved.message.find(core::quoted(kept)), std::string::npos) << saved.message;
    EXPECT_EQ(core::plan::read_plan_text(read_text(state.plan_path)).plan.fields.at(0).region, "山东");
}
