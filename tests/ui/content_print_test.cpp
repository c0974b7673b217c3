// "打印" in a content window: the page written holds the window's title, its text and the picture it
// is at, the browser is asked to open it, and a page that cannot be written is told without the
// window changing.
#include "core/print_page.hpp"
#include "platform/files.hpp"
#include "store/json_form.hpp"
#include "ui/content/content_window.hpp"
#include "ui/guidance/guidance_window.hpp"
#include "ui_fixture.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

using store::Json;
using testing_support::UiTest;

namespace {

namespace fs = std::filesystem;
const fs::path kPictures = fs::path(TESMIR_TEST_DATA) / "pictures";

// Where the system keeps temporary files, for one test.
class TemporaryFolderSet {
public:
    explicit TemporaryFolderSet(const fs::path& folder) {
#ifdef _WIN32
        if (const wchar_t* before = _wgetenv(kName)) before_ = before, had_ = true;
        _wputenv_s(kName, folder.c_str());
#else
        if (const char* before = std::getenv(kName)) before_ = before, had_ = true;
        setenv(kName, folder.c_str(), 1);
#endif
    }
    ~TemporaryFolderSet() {
#ifdef _WIN32
        _wputenv_s(kName, had_ ? before_.c_str() : L"");
#else
        if (had_) {
            setenv(kName, before_.c_str(), 1);
        } else {
            unsetenv(kName);
        }
#endif
    }
    TemporaryFolderSet(const TemporaryFolderSet&) = delete;
    TemporaryFolderSet& operator=(const TemporaryFolderSet&) = delete;

private:
#ifdef _WIN32
    static constexpr const wchar_t* kName = L"TMP";
    std::wstring before_;
#else
    static constexpr const char* kName = "TMPDIR";
    std::string before_;
#endif
    bool had_ = false;
};

class ContentPrint : public UiTest {
protected:
    void TearDown() override {
        platform::set_write_fault_hook(nullptr);
        UiTest::TearDown();
    }
    ui::按钮技术内容显示界面& open_content(const std::vector<std::string>& pictures) {
        const fs::path folder = program / "技术图片" / platform::to_path("花生") / platform::to_path("选地整地");
        fs::create_directories(folder);
        for (const std::string& p : pictures) fs::copy_file(kPictures / p, folder / p);
        Json store = {{"花生", {{"栽培技术", {{"选地整地", "深耕 25 厘米 <以上>\n\n起垄 & 覆膜"}}}, {"生育期", Json::object()}}}};
        open_guidance({.store = store::to_json_text(store), .herbicides = "{}"});
        call({app->guidance_ui->buttons.at("选地整地"), "invoke"});
        update();
        return *app->content_uis.back();
    }
    // What the window shows, to tell that a failed print changed nothing.
    std::vector<std::string> looks(ui::按钮技术内容显示界面& c) {
        return {cget(c.crop_label, "-text"), cget(c.pic_label, "-text"), call({c.技术内容, "get", "1.0", "end-1c"}),
                call({c.pic_text, "dump", "-image", "1.0", "end"}), std::to_string(c.pic_index)};
    }
    void wait_shown(ui::按钮技术内容显示界面& c) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (c.loading() && std::chrono::steady_clock::now() < deadline) {
            update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(c.loading());
    }
    void print_fails(const fs::path& temporary_base, bool disk_full, const std::string& named);
    testing_support::TempDir temporary;
};

}  // namespace

TEST_F(ContentPrint, ThePageHoldsTitleTextAndThePictureAndTheBrowserOpensIt) {
    TemporaryFolderSet temp(temporary.path());
    auto& c = open_content({"wide.jpg", "small.png"});
    while (c.pic_path_list[static_cast<std::size_t>(c.pic_index)].find("small.png") == std::string::npos) {
        call({c.next_button, "invoke"});
    }
    wait_shown(c);
    const std::string title = cget(c.crop_label, "-text");

    call({c.print_button, "invoke"});
    ASSERT_EQ(opener.opened.size(), 1u);
    const fs::path page = opener.opened[0];
    EXPECT_EQ(platform::to_utf8(page.filename()), "打印-1.html");
    EXPECT_EQ(platform::to_utf8(page.parent_path().parent_path()), platform::to_utf8(temporary.path()));
    EXPECT_EQ(platform::to_utf8(page.parent_path().filename()).rfind(".tesmir-print.", 0), 0u);

    const std::string html = testing_support::read_text(page);
    EXPECT_NE(html.find("<title>" + title + "</title>"), std::string::npos) << title;
    EXPECT_NE(html.find("<h1>" + title + "</h1>"), std::string::npos);
    EXPECT_NE(html.find("深耕 25 厘米 &lt;以上&gt;\n\n起垄 &amp; 覆膜"), std::string::npos);
    const std::string embedded =
        "data:image/png;base64," + core::print::base64(testing_support::read_text(kPictures / "small.png"));
    EXPECT_NE(html.find("<img src=\"" + embedded + "\""), std::string::npos);
    EXPECT_TRUE(dialogs.calls.empty());

    // The next page of the run goes beside the first, under a name of its own, with the picture the
    // window is at then.
    call({c.next_button, "invoke"});
    wait_shown(c);
    call({c.print_button, "invoke"});
    ASSERT_EQ(opener.opened.size(), 2u);
    EXPECT_EQ(opener.opened[1], page.parent_path() / platform::to_path("打印-2.html"));
    const std::string second = testing_support::read_text(opener.opened[1]);
    EXPECT_NE(second.find("<img src=\"data:image/jpeg;base64,"), std::string::npos);
    EXPECT_NE(second.find("wide.jpg"), std::string::npos);
    EXPECT_EQ(testing_support::read_text(page), html);
}

