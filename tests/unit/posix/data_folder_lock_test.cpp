// Saving while the data folder's lock file has been deleted: the lock is taken again before the
// save, or, when a second copy has taken the folder meanwhile, nothing is written.
#include "core/data_folder.hpp"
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
        ASSERT_FALSE(data.save_store());
        const std::string saved = read_text(state.data_path);

        std::filesystem::remove(data_folder() / platform::kLockFileName);
        FolderLock second;
        if (another_copy) {
            second = FolderLock::acquire(data_folder());
            ASSERT_EQ(second.state(), FolderLock::State::Held);
        }
        state.skill_data_dict["from"] = "this run";
        auto refused = data.save_store();
        if (another_copy) {
            ASSERT_TRUE(refused);
            EXPECT_EQ(refused->rfind("不会保存技术数据文件", 0), 0u) << *refused;
            EXPECT_NE(refused->find("另一个 Tesmir 正在使用该文件夹"), std::string::npos) << *refused;
            EXPECT_NE(refused->find("仍保留在程序中"), std::string::npos) << *refused;
            EXPECT_EQ(read_text(state.data_path), saved);
            EXPECT_TRUE(data.save_seeding_dates());
            // Once the other copy has ended, saving goes on.
            second = FolderLock();
        }
        EXPECT_FALSE(data.save_store());
        EXPECT_EQ(store::parse_json(read_text(state.data_path)).value["from"], "this run");
        EXPECT_EQ(FolderLock::acquire(data_folder()).state(), FolderLock::State::Busy);
    }
}
