#include "core/data_folder.hpp"
#include "startup_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

using store::Json;
using testing_support::read_text;
using testing_support::TempDir;
using testing_support::write_text;

TEST_F(Startup, FirstRunCreatesTheDataFolderAndReadsTheProgramFolder) {
    ship();
    EXPECT_TRUE(load().empty());

    EXPECT_TRUE(std::filesystem::is_directory(data_folder()));
    EXPECT_EQ(state.back_path_default, data_folder());
    EXPECT_EQ(state.back_file_path, data_folder() / "back_path.txt");
    EXPECT_EQ(state.back_path, data_folder().string());
    EXPECT_EQ(state.data_path, data_folder() / "data_bank_dict.txt");
    EXPECT_EQ(from(), "program folder");
    EXPECT_EQ(state.peanut_seeding_date, Json::array({"", ""}));
    EXPECT_EQ(state.peanut_variety_dict.names(), std::vector<std::string>{"甲"});
    EXPECT_EQ(state.developing_stage.front(), "播种岀苗期");
    EXPECT_EQ(state.易感青枯病作物.size(), 14u);
    // Nothing but the data folder was written.
    EXPECT_TRUE(std::filesystem::is_empty(data_folder()));
}

TEST_F(Startup, DataFolderFilesWinOverTheProgramFolder) {
    ship();
    write_text(data_folder() / "data_bank_dict.txt", kOwnStore);
    write_text(data_folder() / platform::to_path("品种_table_list.txt"), variety_table("乙"));
    write_text(data_folder() / "peanut_seeding_date.txt", R"(["x", "2024\u5e743\u67081\u65e5"])");
    EXPECT_TRUE(load().empty());
    EXPECT_EQ(from(), "data folder");
    EXPECT_EQ(state.peanut_variety_dict.names(), std::vector<std::string>{"乙"});
    EXPECT_EQ(state.peanut_seeding_date, Json::array({"x", "2024年3月1日"}));
}

TEST_F(Startup, StoreWithLoneSurrogatesAndLongNumbersLoadsAsItIs) {
    // Valid JSON that Python's json reads and writes: not damaged, and saved back the same.
    const std::string store =
        R"({"\u82b1\u751f": {"\u683d\u57f9\u6280\u672f": {"\ud800\u9009": "\udc00 \ud83c\udf31"}}, )"
        R"("from": "data folder", "n": [99999999999999999999, 1e400, -0]})";
    ship();
    write_text(data_folder() / "data_bank_dict.txt", store);
    EXPECT_EQ(load(), std::vector<std::string>{});
    EXPECT_EQ(from(), "data folder");
    EXPECT_EQ(store::to_json_text(state.skill_data_dict), store);
    EXPECT_FALSE(std::filesystem::exists(data_folder() / "data_bank_dict.txt.damaged"));
}

TEST_F(Startup, PointerFileNamesAFolderHoldingOnlyAVarietyTable) {
    TempDir other;
    write_text(program / "data_bank_dict.txt", kShippedStore);
    write_text(other / "品种_table_list.txt", variety_table("丙"));
    write_text(data_folder() / "back_path.txt", other.path().string());
    EXPECT_TRUE(load().empty());
    EXPECT_EQ(state.back_path, other.path().string());
    EXPECT_EQ(state.data_path, other.path() / "data_bank_dict.txt");
    EXPECT_EQ(state.date_path, other.path() / "peanut_seeding_date.txt");
    EXPECT_EQ(from(), "program folder");
    EXPECT_EQ(state.peanut_variety_dict.names(), std::vector<std::string>{"丙"});
    EXPECT_EQ(state.peanut_seeding_date, Json::array({"", ""}));
}

TEST_F(Startup, PointerFileNamingNoUsableFolderFallsBackToTheDefaultAndSaysSo) {
    TempDir other;
    write_text(other / "a-file", "x");
    const std::string contents[] = {"", (home.path() / "removed").string(), other.path().string() + "\n",
                                    (other.path() / "a-file").string()};
    for (const auto& content : contents) {
        SCOPED_TRACE(content);
        write_text(data_folder() / "back_path.txt", content);
        state = {};
        auto problems = load();
        EXPECT_EQ(state.back_path, data_folder().string());
        ASSERT_EQ(problems.size(), 2u);  // the folder, and the missing variety table
        EXPECT_NE(problems[0].find("“" + content + "”"), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(data_folder().string()), std::string::npos);
    }
}

