// "导入数据" of the guidance window: a backup folder's store replaces the technique store.
#include "core/messages.hpp"
#include "platform/files.hpp"
#include "store/json_form.hpp"
#include "ui/content/content_window.hpp"
#include "ui/guidance/guidance_window.hpp"
#include "ui/start/start_window.hpp"
#include "ui_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using store::Json;
using testing_support::folder_entries;
using testing_support::read_text;
using testing_support::TempDir;
using testing_support::UiTest;
using testing_support::write_text;

namespace fs = std::filesystem;

namespace {

const char* const kKeptName = "data_bank_dict.txt.before-import-20261215-090507";

// A backup as an export writes it: its own technique texts and a full planting-parameter record.
const Json kBackup = Json::parse(R"({
    "花生": {"栽培技术": {"选地整地": "深耕细耙", "施肥": "重施基肥"}, "生育期": {"苗期": "查苗补种"},
             "除草剂": {"乙草胺": "播后苗前喷施"}},
    "种植参数": {"轮种作物": "小麦", "规模": 88, "地点": "北坡", "除草剂": "乙草胺", "播种日期": "2026年4月2日",
                 "花生品种": "甲", "目标产量": 400}})");

// Peanut shares a herbicide with maize, the crop of the window, and with wheat, the crop of the backup.
const char* const kHerbicides = R"({"花生": ["乙草胺"], "玉米": ["乙草胺"], "小麦": ["乙草胺"]})";

class Import : public UiTest {
protected:
    void open_guidance() {
        UiTest::open_guidance({.store = R"({"花生": {"栽培技术": {"选地整地": "旧的整地"}, "生育期": {}}})",
                               .herbicides = kHerbicides},
                              "玉米");
        ASSERT_TRUE(app->guidance_ui);
        dialogs.calls.clear();
        old_store = store::to_json_text(state.skill_data_dict);
        old_file = read_text(store_file());
    }
    ui::技术界面& g() { return *app->guidance_ui; }

    // Chooses `folder` in the chooser and answers the question with `yes`.
    void import_from(const fs::path& folder, bool yes = true) {
        dialogs.calls.clear();
        dialogs.folders = {platform::to_utf8(folder)};
        dialogs.answers = {yes};
        call({g().mainmenubar, "invoke", "导入数据"});
        update();
    }
    fs::path backup_folder() const { return target / "备份数据(Tesmir)"; }
    fs::path write_backup(const std::string& bytes) {
        fs::create_directories(backup_folder());
        write_text(backup_folder() / "skill_data_dict.txt", bytes);
        return backup_folder() / "skill_data_dict.txt";
    }
    // Nothing was imported: the store in memory and on disk are as before, and no copy was kept.
    void expect_unchanged() {
        EXPECT_EQ(store::to_json_text(state.skill_data_dict), old_store);
        EXPECT_EQ(read_text(store_file()), old_file);
        for (const auto& name : folder_entries(data_folder())) EXPECT_EQ(name.find("before-import"), std::string::npos) << name;
    }

    // The import from the backup folder (`choose_parent`: from the folder holding it), and the
    // window closed while the question (else the chooser) is open.
    void check_import(bool choose_parent);
    void check_closing(bool during_question);

    TempDir target;
    std::string old_store, old_file;
};

}  // namespace

TEST_F(Import, TheMenuEntryFollowsExport) {
    open_guidance();
    EXPECT_EQ(call({g().mainmenubar, "entrycget", 0, "-label"}), "导出数据");
    EXPECT_EQ(call({g().mainmenubar, "entrycget", 1, "-label"}), "导入数据");
}

