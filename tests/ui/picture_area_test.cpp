// The picture area of a content window keeps the window answering whatever the picture costs:
// pictures are decoded off the event loop, a newer request or a closed window drops an older
// decode, and costly pictures are refused with the reason in their place.
#include "platform/files.hpp"
#include "store/json_form.hpp"
#include "ui/content/content_window.hpp"
#include "ui/content/picture_loader.hpp"
#include "ui/guidance/guidance_window.hpp"
#include "ui/start/start_window.hpp"
#include "ui_fixture.hpp"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

using store::Json;
using testing_support::UiTest;

namespace {

const std::filesystem::path kPictures = std::filesystem::path(TESMIR_TEST_DATA) / "pictures";
using Clock = std::chrono::steady_clock;

// Holds every decode of a file whose path contains `held` until released.
class DecodeGate {
public:
    explicit DecodeGate(std::string held) : s_(std::make_shared<S>()) {
        s_->held = std::move(held);
        ui::set_picture_decode_hook([s = s_](const std::string& path) {
            if (path.find(s->held) == std::string::npos) return;
            std::unique_lock lock(s->mutex);
            ++s->arrived;
            s->changed.notify_all();
            s->changed.wait(lock, [&] { return s->open; });
        });
    }
    ~DecodeGate() {
        release();
        ui::set_picture_decode_hook(nullptr);
    }
    DecodeGate(const DecodeGate&) = delete;
    DecodeGate& operator=(const DecodeGate&) = delete;
    void release() {
        std::lock_guard lock(s_->mutex);
        s_->open = true;
        s_->changed.notify_all();
    }
    bool wait_held() {
        std::unique_lock lock(s_->mutex);
        return s_->changed.wait_for(lock, std::chrono::seconds(10), [&] { return s_->arrived > 0; });
    }

private:
    struct S {
        std::string held;
        std::mutex mutex;
        std::condition_variable changed;
        int arrived = 0;
        bool open = false;
    };
    std::shared_ptr<S> s_;
};

class PictureArea : public UiTest {
protected:
    void TearDown() override {
        platform::set_picture_limits(platform::PictureLimits{});
        UiTest::TearDown();
    }
    // A content window whose picture list holds these files (copied under their new names), and
    // whatever `more` puts into the picture folder before the list is read.
    ui::按钮技术内容显示界面& open_content(const std::vector<std::pair<std::string, std::string>>& files,
                                           const std::function<void(const std::filesystem::path&)>& more = {}) {
        std::filesystem::create_directories(picture_folder());
        for (const auto& [source, target] : files) std::filesystem::copy_file(kPictures / source, picture_folder() / platform::to_path(target));
        if (more) more(picture_folder());
        Json store = {{"花生", {{"栽培技术", {{"选地整地", "要点"}}}, {"生育期", {{"收获期", "收获期管理"}}}}},
                      {"种植参数", {{"轮种作物", "玉米"}}}};
        open_guidance({.store = store::to_json_text(store), .herbicides = "{}"});
        call({app->guidance_ui->buttons.at("选地整地"), "invoke"});
        update();
        return *app->content_uis.back();
    }
    std::filesystem::path picture_folder() const {
        return program / "技术图片" / platform::to_path("花生") / platform::to_path("选地整地");
    }
    int index_of(const std::string& name) {
        for (std::size_t i = 0; i < app->content_uis.back()->pic_path_list.size(); ++i) {
            if (app->content_uis.back()->pic_path_list[i].find(name) != std::string::npos) return static_cast<int>(i);
        }
        ADD_FAILURE() << name << " is not listed";
        return 0;
    }
    // Runs the event loop until `done` holds (at most 10 s).
    bool pump_until(const std::function<bool()>& done) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    std::string area_text(ui::按钮技术内容显示界面& c) { return call({c.pic_text, "get", "1.0", "end-1c"}); }
    bool picture_shown(ui::按钮技术内容显示界面& c) { return call({c.pic_text, "image", "names"}) == c.image; }
    std::pair<int, int> image_size(ui::按钮技术内容显示界面& c) {
        return {tk->call_int({"image", "width", c.image}), tk->call_int({"image", "height", c.image})};
    }
    void resize(ui::按钮技术内容显示界面& c, int w, int h) {
        call({"event", "generate", c.pic_text, "<Configure>", "-width", w, "-height", h});
    }
};

}  // namespace