TEST_F(Startup, PointerFileThatIsNotUtf8MeansTheDefaultFolder) {
    write_text(data_folder() / "back_path.txt", "\xFF\xFE/tmp");
    write_text(program / "品种_table_list.txt", kVarietyHeader + std::string("]"));
    EXPECT_TRUE(load().empty());
    EXPECT_EQ(state.back_path, data_folder().string());
}

TEST_F(Startup, DamagedStoreIsKeptAsideAndTheProgramFolderCopyUsed) {
    ship({kShippedStore, kVarietyHeader + std::string("]")});
    const std::string damaged = "{\"花生\": {\"栽培技术\": {\"选地整地\": \"half a te";
    write_text(data_folder() / "data_bank_dict.txt", damaged);

    auto problems = load();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(state.data_path.string()), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("data_bank_dict.txt.damaged"), std::string::npos) << problems[0];
    EXPECT_EQ(read_text(data_folder() / "data_bank_dict.txt.damaged"), damaged);
    EXPECT_EQ(from(), "program folder");

    // Starting again on the same damaged file makes no second copy.
    state = {};
    load();
    EXPECT_FALSE(std::filesystem::exists(data_folder() / "data_bank_dict.txt.damaged-2"));

    // A different damage later does not overwrite the first copy.
    write_text(data_folder() / "data_bank_dict.txt", "[1, 2]");
    state = {};
    problems = load();
    EXPECT_EQ(read_text(data_folder() / "data_bank_dict.txt.damaged"), damaged);
    EXPECT_EQ(read_text(data_folder() / "data_bank_dict.txt.damaged-2"), "[1, 2]");
}

TEST_F(Startup, AFileGivingANameTwiceIsKeptBeforeItCanBeRewritten) {
    // Only the last value of a name given twice can be held: the file itself is kept first, so that
    // the first save, which writes one value per name, loses nothing.
    ship();
    struct Case {
        const char* file;
        std::string text;
        const char* what;
        const char* name;
    } cases[] = {
        {"data_bank_dict.txt", R"({"花生": {"栽培技术": {"选地整地": "深耕"}}, "from": "data folder", "花生": {"x": {"a": "1"}}})",
         "技术数据文件", "“花生”"},
        {"peanut_seeding_date.txt", R"(["2024年3月1日", "", {"k": 1, "k": 2}])", "播种日期文件", "“k”"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const bool is_store = std::string(c.file) == "data_bank_dict.txt";
        std::filesystem::remove_all(data_folder());
        const auto file = data_folder() / c.file;
        const auto kept = data_folder() / (std::string(c.file) + ".damaged");
        write_text(file, c.text);
        state = {};
        auto problems = load();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.what), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(c.name), std::string::npos) << problems[0];
        EXPECT_NE(problems[0].find(core::quoted(kept)), std::string::npos) << problems[0];
        EXPECT_EQ(read_text(kept), c.text);
        EXPECT_TRUE(state.refused_writes.empty());
        EXPECT_EQ(store::parse_json(c.text).value, is_store ? state.skill_data_dict : state.peanut_seeding_date);

        // Starting again on the same file makes no second copy.
        state = {};
        load();
        EXPECT_FALSE(std::filesystem::exists(data_folder() / (std::string(c.file) + ".damaged-2")));

        // Where no copy can be made, the file is not written this run.
        std::filesystem::remove(kept);
        platform::set_write_fault_hook([](platform::WriteStep step, std::size_t) {
            return step == platform::WriteStep::Create ? ENOSPC : 0;
        });
        state = {};
        problems = load();
        platform::set_write_fault_hook(nullptr);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("本次运行不会保存"), std::string::npos) << problems[0];
        EXPECT_EQ(state.refused_writes.count(file), 1u);
        core::DataFolder data(state);
        EXPECT_FALSE((is_store ? data.save_store() : data.save_seeding_dates()).written);
        EXPECT_EQ(read_text(file), c.text);
    }
}

TEST_F(Startup, DamagedStoresEverywhereGiveAnEmptyStore) {
    ship({"not json", kVarietyHeader + std::string("]")});
    std::filesystem::create_directories(data_folder() / "data_bank_dict.txt");  // a folder in its place
    auto problems = load();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("该路径是一个文件夹"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find(state.data_path_cwd.string()), std::string::npos) << problems[1];
    EXPECT_EQ(state.skill_data_dict, Json::object());
}

