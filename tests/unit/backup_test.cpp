// Backups written and read without a window: what an export may touch, and what an import finds.
#include "core/backup.hpp"
#include "core/messages.hpp"
#include "platform/files.hpp"
#include "store/json_form.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

using testing_support::folder_entries;
using testing_support::read_text;
using testing_support::TempDir;
using testing_support::write_text;

namespace {

namespace fs = std::filesystem;

const store::Json kStore = {{"花生", {{"栽培技术", {{"选地整地", "深耕"}}}}}};

// The files of a data folder (or of any folder the user keeps things in) laid into `folder`.
void lay_user_files(const fs::path& folder) {
    fs::create_directories(folder / platform::to_path("技术图片") / platform::to_path("花生"));
    write_text(folder / "data_bank_dict.txt", R"({"花生": {}})");
    write_text(folder / platform::to_path("品种_table_list.txt"), "[]");
    write_text(folder / ".tesmir.lock", "");
    write_text(folder / platform::to_path("技术图片") / platform::to_path("花生") / "1.jpg", "jpeg");
    write_text(folder / platform::to_path("我的笔记.txt"), "notes");
}

}  // namespace

// Wherever the user points the export, the only file it writes is the backup's store, and it never
// deletes anything: the backup folder may be the data folder, hold it, or hold the user's own files
// (one exported into a folder chosen as the data folder, then exported again onto the same stick).
TEST(Export, NeverDeletesWhatItDidNotWrite) {
    struct Case {
        const char* what;
        fs::path user_files;  // under the temporary folder
        fs::path chosen;      // likewise
        fs::path backup;      // where the backup lands
    };
    const fs::path backup_name = platform::to_path("备份数据(Tesmir)");
    const Case cases[] = {
        {"the data folder is the backup folder", backup_name, "", backup_name},
        {"the data folder lies inside it", backup_name / "Tesmir_data", "", backup_name},
        {"the backup folder chosen itself, holding the data folder", backup_name, backup_name, backup_name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path user = dir.path() / c.user_files;
        lay_user_files(user);
        std::vector<std::string> before = folder_entries(user);
        const fs::path chosen = dir.path() / c.chosen;
        for (int round = 0; round < 2; ++round) {  // a first export and one over it
            core::BackupResult r = core::export_backup(platform::to_utf8(chosen), "Tesmir", kStore);
            ASSERT_TRUE(r.ok) << r.error;
        }
        EXPECT_EQ(read_text(dir.path() / c.backup / "skill_data_dict.txt"), store::to_json_text(kStore));
        std::vector<std::string> after = folder_entries(user);
        if (user == dir.path() / c.backup) std::erase(after, "skill_data_dict.txt");
        EXPECT_EQ(after, before);
        EXPECT_EQ(read_text(user / "data_bank_dict.txt"), R"({"花生": {}})");
        EXPECT_EQ(read_text(user / platform::to_path("技术图片") / platform::to_path("花生") / "1.jpg"), "jpeg");
        // Nothing of the export's own is left beside the backup folder.
        EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"备份数据(Tesmir)"});
    }
}

// An export with the chooser on a backup folder itself writes there, and an import from that folder
// brings back what was just exported, not an older backup around it.
TEST(Export, ABackupFolderChosenItselfIsWrittenIntoNotNested) {
    TempDir dir;
    const fs::path backup = dir / "备份数据(Tesmir)";
    ASSERT_TRUE(core::export_backup(platform::to_utf8(dir.path()), "Tesmir", {{"旧", store::Json::object()}}).ok);
    for (const std::string& chosen : {platform::to_utf8(backup), platform::to_utf8(backup) + "/"}) {
        SCOPED_TRACE(chosen);
        core::BackupResult r = core::export_backup(chosen, "Tesmir", kStore);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.backup_folder, chosen);
        EXPECT_EQ(folder_entries(backup), std::vector<std::string>{"skill_data_dict.txt"});
        for (const std::string& from : {platform::to_utf8(backup), platform::to_utf8(dir.path())}) {
            core::BackupRead read = core::read_backup(from, "Tesmir");
            ASSERT_TRUE(read.ok) << read.error;
            EXPECT_EQ(read.store, kStore);
        }
    }
}