// The backup folder itself or the folder holding it: the store is replaced in memory and on disk,
// the old store file is kept byte for byte, the panel shows the imported record and the content
// windows of the old texts are closed.
void Import::check_import(bool choose_parent) {
    open_guidance();
    const fs::path file = write_backup(store::to_json_text(kBackup));
    ASSERT_FALSE(app->content_uis.empty());  // the current advice
    const std::string content = app->content_uis.front()->master;

    import_from(choose_parent ? target.path() : backup_folder());

    ASSERT_EQ(dialogs.calls.size(), 3u);
    EXPECT_EQ(dialogs.calls[0].kind, "choose");
    EXPECT_EQ(dialogs.calls[0].message, home.path().string());  // never the read-only program folder
    EXPECT_EQ(dialogs.calls[1].kind, "ask");
    EXPECT_TRUE(dialogs.calls[1].default_no);  // Return keeps the store the program has
    EXPECT_EQ(dialogs.calls[1].title, "导入数据");
    const std::string& question = dialogs.calls[1].message;
    EXPECT_NE(question.find(platform::to_utf8(file)), std::string::npos) << question;
    EXPECT_NE(question.find("花生：栽培技术 2 条，生育期 1 条，除草剂 1 条"), std::string::npos) << question;
    EXPECT_NE(question.find("种植参数：轮种作物 小麦，规模 88，地点 北坡，除草剂 乙草胺，播种日期 2026年4月2日，"
                            "花生品种 甲，目标产量 400"),
              std::string::npos)
        << question;
    EXPECT_NE(dialogs.calls[1].detail.find(kKeptName), std::string::npos) << dialogs.calls[1].detail;
    ASSERT_EQ(dialogs.calls[2].kind, "info") << dialogs.calls[2].message;
    EXPECT_NE(dialogs.calls[2].message.find(platform::to_utf8(data_folder() / kKeptName)), std::string::npos);

    EXPECT_EQ(store::to_json_text(state.skill_data_dict), store::to_json_text(kBackup));
    EXPECT_EQ(read_text(store_file()), store::to_json_text(kBackup));
    EXPECT_EQ(read_text(data_folder() / kKeptName), old_file);

    const std::pair<std::string, std::string> fields[] = {{g().轮种作物V, "小麦"},
                                                          {g().种植规模V, "88"},
                                                          {g().种植地点V, "北坡"},
                                                          {g().花生播种日期V, "2026年4月2日"},
                                                          {g().花生品种V, "甲"},
                                                          {g().目标产量V, "400"},
                                                          {g().除草剂V, "乙草胺"}};
    for (const auto& [var, value] : fields) EXPECT_EQ(tk->get_var(var), value) << var;
    EXPECT_TRUE(app->content_uis.empty());
    EXPECT_EQ(call({"winfo", "exists", content}), "0");
    // The buttons show the imported texts.
    call({g().buttons.at("选地整地"), "invoke"});
    update();
    ASSERT_EQ(app->content_uis.size(), 1u);
    EXPECT_EQ(call({app->content_uis.back()->技术内容, "get", "1.0", "end-1c"}), "深耕细耙");
}

TEST_F(Import, FromTheFolderHoldingTheBackup) { check_import(true); }
TEST_F(Import, FromTheBackupFolderItself) { check_import(false); }

// A second import in the same second keeps the first import's store under the next free name.
TEST_F(Import, NeverOverwritesAnEarlierCopy) {
    open_guidance();
    write_backup(store::to_json_text(kBackup));
    write_text(data_folder() / kKeptName, "earlier");
    import_from(target.path());
    ASSERT_EQ(dialogs.calls.back().kind, "info") << dialogs.calls.back().message;
    EXPECT_EQ(read_text(data_folder() / kKeptName), "earlier");
    EXPECT_EQ(read_text(data_folder() / (std::string(kKeptName) + "-2")), old_file);
    import_from(target.path());
    EXPECT_EQ(read_text(data_folder() / (std::string(kKeptName) + "-3")), store::to_json_text(kBackup));
}

// Without a store file in the data folder yet, the store in memory is what is kept.
TEST_F(Import, KeepsTheStoreInMemoryWhenTheDataFolderHasNoStoreFile) {
    open_guidance();
    write_backup(store::to_json_text(kBackup));
    fs::remove(store_file());
    import_from(target.path());
    ASSERT_EQ(dialogs.calls.back().kind, "info") << dialogs.calls.back().message;
    EXPECT_EQ(read_text(data_folder() / kKeptName), old_store);
    EXPECT_EQ(read_text(store_file()), store::to_json_text(kBackup));
}

// Edits the program holds but could not save (the folder was read-only, then made writable) are
// what the user has: they, not the older file, are kept before an import replaces them.
TEST_F(Import, KeepsTheEditsTheFileNeverGot) {
    open_guidance();
    write_backup(store::to_json_text(kBackup));
    state.skill_data_dict["花生"]["栽培技术"]["选地整地"] = "保存失败的修改";
    const std::string held = store::to_json_text(state.skill_data_dict);
    ASSERT_NE(read_text(store_file()), held);
    import_from(target.path());
    ASSERT_EQ(dialogs.calls.back().kind, "info") << dialogs.calls.back().message;
    EXPECT_EQ(read_text(data_folder() / kKeptName), held);
    EXPECT_EQ(read_text(store_file()), store::to_json_text(kBackup));
}