TEST_F(Startup, SeedingDateFileOfTheWrongShapeIsReportedAndIgnored) {
    write_text(program / "品种_table_list.txt", kVarietyHeader + std::string("]"));
    for (const char* content : {"[\"only one\"]", "{\"a\": 1}", "[1, 2]", "[\"a\", \"b\"", "\xEF\xBB\xBF"}) {
        SCOPED_TRACE(content);
        write_text(data_folder() / "peanut_seeding_date.txt", content);
        state = {};
        auto problems = load();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("peanut_seeding_date.txt"), std::string::npos);
        EXPECT_EQ(state.peanut_seeding_date, Json::array({"", ""}));
    }
    // A longer list is carried whole.
    write_text(data_folder() / "peanut_seeding_date.txt", "\xEF\xBB\xBF[\"a\", \"b\", 3]");
    state = {};
    EXPECT_TRUE(load().empty());
    EXPECT_EQ(state.peanut_seeding_date, Json::array({"a", "b", 3}));
}

TEST_F(Startup, VarietyTableProblems) {
    // A damaged table in the data folder falls back to the program folder's table.
    write_text(data_folder() / platform::to_path("品种_table_list.txt"), "[[");
    write_text(program / "品种_table_list.txt",
               R"([["c0"], ["a", "b", "c", "丁"], ["a", "b", "c", 7], "not a row"])");
    auto problems = load();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find(platform::to_utf8(data_folder() / platform::to_path("品种_table_list.txt"))), std::string::npos);
    EXPECT_NE(problems[1].find("第 3 行"), std::string::npos) << problems[1];
    EXPECT_NE(problems[1].find("第 4 行"), std::string::npos) << problems[1];
    EXPECT_EQ(state.peanut_variety_dict.names(), std::vector<std::string>{"丁"});

    // No table anywhere: an empty variety list, and the user is told.
    std::filesystem::remove(data_folder() / platform::to_path("品种_table_list.txt"));
    std::filesystem::remove(program / "品种_table_list.txt");
    state = {};
    problems = load();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("品种_table_list.txt"), std::string::npos);
    EXPECT_TRUE(state.peanut_variety_dict.empty());
}

TEST_F(Startup, DataFolderThatCannotBeCreatedIsReportedAndTheProgramStillLoads) {
    write_text(home / "QZ_fold", "a file where the folder should be");
    ship();
    auto problems = load();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(data_folder().string()), std::string::npos) << problems[0];
    EXPECT_EQ(from(), "program folder");
    EXPECT_EQ(state.peanut_variety_dict.size(), 1u);
}

TEST_F(Startup, AnOversizedStoreIsMovedAsideNeverReplaced) {
    // Too large to read: renamed out of the way, so that the first save writes a new store instead
    // of replacing the user's file.
    ship();
    const auto store = data_folder() / "data_bank_dict.txt";
    std::filesystem::create_directories(data_folder());
    std::ofstream(store).close();
    std::filesystem::resize_file(store, platform::kMaxDataFileBytes + 1);
    auto problems = load();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(platform::to_utf8(store)), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("文件过大"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("已改名为 “" + (store.string() + ".damaged") + "”"), std::string::npos) << problems[0];
    EXPECT_FALSE(std::filesystem::exists(store));
    EXPECT_EQ(std::filesystem::file_size(data_folder() / "data_bank_dict.txt.damaged"), platform::kMaxDataFileBytes + 1);
    EXPECT_TRUE(state.refused_writes.empty());
    EXPECT_EQ(from(), "program folder");
}

TEST_F(Startup, ADamagedSeedingDateFileIsKeptBeforeItCanBeReplaced) {
    write_text(program / "品种_table_list.txt", variety_table("甲"));
    const std::string damaged = "[\"2024年3月8日\", \"2024年4";
    write_text(data_folder() / "peanut_seeding_date.txt", damaged);
    auto problems = load();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("peanut_seeding_date.txt.damaged"), std::string::npos) << problems[0];
    EXPECT_EQ(read_text(data_folder() / "peanut_seeding_date.txt.damaged"), damaged);
    EXPECT_EQ(state.peanut_seeding_date, Json::array({"", ""}));

}