TEST_F(PictureArea, ASlowDecodeLeavesTheWindowAnsweringAndANewerPictureWins) {
    auto& c = open_content({{"wide.jpg", "慢.jpg"}, {"tall.jpg", "快.jpg"}});
    // Where the window is already shown with its size (Windows), its first picture is decoded
    // before the gate is set: let that end first.
    ASSERT_TRUE(pump_until([&] { return !c.loading(); }));
    const std::string label_before = cget(c.pic_label, "-text");
    DecodeGate gate("慢.jpg");
    c.pic_index = index_of("慢.jpg");
    resize(c, 400, 300);
    ASSERT_TRUE(gate.wait_held());

    // The event loop goes on while the decode is held; after a moment the area says it is loading.
    const auto before = Clock::now();
    update();
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(1));
    EXPECT_TRUE(c.loading());
    ASSERT_TRUE(pump_until([&] { return area_text(c) == ui::按钮技术内容显示界面::kLoadingText; }));
    EXPECT_FALSE(picture_shown(c));
    EXPECT_EQ(cget(c.pic_label, "-text"), label_before);
    EXPECT_EQ(label_before.find("慢"), std::string::npos) << label_before;

    // "下一张" shows the next picture while the first is still held.
    call({c.next_button, "invoke"});
    EXPECT_EQ(c.pic_index, index_of("快.jpg"));
    ASSERT_TRUE(pump_until([&] { return !c.loading(); }));
    EXPECT_TRUE(picture_shown(c));
    EXPECT_EQ(image_size(c), (std::pair<int, int>{150, 300}));
    EXPECT_EQ(cget(c.pic_label, "-text"), "快(2-" + std::to_string(c.pic_index + 1) + ")");

    // Once let go, the old decode changes nothing.
    const std::string label = cget(c.pic_label, "-text");
    gate.release();
    const auto settle = Clock::now() + std::chrono::milliseconds(200);
    pump_until([&] { return Clock::now() > settle; });
    EXPECT_EQ(cget(c.pic_label, "-text"), label);
    EXPECT_EQ(image_size(c), (std::pair<int, int>{150, 300}));
    EXPECT_TRUE(picture_shown(c));
}

TEST_F(PictureArea, AWindowGoneWhileItsPictureIsDecodedIsLeftAlone) {
    // The gate is there before the window: where the window is shown with its size at once
    // (Windows), that first decode is the one held.
    DecodeGate gate("慢.jpg");
    auto& c = open_content({{"wide.jpg", "慢.jpg"}});
    resize(c, 400, 300);
    ASSERT_TRUE(gate.wait_held());
    const std::string window = c.master;
    app->content_uis.clear();  // the window object goes while its decode is held
    call({"destroy", window});
    gate.release();
    // The decode ends on its own; nothing of the window is touched (the sanitizers would tell).
    const auto settle = Clock::now() + std::chrono::milliseconds(300);
    pump_until([&] { return Clock::now() > settle; });
    // The decode was dropped unfinished; a new window decodes the picture afresh.
    call({app->guidance_ui->buttons.at("选地整地"), "invoke"});
    update();
    auto& d = *app->content_uis.back();
    resize(d, 400, 300);
    ASSERT_TRUE(pump_until([&] { return !d.loading(); }));
    EXPECT_TRUE(picture_shown(d));
    EXPECT_EQ(image_size(d), (std::pair<int, int>{400, 200}));
}

