// The user's data is never replaced without a copy and a word: odd-shaped records, files that must
// not be written, and a second copy of the program asking this one to come to the front.
#include "app/startup.hpp"
#include "store/json_form.hpp"
#include "ui/editor/editor_window.hpp"
#include "ui/guidance/guidance_window.hpp"
#include "ui/start/start_window.hpp"
#include "ui_fixture.hpp"

#include <gtest/gtest.h>

#include <chrono>

#ifndef _WIN32
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif


using testing_support::read_text;
using testing_support::UiTest;
using testing_support::write_text;

namespace {

// Whether a window manager runs on the test display: only one iconifies a window. On Windows the
// system is the window manager; on X11 one that follows the desktop's conventions names its window
// on the root window.
bool window_manager_running() {
#ifdef _WIN32
    return true;
#else
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    bool found = false;
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &items, &after, &data) == Success) {
            found = type == XA_WINDOW && items == 1;
        }
        if (data) XFree(data);
    }
    XCloseDisplay(display);
    return found;
#endif
}

class DataSafety : public UiTest {
protected:
    std::vector<testing_support::DialogCall> warnings(const std::string& title) {
        std::vector<testing_support::DialogCall> out;
        for (const auto& c : dialogs.calls) {
            if (c.title == title) out.push_back(c);
        }
        return out;
    }
    void pick_crop(const std::string& crop) {
        tk->set_var(app->start_ui->crop2V, crop);
        call({"event", "generate", app->start_ui->crop2, "<<ComboboxSelected>>"});
        update();
    }
};

}  // namespace

TEST_F(DataSafety, AValueOfTheWrongShapeIsKeptAndToldBeforeItIsReplaced) {
    write_text(program / "除草剂_dict.txt", testing_support::kSmallHerbicides);
    enum Act { Editor, CropChoice, Guidance };
    struct Case {
        const char* name;
        std::string store;
        const char* where;
        Act act;
    } cases[] = {
        {"peanut record is a list, in the editor", R"({"花生": [1, 2]})", "“花生”", Editor},
        {"planting record is a text, on a crop choice", R"({"种植参数": "玉米"})", "“种植参数”", CropChoice},
        {"planting record is a list, on 技术指导", R"({"种植参数": ["玉米"], "花生": {}})", "“种植参数”", Guidance},
        {"herbicide type is a text, in the guidance window", R"({"花生": {"除草剂": "乙草胺"}})",
         "“花生”中的“除草剂”", Guidance},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_over();
        write_text(store_file(), c.store);
        start();
        switch (c.act) {
            case Editor: call({app->start_ui->mainmenubar, "invoke", 1}); break;
            case CropChoice: pick_crop("玉米"); break;
            case Guidance: call({app->start_ui->button, "invoke"}); break;
        }
        update();
        auto told = warnings("数据结构问题");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].message.find(std::string("技术数据中的") + c.where), std::string::npos) << told[0].message;
        const auto copy = data_folder() / "data_bank_dict.txt.damaged";
        EXPECT_NE(told[0].message.find(copy.string()), std::string::npos) << told[0].message;
        // The store the program held then, the odd value in it as it was stored (the planting record
        // the start window adds may be there too).
        const store::Json kept = store::Json::parse(read_text(copy));
        const store::Json stored = store::Json::parse(c.store);
        for (const auto& [key, value] : stored.items()) EXPECT_EQ(kept[key], value) << key;
    }
}

TEST_F(DataSafety, EachOddValueIsToldOnce) {
    write_text(store_file(), R"({"种植参数": "x"})");
    start();
    pick_crop("玉米");
    pick_crop("小麦");
    EXPECT_EQ(warnings("数据结构问题").size(), 1u);
    EXPECT_EQ(read_text(data_folder() / "data_bank_dict.txt.damaged"), R"({"种植参数": "x"})");
    EXPECT_FALSE(std::filesystem::exists(data_folder() / "data_bank_dict.txt.damaged-2"));
}