// Messages built from data stay small enough for a message box, whatever the data.
TEST(Messages, AreBoundedWhateverTheData) {
    EXPECT_EQ(core::shortened("花生栽培", 2), "花生…");
    EXPECT_EQ(core::shortened("花生", 2), "花生");
    EXPECT_EQ(core::listed({"a", "b", "c"}, 2), "a\nb\n……另有 1 行未列出");
    EXPECT_EQ(core::listed({"a", "b"}, 2), "a\nb");
    EXPECT_EQ(core::enumerated({"水分", "中耕培土", "补钙"}), "水分、中耕培土、补钙");
    EXPECT_EQ(core::enumerated({"水分"}), "水分");
    EXPECT_EQ(core::enumerated({}), "");

    // Short messages are left as they are.
    EXPECT_EQ(core::bounded_message("无法保存：\n/home/用户/文件\n\n原因：磁盘已满", 10, 20), "无法保存：\n/home/用户/文件\n\n原因：磁盘已满");
    // Many lines: the first ones, the count of those left out, the last one.
    std::string many;
    for (int i = 0; i < 5000; ++i) many += (i ? "\n" : "") + std::string("第") + std::to_string(i) + "行";
    EXPECT_EQ(core::bounded_message(many, 4, 30), "第0行\n第1行\n……中间另有 4997 行未显示\n第4999行");
    // One enormous line between two short ones: its start, what was left of it, the line after it;
    // never a character cut in two.
    const std::string huge = "头\n" + std::string(3 << 20, 'x') + "\n尾";
    std::string bounded = core::bounded_message(huge, 4, 40);
    EXPECT_EQ(bounded, "头\n" + std::string(39, 'x') + "…\n……中间另有 " + std::to_string((3 << 20) - 39) +
                           " 个字未显示\n尾");
    // One long line alone: its start and its end, each marked where it was cut.
    std::string chinese;
    for (int i = 0; i < 100; ++i) chinese += "青枯";
    bounded = core::bounded_message(chinese, 3, 30);
    EXPECT_EQ(bounded, chinese.substr(0, 14 * 3) + "…\n……中间另有 181 个字未显示\n…" + chinese.substr(chinese.size() - 5 * 3));
    // A note too wide for one row takes the rows it needs, within `max_rows`.
    EXPECT_LE(core::message_rows(core::bounded_message(many, 6, 12), 12), 6u);
}

// The import's summary lists the records that fit the rows it is given and counts the others as
// records, however long their lines are.
TEST(StoreSummary, ListsWhatFitsAndCountsTheRecordsLeftOut) {
    store::Json many = store::Json::object();
    for (int i = 0; i < 1002; ++i) many["作物" + std::to_string(i)] = {{"栽培技术", store::Json::object()}};
    store::Json wide = store::Json::object();  // lines of more rows than a record may take
    for (int i = 0; i < 5; ++i) {
        store::Json record = store::Json::object();
        for (int j = 0; j < 12; ++j) record[std::string(40, static_cast<char>('a' + j)) + std::to_string(i)] = store::Json::object();
        wide["记录" + std::to_string(i)] = record;
    }
    const struct {
        const char* what;
        const store::Json& store;
        std::size_t rows;
        std::size_t listed;
    } cases[] = {
        {"1,002 short records in 10 rows", many, 10, 9},
        {"1,002 short records in 1 row", many, 1, 0},
        {"five long records in 19 rows", wide, 19, 4},
        {"five long records in 20 rows: no count needed", wide, 20, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string summary = core::store_summary(c.store, c.rows);
        EXPECT_LE(core::message_rows(summary), std::max<std::size_t>(c.rows, 1));
        std::size_t listed = 0;
        for (const auto& [key, record] : c.store.items()) {
            if (summary.find(key + "：") != std::string::npos) ++listed;
        }
        EXPECT_EQ(listed, c.listed) << summary;
        const std::string rest = "……另有 " + std::to_string(c.store.size() - c.listed) + " 条记录未列出（共 " +
                                 std::to_string(c.store.size()) + " 条）";
        if (c.listed < c.store.size()) {
            EXPECT_EQ(summary.substr(summary.size() - rest.size()), rest) << summary;
        } else {
            EXPECT_EQ(summary.find("未列出"), std::string::npos) << summary;
        }
    }
    EXPECT_EQ(core::store_summary(store::Json::object()), "没有任何技术内容");
}