TEST_F(ContentPrint, APictureThatCannotBeReadIsALineOnThePage) {
    TemporaryFolderSet temp(temporary.path());
    auto& c = open_content({"text.jpg"});
    call({c.print_button, "invoke"});
    ASSERT_EQ(opener.opened.size(), 1u);
    const std::string html = testing_support::read_text(opener.opened[0]);
    EXPECT_EQ(html.find("<img"), std::string::npos);
    EXPECT_NE(html.find("<p class=\"missing\">图片“text.jpg”无法读取，未放入打印页"), std::string::npos);
}

// The message names `named`; nothing is opened and the window shows what it showed.
void ContentPrint::print_fails(const fs::path& temporary_base, bool disk_full, const std::string& named) {
    TemporaryFolderSet temp(temporary_base);
    auto& c = open_content({"small.png"});
    wait_shown(c);
    const std::vector<std::string> before = looks(c);
    if (disk_full) {
        platform::set_write_fault_hook(
            [](platform::WriteStep step, std::size_t) { return step == platform::WriteStep::Write ? ENOSPC : 0; });
    }
    call({c.print_button, "invoke"});
    platform::set_write_fault_hook(nullptr);
    EXPECT_TRUE(opener.opened.empty());
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, "error");
    EXPECT_EQ(dialogs.calls[0].title, "打印失败");
    EXPECT_NE(dialogs.calls[0].message.find(named), std::string::npos) << dialogs.calls[0].message;
    EXPECT_EQ(looks(c), before);
}

TEST_F(ContentPrint, AFolderThatCannotBeMadeForThePagesIsTold) {
    const fs::path not_a_folder = temporary / "不是文件夹";
    testing_support::write_text(not_a_folder, "x");
    print_fails(not_a_folder, false, "无法在文件夹“" + platform::to_utf8(not_a_folder) + "”中建立");
}

TEST_F(ContentPrint, APageThatCannotBeWrittenIsToldWithItsNameAndReason) {
    print_fails(temporary.path(), true, "打印-1.html\n\n原因：" + platform::describe_errno(ENOSPC));
}

// No browser to open the page (none installed, or the desktop's opener ending in failure): told
// with the page's name and the reason, whether the launch fails at once or reports it later; the
// page stays written for the user to open by hand.
TEST_F(ContentPrint, ABrowserThatCannotOpenThePageIsTold) {
    TemporaryFolderSet temp(temporary.path());
    auto& c = open_content({"small.png"});
    wait_shown(c);
    call({c.print_button, "invoke"});
    ASSERT_EQ(opener.opened.size(), 1u);
    const fs::path folder = opener.opened[0].parent_path();
    const std::string no_browser = "系统中没有可以打开这类文件的应用程序";
    for (bool later : {false, true}) {
        SCOPED_TRACE(later ? "fails later" : "fails at once");
        dialogs.calls.clear();
        const fs::path page = folder / platform::to_path(core::print::page_file_name(later ? 3 : 2));
        if (later) {
            opener.failure.reset();
            opener.fails_later[page] = no_browser;
        } else {
            opener.failure = no_browser;
        }
        call({c.print_button, "invoke"});
        // A failure reported later arrives when the program next looks at its launches.
        for (int i = 0; i < 300 && opener.pending(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            update();
        }
        ASSERT_EQ(opener.opened.back(), page);
        ASSERT_EQ(dialogs.calls.size(), 1u);
        const std::string& message = dialogs.calls[0].message;
        EXPECT_NE(message.find("无法打开"), std::string::npos) << message;
        EXPECT_NE(message.find(platform::to_utf8(page)), std::string::npos) << message;
        EXPECT_NE(message.find(no_browser), std::string::npos) << message;
        EXPECT_TRUE(platform::is_regular_file(page));
    }
}