TEST_F(Startup, TemporaryFilesOfAnInterruptedSaveAreRemoved) {
    write_text(program / "品种_table_list.txt", variety_table("甲"));
    const char* ours[] = {".data_bank_dict.txt.tesmir-tmp-Ab12Cd", ".peanut_seeding_date.txt.tesmir-tmp-zzzzzz",
                          ".data_bank_dict.txt.damaged.tesmir-tmp-Q1w2E3",
                          ".data_bank_dict.txt.before-import-20261215-090507.tesmir-tmp-Q1w2E3",
                          ".back_path.txt.tesmir-tmp-Ab12Cd", ".tesmir-write-check.tesmir-tmp-Ab12Cd"};
    // The user's own hidden copies, however they look.
    const char* theirs[] = {".data_bank_dict.txt.notours", "notes.txt", ".data_bank_dict.txt.backup",
                            ".data_bank_dict.txt.Ab12Cd", "data_bank_dict.txt.damaged-2"};
    for (const char* name : ours) write_text(data_folder() / name, std::string(1000, 'x'));
    for (const char* name : theirs) write_text(data_folder() / name, "x");
    load();
    for (const char* name : ours) EXPECT_FALSE(std::filesystem::exists(data_folder() / name)) << name;
    for (const char* name : theirs) EXPECT_TRUE(std::filesystem::exists(data_folder() / name)) << name;
}

TEST_F(Startup, WithoutAHomeFolderNothingIsWrittenAnywhere) {
    ship();
    state = {};
    auto problems = app::load_startup(state, {std::filesystem::path(), program.path()});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("主文件夹"), std::string::npos);
    EXPECT_EQ(from(), "program folder");
    EXPECT_TRUE(state.data_path.empty());
    EXPECT_EQ(state.refused_writes.count(std::filesystem::path()), 1u);
    // The program folder holds only what it held: no data folder was made inside it.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(program.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"data_bank_dict.txt", "品种_table_list.txt"}));
}

// Started from Explorer, the Run box or a hand-made shortcut, the working folder is wherever that
// left it (bin, the profile): the program folder is then found from where the program is
// installed, and the working folder counts only when it holds the shipped store.
TEST(ProgramFolder, IsTheWorkingFolderOnlyWhenItHoldsTheProgramsFiles) {
    TempDir working, installed, other;
    write_text(installed.path() / "data_bank_dict.txt", "{}");
    std::filesystem::create_directories(other.path() / "data_bank_dict.txt");  // a folder of that name
    const std::filesystem::path missing = other / "没有这个文件夹";
    struct Case {
        const char* what;
        std::vector<std::filesystem::path> installed;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"started in bin or the profile", {installed.path()}, installed.path()},
        {"the first that holds the store", {missing, other.path(), installed.path()}, installed.path()},
        {"no installed place known", {}, working.path()},
        {"none holds it: the working folder, as before", {missing, other.path()}, working.path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(core::choose_program_folder(working.path(), c.installed), c.expected);
    }
    // Started in a folder that holds the program's files (the launcher, the shortcut, `make run`).
    write_text(working.path() / "data_bank_dict.txt", "{}");
    EXPECT_EQ(core::choose_program_folder(working.path(), {installed.path()}), working.path());
}

// A start that found the program's files nowhere (started from a folder that lacks them, with no
// installed copy to fall back on) says so and never writes a store that would hide the shipped one
// later; a data folder that has its own store goes on being written.
TEST_F(Startup, NoProgramFilesAnywhereMeansNoStoreIsWritten) {
    app::StartupEnv lost{home.path(), program.path(), false};
    std::vector<std::string> problems = app::load_startup(state, lost);
    auto told = std::find_if(problems.begin(), problems.end(),
                             [](const std::string& p) { return p.find("没有找到 Tesmir 程序自带的文件") != std::string::npos; });
    ASSERT_NE(told, problems.end());
    EXPECT_NE(told->find(program.path().string()), std::string::npos) << *told;
    EXPECT_EQ(state.refused_writes.count(state.data_path), 1u);

    app::AppState with_own;
    write_text(data_folder() / "data_bank_dict.txt", kOwnStore);
    app::load_startup(with_own, lost);
    EXPECT_EQ(with_own.skill_data_dict.value("from", std::string()), "data folder");
    EXPECT_TRUE(with_own.refused_writes.empty());
}