// A value of the wrong shape in the backup is replaced once it is needed: the copy the warning names
// holds that value, and the warning comes after the import's own confirmation, never instead of it.
TEST_F(Import, TheCopyOfAReplacedValueHoldsIt) {
    open_guidance();
    Json backup = kBackup;
    backup["花生"]["栽培技术"] = "一段文字，不是一组技术";
    write_backup(store::to_json_text(backup));
    import_from(target.path());
    call({g().buttons.at("化学除草"), "invoke"});
    update();
    std::vector<std::string> kinds;
    for (const auto& c : dialogs.calls) kinds.push_back(c.kind);
    const auto warning = std::find(kinds.begin(), kinds.end(), "warning");
    ASSERT_NE(warning, kinds.end()) << "no warning";
    EXPECT_LT(std::find(kinds.begin(), kinds.end(), "info"), warning);
    const std::string& message = dialogs.calls[static_cast<std::size_t>(warning - kinds.begin())].message;
    const fs::path damaged = data_folder() / "data_bank_dict.txt.damaged";
    EXPECT_NE(message.find(platform::to_utf8(damaged)), std::string::npos) << message;
    EXPECT_EQ(Json::parse(read_text(damaged))["花生"]["栽培技术"], "一段文字，不是一组技术");
}

// A backup of thousands of records, or of a value a megabyte long, is summed up in a question of a
// screen's size.
TEST_F(Import, TheQuestionAboutAHugeBackupStaysSmall) {
    open_guidance();
    Json backup = kBackup;
    for (int i = 0; i < 3000; ++i) backup["作物" + std::to_string(i)] = {{"栽培技术", Json::object()}};
    backup["种植参数"]["地点"] = std::string(1 << 20, 'x');
    write_backup(store::to_json_text(backup));
    import_from(target.path(), false);
    ASSERT_EQ(dialogs.calls.size(), 2u);
    const std::string& question = dialogs.calls[1].message;
    EXPECT_LT(question.size(), 4000u);
    EXPECT_NE(question.find("条记录未列出（共 3002 条）"), std::string::npos) << question;
    EXPECT_NE(question.find("地点 " + std::string(40, 'x') + "…"), std::string::npos);
}

// The question the message box shows is the whole question, its last line counting the records it
// leaves out, for every size of backup: the box never cuts it and counts its lines instead.
TEST_F(Import, TheQuestionCountsTheRecordsItLeavesOut) {
    open_guidance();
    for (int records : {2, 30, 1002}) {
        SCOPED_TRACE(records);
        Json backup = kBackup;
        for (int i = 2; i < records; ++i) {
            backup["作物" + std::to_string(i)] = {{"栽培技术", {{"选地整地", "x"}, {"播种施肥", "y"}}},
                                                   {"生育期", {{"苗期", "z"}}}};
        }
        write_backup(store::to_json_text(backup));
        import_from(target.path(), false);
        ASSERT_EQ(dialogs.calls.size(), 2u);
        const std::string& question = dialogs.calls[1].message;
        EXPECT_EQ(core::bounded_message(question), question);
        std::size_t listed = 0;
        for (const auto& [key, record] : backup.items()) {
            if (question.find("\n" + key + "：") != std::string::npos) ++listed;
        }
        if (listed == backup.size()) {
            EXPECT_EQ(question.find("未列出"), std::string::npos) << question;
        } else {
            const std::string rest = "……另有 " + std::to_string(backup.size() - listed) + " 条记录未列出（共 " +
                                     std::to_string(backup.size()) + " 条）";
            EXPECT_EQ(question.substr(question.size() - rest.size()), rest) << question;
        }
        EXPECT_GT(listed, records == 2 ? 1u : 10u) << question;
    }
}

// A sowing date typed in the panel and not yet taken belongs to the store the import replaces: the
// copy kept before the import holds it.
TEST_F(Import, ATypedSowingDateIsInTheCopyKeptBeforeTheImport) {
    open_guidance();
    write_backup(store::to_json_text(kBackup));
    call({"focus", "-force", g().花生播种日期});
    call({g().花生播种日期, "delete", 0, "end"});
    call({g().花生播种日期, "insert", 0, "2026年5月1日"});
    import_from(target.path());
    ASSERT_EQ(dialogs.calls.back().kind, "info") << dialogs.calls.back().message;
    EXPECT_EQ(Json::parse(read_text(data_folder() / kKeptName))["种植参数"]["播种日期"], "2026年5月1日");
    EXPECT_EQ(state.skill_data_dict["种植参数"]["播种日期"], "2026年4月2日");
}

TEST_F(Import, NoOrCancelChangesNothing) {
    open_guidance();
    write_backup(store::to_json_text(kBackup));
    import_from(target.path(), false);
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[1].kind, "ask");
    expect_unchanged();
    EXPECT_FALSE(app->content_uis.empty());

    import_from("");  // the chooser cancelled
    ASSERT_EQ(dialogs.calls.size(), 1u);
    expect_unchanged();
}

