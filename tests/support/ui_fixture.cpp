#include "ui_fixture.hpp"

#include "platform/fonts.hpp"
#include "platform/process.hpp"
#include "ui/start/start_window.hpp"

namespace testing_support {

void UiTest::SetUp() {
    static bool initialised = false;
    if (!initialised) {
        // The same fonts as the program: what fits there fits here.
        platform::prepare_environment();
        platform::use_font_substitutes();
        tk::Interp::init_library("tesmir_ui_tests");
        if (*platform::file_name_encoding()) tk::Interp::set_system_encoding(platform::file_name_encoding());
        tk::Interp::set_application_name(app::App::kApplicationName);
        initialised = true;
    }
}

void UiTest::TearDown() {
    for (const auto& call : dialogs.calls) {
        EXPECT_NE(call.title, "程序错误") << call.message;
    }
    app.reset();
    tk.reset();
}

void UiTest::start_over() {
    TearDown();
    std::filesystem::remove_all(data_folder());
    state = {};
    dialogs = {};
}

void UiTest::start() {
    problems = app::load_startup(state, {home.path(), program.path()});
    tk = std::make_unique<tk::Interp>();
    app = std::make_unique<app::App>(state, *tk, dialogs, clock, opener);
    app->启动窗口();
    update();
}

void UiTest::start(const ProgramFiles& files) {
    write_program_files(program, files);
    start();
}

void UiTest::open_guidance(const ProgramFiles& files, const std::string& crop) {
    start(files);
    if (!crop.empty()) tk->set_var(app->start_ui->crop2V, crop);
    call({app->start_ui->button, "invoke"});
    update();
}

std::map<std::string, std::string> UiTest::info(const std::string& manager, const std::string& widget) {
    std::vector<std::string> items = tk->call_list({manager, "info", widget});
    std::map<std::string, std::string> out;
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) out[items[i]] = items[i + 1];
    return out;
}

}  // namespace testing_support