TEST_F(PictureArea, CostlyPicturesShowWhyTheyAreNotShown) {
    auto& c = open_content({{"scans.jpg", "扫描.jpg"}, {"deep16.png", "深.png"}, {"wide.jpg", "宽.jpg"}});
    // Lowered so that a 64 × 64 16-bit picture takes the path of a 15800 × 15800 one.
    platform::PictureLimits limits;
    limits.max_decode_bytes = 64 * 64 * 3 * 2 - 1;
    platform::set_picture_limits(limits);
    struct Case {
        const char* file;
        const char* reason;
    } cases[] = {{"扫描.jpg", "扫描"}, {"深.png", "内存"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        c.pic_index = index_of(k.file);
        resize(c, 400, 300);
        ASSERT_TRUE(pump_until([&] { return !c.loading(); }));
        EXPECT_FALSE(picture_shown(c));
        const std::string text = area_text(c);
        EXPECT_NE(text.find(std::string("“") + k.file + "”"), std::string::npos) << text;
        EXPECT_NE(text.find(k.reason), std::string::npos) << text;
        const std::string stem = std::string(k.file).substr(0, std::string(k.file).find('.'));
        EXPECT_EQ(cget(c.pic_label, "-text"), stem + "(3-" + std::to_string(c.pic_index + 1) + ")");
    }
    // The next picture that can be shown replaces the message.
    platform::set_picture_limits(platform::PictureLimits{});
    c.pic_index = index_of("宽.jpg");
    resize(c, 400, 300);
    ASSERT_TRUE(pump_until([&] { return !c.loading(); }));
    EXPECT_TRUE(picture_shown(c));
    EXPECT_EQ(area_text(c).find("内存"), std::string::npos);
}

// The decoding thread's answer wakes the event loop itself: while a decode is held the loop sleeps
// (no timer polls for the answer), and once let go the picture is in the area at once, the loop
// waiting for events as the main loop does.
TEST_F(PictureArea, ThePictureArrivesWithoutTheLoopPollingForIt) {
    DecodeGate gate("慢.jpg");
    auto& c = open_content({{"wide.jpg", "慢.jpg"}});
    resize(c, 400, 300);
    ASSERT_TRUE(gate.wait_held());
    ASSERT_TRUE(pump_until([&] { return area_text(c) == ui::按钮技术内容显示界面::kLoadingText; }));
    update();

    // Two seconds of waiting: a 10 ms poll would have woken the loop about 200 times; the window
    // system's own events take a number of passes that does not grow with the wait (about ten
    // under Wine, nearer thirty on a busy machine).
    bool over = false;
    int passes = 0;
    tk->after(2000, [&] { over = true; });
    while (!over) {
        tk->do_one_event();
        ++passes;
    }
    EXPECT_LT(passes, 100);
    EXPECT_TRUE(c.loading());

    gate.release();
    bool late = false;
    const auto released = Clock::now();
    tk::Interp::TimerId watchdog = tk->after(10000, [&] { late = true; });
    while (c.loading() && !late) tk->do_one_event();
    tk->cancel(watchdog);
    EXPECT_FALSE(late);
    EXPECT_LT(Clock::now() - released, std::chrono::seconds(5));
    EXPECT_TRUE(picture_shown(c));
    EXPECT_EQ(image_size(c), (std::pair<int, int>{400, 200}));
}

// A window closed when its picture is decoded and the answer waits in the event queue: the answer
// finds no window and changes nothing (the sanitizers would tell).
TEST_F(PictureArea, AWindowGoneWithItsAnswerQueuedIsLeftAlone) {
    DecodeGate gate("慢.jpg");
    auto& c = open_content({{"wide.jpg", "慢.jpg"}});
    resize(c, 400, 300);
    ASSERT_TRUE(gate.wait_held());
    gate.release();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // decoded; the event loop not run
    const std::string window = c.master;
    app->content_uis.clear();
    call({"destroy", window});
    const auto settle = Clock::now() + std::chrono::milliseconds(100);
    EXPECT_TRUE(pump_until([&] { return Clock::now() > settle; }));
    EXPECT_EQ(call({"winfo", "exists", window}), "0");
}

// The window destroyed before its object goes (its owner window closed; the object is let go a
// moment later), with the picture's answer and the "loading" timer still to come: neither touches
// the widgets that are gone, and no error is reported.
TEST_F(PictureArea, AnAnswerForADestroyedWindowWhoseObjectRemainsIsLeftAlone) {
    DecodeGate gate("慢.jpg");
    auto& c = open_content({{"wide.jpg", "慢.jpg"}});
    resize(c, 400, 300);
    ASSERT_TRUE(gate.wait_held());
    call({"destroy", c.master});
    gate.release();
    const auto settle = Clock::now() + std::chrono::milliseconds(600);
    EXPECT_TRUE(pump_until([&] { return Clock::now() > settle; }));
    for (const auto& d : dialogs.calls) EXPECT_NE(d.title, "程序错误") << d.message;
    app->content_uis.clear();
}

// A picture folder holding what is no picture beside real ones: each step of "下一张" and "上一张"
// names the entry now shown and its place, and an entry that cannot be shown says so and why in the
// area. Folders and FIFOs are not listed at all.
TEST_F(PictureArea, EveryEntryIsNamedWithItsPlaceAndWhatCannotBeShownSaysWhy) {
    auto& c = open_content({{"wide.jpg", "宽.jpg"}, {"truncated.jpg", "坏.jpg"}, {"tall.jpg", "高.jpg"},
                            {"empty.jpg", "空.jpg"}, {"text.jpg", "文字.jpg"}, {"square.jpg", "方.jpg"}},
                           [](const std::filesystem::path& dir) {
                               std::filesystem::create_directories(dir / platform::to_path("文件夹.jpg"));
#ifndef _WIN32
                               std::filesystem::create_symlink(dir / "nowhere.jpg", dir / platform::to_path("断.jpg"));
                               ASSERT_EQ(::mkfifo((dir / platform::to_path("管道.jpg")).c_str(), 0600), 0);
#endif
                           });
    // What the area should show for each listed entry: a picture (empty), or the reason.
    std::map<std::string, std::string> expected = {
        {"宽.jpg", ""},
        {"高.jpg", ""},
        {"方.jpg", ""},
        {"坏.jpg", "无法显示图片“坏.jpg”：不是能显示的图片（文件已损坏，或不是支持的图片格式）"},
        {"文字.jpg", "无法显示图片“文字.jpg”：不是能显示的图片（文件已损坏，或不是支持的图片格式）"},
        {"空.jpg", "无法显示图片“空.jpg”：文件是空的"},
#ifndef _WIN32
        {"断.jpg", "无法显示图片“断.jpg”：链接指向的文件不存在"},
#endif
    };
    const std::size_t count = expected.size();
    ASSERT_EQ(app->content_uis.back()->pic_path_list.size(), count);
    for (const auto& path : app->content_uis.back()->pic_path_list) {
        EXPECT_EQ(path.find("文件夹.jpg"), std::string::npos);
        EXPECT_EQ(path.find("管道.jpg"), std::string::npos);
    }
    auto name_at = [&](int index) {
        return platform::to_utf8(platform::to_path(app->content_uis.back()->pic_path_list[static_cast<std::size_t>(index)]).filename());
    };
    // The area and the label once the entry at the current place is answered.
    auto check_shown = [&](const std::string& step) {
        SCOPED_TRACE(step + " at " + std::to_string(c.pic_index + 1));
        ASSERT_TRUE(pump_until([&] { return !c.loading(); }));
        const std::string name = name_at(c.pic_index);
        EXPECT_EQ(cget(c.pic_label, "-text"),
                  name.substr(0, name.find('.')) + "(" + std::to_string(count) + "-" + std::to_string(c.pic_index + 1) + ")");
        const std::string& why = expected.at(name);
        EXPECT_EQ(picture_shown(c), why.empty()) << name;
        EXPECT_EQ(area_text(c), why);
    };

    resize(c, 400, 300);
    check_shown("first");
    for (std::size_t i = 1; i < count; ++i) {
        call({c.next_button, "invoke"});
        check_shown("下一张");
    }
    ASSERT_EQ(c.pic_index, static_cast<int>(count) - 1);
    for (std::size_t i = 1; i < count; ++i) {
        call({c.last_button, "invoke"});
        check_shown("上一张");
    }
    EXPECT_EQ(c.pic_index, 0);

    // Pressed quickly, without waiting between presses: the label names the entry the presses end at.
    for (std::size_t i = 1; i < count; ++i) call({c.next_button, "invoke"});
    check_shown("下一张 pressed quickly");
    for (int i = 0; i < 10; ++i) call({c.last_button, "invoke"});
    EXPECT_EQ(c.pic_index, 0);
    check_shown("上一张 pressed ten times");

    // Entries that have become something else since the list was read (the area shows no picture
    // first, so that nothing is left to redraw from a decoded copy).
    const int square = index_of("方.jpg");
    // Moved out of the folder, then deleted: on Windows a file that some handle still holds with
    // delete sharing keeps its name until that handle closes, a rename takes the name at once.
    const std::filesystem::path square_file = platform::to_path(app->content_uis.back()->pic_path_list[static_cast<std::size_t>(square)]);
    const std::filesystem::path gone = square_file.parent_path().parent_path() / "removed.jpg";
    std::filesystem::rename(square_file, gone);
    std::filesystem::remove(gone);
    expected["方.jpg"] = "无法显示图片“方.jpg”：文件已不存在";
    c.pic_index = square;
    resize(c, 400, 300);
    check_shown("a picture removed");
#ifndef _WIN32
    const int wide = index_of("宽.jpg");
    std::filesystem::remove(app->content_uis.back()->pic_path_list[static_cast<std::size_t>(wide)]);
    ASSERT_EQ(::mkfifo(app->content_uis.back()->pic_path_list[static_cast<std::size_t>(wide)].c_str(), 0600), 0);
    expected["宽.jpg"] = "无法显示图片“宽.jpg”：不是普通文件（可能是管道或设备文件）";
    c.pic_index = wide;
    resize(c, 400, 300);
    check_shown("a FIFO in a picture's place");
#endif
    // A double click on an entry that cannot be shown opens nothing.
    for (int i = 0; i < 2; ++i) {
        call({"event", "generate", c.pic_text, "<ButtonPress-1>", "-x", 5, "-y", 5});
        call({"event", "generate", c.pic_text, "<ButtonRelease-1>", "-x", 5, "-y", 5});
    }
    EXPECT_TRUE(opener.opened.empty());
}

// While a picture is shown, the next in the list is made ready for the area in the background, so
// that "下一张" shows it without decoding it; what was made ready stands for the file only while its
// size and modification time stay the same: a file changed since is shown as it is now.
TEST_F(PictureArea, TheNextPictureIsMadeReadyAheadAndNeverShownStale) {
    auto& c = open_content({{"wide.jpg", "甲.jpg"}, {"wide.jpg", "乙.jpg"}, {"wide.jpg", "丙.jpg"}});
    ASSERT_EQ(c.pic_path_list.size(), 3u);
    const std::vector<std::string> list = c.pic_path_list;  // in the folder's order
    // The second file's time in whole seconds before it is made ready: the C runtime of some systems
    // (Windows) sets a file's time only to the second, and the time is put back below.
    const std::filesystem::path second = platform::to_path(list[1]);
    std::filesystem::last_write_time(
        second, std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time(second)) - std::chrono::seconds(2));
    auto settled = [&] { return pump_until([&] { return !c.loading() && ui::picture_decoders_idle(); }); };
    c.pic_index = 0;
    resize(c, 400, 300);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(picture_shown(c));

    // The second file's bytes spoilt, its size and time kept: what was made ready is shown, so the
    // file was not decoded again.
    const auto time = std::filesystem::last_write_time(second);
    const auto bytes = std::filesystem::file_size(second);
    {
        std::ofstream spoil(second, std::ios::binary | std::ios::trunc);
        spoil << std::string(bytes, 'x');
    }
    std::filesystem::last_write_time(second, time);
    call({c.next_button, "invoke"});
    ASSERT_TRUE(pump_until([&] { return !c.loading(); }));
    EXPECT_TRUE(picture_shown(c)) << area_text(c);
    EXPECT_EQ(image_size(c), (std::pair<int, int>{400, 200}));
    EXPECT_EQ(c.pic_index, 1);

    // The third, made ready while the second was shown, is then replaced by a tall picture: the
    // tall picture is shown, not the one made ready.
    ASSERT_TRUE(settled());
    std::filesystem::copy_file(kPictures / "tall.jpg", platform::to_path(list[2]),
                               std::filesystem::copy_options::overwrite_existing);
    call({c.next_button, "invoke"});
    ASSERT_TRUE(pump_until([&] { return !c.loading(); }));
    EXPECT_TRUE(picture_shown(c)) << area_text(c);
    EXPECT_EQ(image_size(c), (std::pair<int, int>{150, 300}));
    EXPECT_EQ(c.pic_index, 2);
}