TEST_F(DataSafety, AStoreThatMustNotBeWrittenIsNeverWrittenAndEverySaveSaysWhy) {
    write_text(store_file(), R"({"种植参数": {"轮种作物": "水稻"}})");
    start();
    state.refused_writes[state.data_path] = "技术数据文件存在但无法读取";
    for (const char* crop : {"玉米", "小麦"}) {
        SCOPED_TRACE(crop);
        dialogs.calls.clear();
        pick_crop(crop);
        ASSERT_FALSE(dialogs.calls.empty());
        EXPECT_EQ(dialogs.calls[0].kind, "error");
        EXPECT_NE(dialogs.calls[0].message.find("不会保存技术数据文件"), std::string::npos) << dialogs.calls[0].message;
        EXPECT_NE(dialogs.calls[0].message.find(store_file().string()), std::string::npos);
        EXPECT_NE(dialogs.calls[0].message.find("存在但无法读取"), std::string::npos);
        EXPECT_EQ(state.skill_data_dict["种植参数"]["轮种作物"], crop);  // kept in memory
    }
    EXPECT_EQ(read_text(store_file()), R"({"种植参数": {"轮种作物": "水稻"}})");
}

TEST_F(DataSafety, AStoreChangedElsewhereIsKeptAndToldAtTheNextSave) {
    write_text(store_file(), R"({"种植参数": {"轮种作物": "水稻"}})");
    start();
    // Another copy of the program (its lock file deleted under this one) saves its own store.
    const std::string theirs = R"({"种植参数": {"轮种作物": "大豆"}, "花生": {"栽培技术": {"选地整地": "深耕"}}})";
    write_text(store_file(), theirs);
    dialogs.calls.clear();
    pick_crop("玉米");
    const auto kept = core::kept_copy_name(store_file(), core::kChangedElsewhereTag, 1);
    // Besides the crop's advisory, one word of the copy kept.
    const auto told = warnings("已保留另一处的修改");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, "warning");
    EXPECT_NE(told[0].message.find(core::quoted(kept)), std::string::npos) << told[0].message;
    EXPECT_EQ(read_text(kept), theirs);
    EXPECT_EQ(store::parse_json(read_text(store_file())).value["种植参数"]["轮种作物"], "玉米");

    // From then on the file holds what this run wrote: the next save says nothing.
    dialogs.calls.clear();
    pick_crop("小麦");
    EXPECT_TRUE(warnings("已保留另一处的修改").empty());
    for (const auto& c : dialogs.calls) EXPECT_NE(c.kind, "error") << c.message;
    EXPECT_EQ(store::parse_json(read_text(store_file())).value["种植参数"]["轮种作物"], "小麦");
}

TEST_F(DataSafety, ASecondCopyBringsTheCurrentWindowToTheFront) {
    // A window manager maps and iconifies windows in its own time (under Wine on a busy machine,
    // seconds): each state is waited for until it is there, however long that takes within the
    // test's own bound. Without a window manager (a bare X server) nothing iconifies a window: it
    // stays "normal", and only the raise is checked.
    const bool managed = window_manager_running();
    auto wait_for_state = [this](const std::string& window, const std::string& expected) {
        std::string state;
        for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             std::chrono::steady_clock::now() < deadline;) {
            update();
            state = call({"wm", "state", window});
            if (state == expected) break;
            call({"after", 20});
        }
        return state;
    };
    auto iconify = [&](const std::string& window) {
        call({"wm", "iconify", window});
        if (managed) {
            ASSERT_EQ(wait_for_state(window, "iconic"), "iconic");
        }
    };
    // Under Wine the toolkit reports "iconic" before the window manager has answered the iconify,
    // and an answer arriving after the raise puts the window down again: the second copy's call is
    // made again while the window stays down, as a user would start the program again.
    auto raise_until_normal = [&](const std::string& window) {
        std::string state;
        for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             std::chrono::steady_clock::now() < deadline && state != "normal";) {
            call({app::App::kRaiseCommand});
            for (int i = 0; i < 100 && state != "normal"; ++i) {
                update();
                state = call({"wm", "state", window});
                if (state != "normal") call({"after", 20});
            }
        }
        return state;
    };
    start();
    wait_for_state(app->start_window, "normal");
    iconify(app->start_window);
    EXPECT_EQ(raise_until_normal(app->start_window), "normal");

    call({app->start_ui->mainmenubar, "invoke", 1});  // the editor, in place of the start window
    update();
    wait_for_state(app->skill_edit_window, "normal");
    iconify(app->skill_edit_window);
    EXPECT_EQ(raise_until_normal(app->skill_edit_window), "normal");
    EXPECT_EQ(call({"wm", "state", app->start_window}), "withdrawn");
}