// What is not a technique store is refused, saying why and naming the file; nothing changes.
TEST_F(Import, RefusesWhatIsNotAStore) {
    open_guidance();
    const fs::path file = backup_folder() / "skill_data_dict.txt";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string reason;
        fs::path named;
    };
    const std::vector<Case> cases = {
        {"no backup", [] {}, "找不到备份文件", target / "skill_data_dict.txt"},
        {"a folder in place of the file", [&] { fs::create_directories(file); }, "这是一个文件夹", file},
        {"not JSON", [&] { write_backup("{\"花生\": {\n\"栽培技术\" 1}}"); }, "不是有效的 JSON 数据（第 2 行", file},
        {"a JSON list", [&] { write_backup("[1, 2]"); }, "不是技术数据", file},
        {"a record that is not an object", [&] { write_backup(R"({"种植参数": {}, "花生": "x"})"); },
         "其中的“花生”不是一组内容", file},
#ifndef _WIN32
        {"a FIFO", [&] {
             fs::create_directories(backup_folder());
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         },
         "不是普通文件", file},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(backup_folder());
        c.make();
        import_from(target.path());
        ASSERT_EQ(dialogs.calls.size(), 2u);
        EXPECT_EQ(dialogs.calls[1].kind, "error");
        EXPECT_EQ(dialogs.calls[1].title, "导入失败");
        EXPECT_NE(dialogs.calls[1].message.find(c.reason), std::string::npos) << dialogs.calls[1].message;
        EXPECT_NE(dialogs.calls[1].message.find(platform::to_utf8(c.named)), std::string::npos)
            << dialogs.calls[1].message;
        expect_unchanged();
    }
}

// When the current store cannot be kept, nothing is imported.
TEST_F(Import, AFailedCopyStopsTheImport) {
    open_guidance();
    write_backup(store::to_json_text(kBackup));
    platform::set_write_fault_hook([](platform::WriteStep step, std::size_t) {
        return step == platform::WriteStep::Create ? EROFS : 0;
    });
    import_from(target.path());
    platform::set_write_fault_hook(nullptr);
    ASSERT_EQ(dialogs.calls.size(), 3u);
    EXPECT_EQ(dialogs.calls[2].kind, "error");
    EXPECT_NE(dialogs.calls[2].message.find("没有导入备份"), std::string::npos) << dialogs.calls[2].message;
    EXPECT_NE(dialogs.calls[2].message.find(platform::to_utf8(data_folder() / kKeptName)), std::string::npos);
    expect_unchanged();
}

// Closing the guidance window while the chooser or the question is open drops the import.
void Import::check_closing(bool during_question) {
    open_guidance();
    write_backup(store::to_json_text(kBackup));
    const std::string guidance = app->guidance_window;
    auto close = [&] {
        call({call({"wm", "protocol", guidance, "WM_DELETE_WINDOW"})});
        update();
    };
    (during_question ? dialogs.while_asking : dialogs.while_choosing) = close;
    import_from(target.path());
    dialogs.while_asking = dialogs.while_choosing = nullptr;
    ASSERT_EQ(dialogs.calls.size(), during_question ? 2u : 1u);
    EXPECT_FALSE(app->guidance_ui);
    EXPECT_EQ(store::to_json_text(state.skill_data_dict), old_store);
    EXPECT_EQ(read_text(store_file()), old_file);
    EXPECT_FALSE(fs::exists(data_folder() / kKeptName));
}

TEST_F(Import, ClosingTheGuidanceWindowDuringTheQuestionDropsTheImport) { check_closing(true); }
TEST_F(Import, ClosingTheGuidanceWindowInTheChooserDropsTheImport) { check_closing(false); }

// What an export writes, an import brings back whole, changes made since gone.
TEST_F(Import, AnExportComesBackWhole) {
    open_guidance();
    call({g().buttons.at("化学除草"), "invoke"});  // a generated text, in memory only
    update();
    dialogs.folders = {platform::to_utf8(target.path())};
    call({g().mainmenubar, "invoke", "导出数据"});
    const std::string exported = store::to_json_text(state.skill_data_dict);
    ASSERT_EQ(read_text(backup_folder() / "skill_data_dict.txt"), exported);

    state.skill_data_dict["花生"]["栽培技术"]["选地整地"] = "后来改的";
    state.skill_data_dict["种植参数"]["地点"] = "别处";
    app->save_data();
    import_from(target.path());
    ASSERT_EQ(dialogs.calls.back().kind, "info") << dialogs.calls.back().message;
    EXPECT_EQ(store::to_json_text(state.skill_data_dict), exported);
    EXPECT_EQ(read_text(store_file()), exported);
    EXPECT_EQ(tk->get_var(g().种植地点V), "Ostmarrow");
}
