#include "app/app.hpp"

#include "tk/platform/dialogs.hpp"
#include "tk/platform/display.hpp"
#include "platform/files.hpp"
#include "tk/platform/window_icon.hpp"
#include "store/growth_stage.hpp"
#include "store/planting.hpp"
#include "tk/widgets.hpp"
#include "ui/content/content_window.hpp"
#include "ui/editor/editor_window.hpp"
#include "ui/plan/plan_window.hpp"
#include "ui/settings/settings_window.hpp"
#include "ui/guidance/guidance_logic.hpp"
#include "ui/guidance/guidance_window.hpp"
#include "ui/scale.hpp"
#include "ui/start/start_window.hpp"

#include <algorithm>

namespace app {

using platform::to_utf8;
using store::Json;

App::App(AppState& state, tk::Interp& tk, platform::Dialogs& dialogs, const platform::Clock& clock,
         platform::ShellOpener& shell)
    : own_data_(std::make_unique<core::DataFolder>(state)), data_(*own_data_), state_(state), tk_(tk),
      dialogs_(dialogs), shell_(shell), services_{tk, dialogs, clock, data_, *this, *this, *this} {
    start();
}

App::App(core::DataFolder& data, tk::Interp& tk, platform::Dialogs& dialogs, const platform::Clock& clock,
         platform::ShellOpener& shell)
    : data_(data), state_(data.state()), tk_(tk), dialogs_(dialogs), shell_(shell),
      services_{tk, dialogs, clock, data_, *this, *this, *this} {
    start();
}

void App::start() {
    // The toolkit's root window only anchors the program's windows; it is never shown.
    tk_.call({"wm", "withdraw", "."});
    // Read once: the windows keep one scale for the run (Tk itself never follows a change).
    state_.display_scale = ui::scale_for_dpi(platform::display_dpi(tk_));
    tk_.set_background_error_handler([this](const std::string& message) {
        dialogs_.error("程序错误", "程序内部出现错误：\n" + message + "\n\n已输入的数据仍保留在程序中。");
    });
    raise_ = tk_.command(kRaiseCommand, [this](const tk::Args&) { bring_to_front(); });
    drop_downs_ = std::make_unique<ui::DropDownsOnScreen>(tk_, [this] { return platform::work_area(tk_); });
    store::set_replace_hook([this](const std::string& where) { value_replaced(where); });
    // What start-up read is what the data file holds: only what changes from here on waits for a save.
    services_.store_written();
}

App::~App() {
    store::set_replace_hook(nullptr);
    tk_.set_background_error_handler(nullptr);
    if (replaced_timer_) tk_.cancel(replaced_timer_);
    if (retire_timer_) tk_.cancel(retire_timer_);
    if (launch_timer_) tk_.cancel(launch_timer_);
    if (problems_timer_) tk_.cancel(problems_timer_);
    retired_.clear();
    content_uis.clear();
    editor_ui.reset();
    settings_ui.reset();
    plan_ui.reset();
    guidance_ui.reset();
    start_ui.reset();
}

void App::value_replaced(const std::string& where) {
    if (!replaced_told_.insert(where).second) return;
    // The copy is taken now, before the value changes in memory or on disk.
    const std::string kept = data_.keep_store_before_replacing();
    replaced_pending_.push_back("技术数据中的" + where + "不是程序能使用的结构（应为一组“名称—内容”），程序需要在这里"
                                "写入内容，只好把它换成空的一组。\n" + kept);
    if (replaced_timer_) return;
    // Told once the handler that needed the value is done, so no window is left half built.
    replaced_timer_ = tk_.after(0, [this] {
        replaced_timer_ = nullptr;
        std::string message;
        for (const auto& m : replaced_pending_) message += (message.empty() ? "" : "\n\n") + m;
        replaced_pending_.clear();
        dialogs_.warning("数据结构问题", message);
    });
}

std::string App::new_toplevel(const std::string& stem, const std::string& title, tk::Command* close,
                              std::function<void()> on_close) {
    std::string window = tk::child_path(start_window, stem + std::to_string(++window_count_));
    tk_.call({"toplevel", window, "-class", kApplicationName});
    tk_.call({"wm", "title", window, title});
    // Every window carries the program's icon, in its title bar and on its taskbar button.
    apply_icon(window);
    if (close) {
        *close = tk_.command([on_close = std::move(on_close)](const tk::Args&) { on_close(); });
        tk_.call({"wm", "protocol", window, "WM_DELETE_WINDOW", close->name()});
    }
    return window;
}

std::string App::make(const std::string& stem, const std::string& title) {
    return new_toplevel(stem, title, nullptr, nullptr);
}

void App::retire(std::unique_ptr<ui::WindowBase> window) {
    if (!window) return;
    retired_.push_back(std::move(window));
    if (retired_.size() == 1) retire_timer_ = tk_.after(0, [this] {
        retire_timer_ = nullptr;
        retired_.clear();
    });
}

void App::open_document(const fs::path& file, const std::string& what) {
    if (!platform::is_regular_file(file)) {
        dialogs_.warning("提醒", "找不到" + what + "：\n" + to_utf8(file));
        return;
    }
    if (auto err = shell_.open(file)) {
        dialogs_.warning("提醒", "无法打开" + what + "：\n" + to_utf8(file) + "\n\n原因：" + *err);
        return;
    }
    watch_launches();
}

void App::open_quietly(const fs::path& file) {
    if (shell_.open(file)) return;
    quiet_launches_.push_back(file);
    watch_launches();
}

void App::watch_launches() {
    if (watching_launches_ || !shell_.pending()) return;
    watching_launches_ = true;
    launch_timer_ = tk_.after(300, [this] {
        launch_timer_ = nullptr;
        watching_launches_ = false;
        for (const auto& failure : shell_.poll()) {
            auto help = std::find_if(help_launches_.begin(), help_launches_.end(),
                                     [&](const HelpLaunch& h) { return h.file == failure.file; });
            if (help != help_launches_.end()) {
                HelpLaunch launch = std::move(*help);
                help_launches_.erase(help);
                if (launch.document_failure) {
                    tell_help_failed(*launch.document_failure, failure.reason);
                } else {
                    open_help_page(failure.reason);
                }
                continue;
            }
            auto quiet = std::find(quiet_launches_.begin(), quiet_launches_.end(), failure.file);
            if (quiet != quiet_launches_.end()) {
                quiet_launches_.erase(quiet);
                continue;
            }
            dialogs_.warning("提醒", "无法打开文件：\n" + to_utf8(failure.file) + "\n\n原因：" + failure.reason);
        }
        if (!shell_.pending()) {
            // What is no longer waited for has started its application.
            quiet_launches_.clear();
            help_launches_.clear();
        }
        watch_launches();
    });
}

void App::open_help() {
    // Many desktops have no application for .docx, or would hand it to a web browser that only
    // downloads it; the page made from the same text opens in any web browser.
    const fs::path document = data_.program_file(core::names::kHelpDocument);
    if (platform::is_regular_file(document) && !shell_.shows(document)) {
        open_help_page("桌面没有用来打开这类文档的办公软件");
        return;
    }
    if (auto failure = launch_help(document, std::nullopt)) {
        open_help_page(*failure);
    }
}

std::optional<std::string> App::launch_help(const fs::path& file, std::optional<std::string> document_failure) {
    if (!platform::is_regular_file(file)) return "文件不存在";
    if (auto err = shell_.open(file)) return err;
    // Only a launch still waiting can report a failure later; the opener names it by its absolute path.
    if (!shell_.pending()) return std::nullopt;
    std::error_code ec;
    help_launches_.push_back({file.is_absolute() ? file : fs::absolute(file, ec), std::move(document_failure)});
    watch_launches();
    return std::nullopt;
}

void App::open_help_page(const std::string& document_failure) {
    if (auto failure = launch_help(data_.program_file(core::names::kHelpPage), document_failure)) {
        tell_help_failed(document_failure, *failure);
    }
}

void App::tell_help_failed(const std::string& document_failure, const std::string& page_failure) {
    dialogs_.warning("提醒", "无法打开帮助文档：\n" + to_utf8(data_.program_file(core::names::kHelpDocument)) +
                              "\n原因：" + document_failure + "\n\n网页版帮助也无法打开：\n" +
                              to_utf8(data_.program_file(core::names::kHelpPage)) + "\n原因：" +
                              page_failure);
}

void App::apply_icon(const std::string& window) {
    fs::path icon = data_.program_file(core::names::kIcon);
    if (!platform::is_regular_file(icon)) return;
    if (!icon_) icon_ = std::make_unique<platform::WindowIcon>(tk_, icon);
    icon_->apply(window);
}

void App::启动窗口() {
    start_window = ".start" + std::to_string(++start_count_);
    tk_.call({"toplevel", start_window, "-class", kApplicationName, "-background", "white"});
    tk_.call({"wm", "title", start_window, "Corvane"});
    std::vector<std::string> maxsize = tk_.call_list({"wm", "maxsize", start_window});
    state_.screenwidth = maxsize.size() == 2 ? std::stoi(maxsize[0]) : 0;
    state_.screenheight = maxsize.size() == 2 ? std::stoi(maxsize[1]) : 0;
    start_ui = std::make_unique<ui::启动界面>(services_, start_window);
    tk_.call({"wm", "protocol", start_window, "WM_DELETE_WINDOW", start_ui->close_command()});
    place(start_window, 860, 400);
    apply_icon(start_window);
}

void App::report_startup_problems(std::vector<std::string> problems) {
    if (problems.empty()) return;
    std::string message;
    for (const auto& p : problems) {
        if (!message.empty()) message += "\n\n";
        message += p;
    }
    problems_timer_ = tk_.after(0, [this, message] {
        problems_timer_ = nullptr;
        dialogs_.warning("数据文件问题", message);
    });
}

void App::open_guidance() {
    tk_.call({"wm", "withdraw", start_window});
    技术窗口();
    guidance_ui = std::make_unique<ui::技术界面>(services_, guidance_window);
}

void App::技术窗口() {
    guidance_window = new_toplevel("guide", "Corvane", &close_guidance_, [this] {
        if (guidance_ui) guidance_ui->关闭_技术指导窗口();
    });
    int sw = tk_.call_int({"winfo", "screenwidth", guidance_window});
    int sh = tk_.call_int({"winfo", "screenheight", guidance_window});
    place_scaled(guidance_window, services_.px(900), services_.px(455), sw, sh);
    tk_.call({"wm", "maxsize", guidance_window, sw, sh});
}

void App::close_guidance(const std::string& sowing_entry) {
    // A sowing date the user typed is kept in the record, so that it is there next time, and so is
    // what the panel's other fields took while the window was open.
    ui::take_sowing_entry(store::ensure_object(state_.skill_data_dict, store::kPlantingRecord), sowing_entry);
    if (services_.store_unsaved()) save_data();
    services_.tell_if_failed(data_.save_seeding_dates());
    std::string guide = guidance_window, start = start_window;
    guidance_window.clear();
    skill_show_window.clear();
    if (!guide.empty()) tk_.call({"destroy", guide});
    if (!start.empty()) tk_.call({"destroy", start});
    retire(std::move(guidance_ui));
    retire(std::move(start_ui));
    for (auto& content : content_uis) retire(std::move(content));
    content_uis.clear();
    启动窗口();
}

ui::按钮技术内容显示界面& App::open_content(const std::string& name, const std::string& text, const std::string& type,
                                             std::vector<std::string> pictures) {
    skill_show_window = new_toplevel("content", "智能管理助手", nullptr, nullptr);
    const std::string window = skill_show_window;
    tk_.call({"wm", "resizable", window, 1, 1});
    platform::keep_on_top(tk_, window);
    place(window, 1000, 450);
    auto& content = *content_uis.emplace_back(
        std::make_unique<ui::按钮技术内容显示界面>(services_, name, text, type, std::move(pictures), window));
    // Its close button is the interface's.
    tk_.call({"wm", "protocol", window, "WM_DELETE_WINDOW", content.close_command()});
    return content;
}

void App::close_content_windows() {
    for (auto& content : content_uis) {
        if (tk::window_exists(tk_, content->master)) tk_.call({"destroy", content->master});
        retire(std::move(content));
    }
    content_uis.clear();
    skill_show_window.clear();
}

bool App::may_quit() {
    // Changes no save has written (the last save failed, or none has run since): saved now, and
    // when that fails too, the user decides. Quitting without them is only ever the user's answer.
    auto saved_or_left = [this](const std::string& what, bool unsaved, const std::function<core::SaveResult()>& write) {
        if (!unsaved) return true;
        for (;;) {
            core::SaveResult saved = write();
            if (saved.written) {
                services_.tell_if_failed(saved);  // a version another hand wrote was kept: said before quitting
                return true;
            }
            switch (dialogs_.ask_yes_no_cancel(
                "退出 Tesmir", what + "中有修改还没有保存，现在退出将丢失这些修改。\n\n" + saved.message,
                "是：再次保存（例如腾出磁盘空间、去掉文件的只读属性或关闭另一个 Tesmir 之后）\n"
                "否：不保存，直接退出，修改将丢失\n取消：返回程序，不退出")) {
            case platform::Dialogs::Answer::Yes: continue;
            case platform::Dialogs::Answer::No: return true;
            case platform::Dialogs::Answer::Cancel: return false;
            }
            return false;
        }
    };
    return saved_or_left("技术数据", services_.store_unsaved(), [this] { return services_.write_store(); }) &&
           saved_or_left("轮作计划", services_.field_plan_unsaved(), [this] { return services_.write_field_plan(); });
}

void App::close_start() {
    // The close button pressed again while the question is open does nothing more.
    if (quitting_) return;
    quitting_ = true;
    // Text the plan window refused goes only when the user says so; then what no save has written.
    const bool quit = (!plan_ui || plan_ui->may_close(true)) && may_quit();
    quitting_ = false;
    if (!quit) return;
    std::string window = start_window;
    start_window.clear();
    if (!window.empty()) tk_.call({"destroy", window});
    // The interface's commands may be running right now: let it go once the event is done.
    retire(std::move(start_ui));
    retire(std::move(guidance_ui));
    for (auto& content : content_uis) retire(std::move(content));
    content_uis.clear();
    close_field_plan();
    // With the start window gone the program ends: the hidden root goes too, ending the loop.
    if (tk_.has_main_window()) tk_.call({"destroy", "."});
}

void App::open_editor() {
    tk_.call({"wm", "withdraw", start_window});
    技术内容编辑窗口();
    editor_ui = std::make_unique<ui::技术内容编辑界面>(services_, skill_edit_window);
}

void App::技术内容编辑窗口() {
    skill_edit_window = new_toplevel("editor", "Corvane", &close_editor_, [this] { close_editor(); });
    std::vector<std::string> maxsize = tk_.call_list({"wm", "maxsize", skill_edit_window});
    int w = maxsize.size() == 2 ? std::stoi(maxsize[0]) : 0;
    int h = maxsize.size() == 2 ? std::stoi(maxsize[1]) : 0;
    // A share of the screen, which needs no scaling.
    place_scaled(skill_edit_window, static_cast<int>(w * 0.6), static_cast<int>(h * 0.6), w, h);
}

void App::close_editor() {
    // What the text area shows goes into the store first, however it came there.
    if (editor_ui) editor_ui->take_text();
    // A failed save is told by save_data; the editor closes all the same, the store staying in memory.
    save_data();
    back_to_start(skill_edit_window, std::move(editor_ui));
}

void App::back_to_start(std::string& window, std::unique_ptr<ui::WindowBase> interface) {
    std::string closing = window;
    window.clear();
    if (!closing.empty()) tk_.call({"destroy", closing});
    retire(std::move(interface));
    if (!start_window.empty()) tk_.call({"wm", "deiconify", start_window});
}

void App::open_settings() {
    tk_.call({"wm", "withdraw", start_window});
    设置窗口();
    settings_ui = std::make_unique<ui::设置界面>(services_, configure_window);
    // As high as its content: the fonts' lines do not grow in step with the window's pixel sizes,
    // and a fixed height leaves an empty band below the content at some scales.
    tk_.call({"update", "idletasks"});
    place_scaled(configure_window, services_.px(860), tk_.call_int({"winfo", "reqheight", configure_window}),
                 state_.screenwidth, state_.screenheight);
}

void App::设置窗口() {
    configure_window = new_toplevel("settings", "数据路径设置", &close_settings_, [this] { close_settings(); });
    place(configure_window, 860, 100);
}

void App::close_settings() {
    services_.settle_folder_choice();
    back_to_start(configure_window, std::move(settings_ui));
}

void App::open_field_plan() {
    if (!plan_window.empty()) {
        tk_.call({"wm", "deiconify", plan_window});
        tk_.call({"raise", plan_window});
        return;
    }
    plan_window = ".plan" + std::to_string(++plan_count_);
    tk_.call({"toplevel", plan_window, "-class", kApplicationName});
    tk_.call({"wm", "title", plan_window, "轮作计划"});
    apply_icon(plan_window);
    close_plan_ = tk_.command([this](const tk::Args&) {
        if (plan_ui && !plan_ui->may_close(false)) return;
        close_field_plan();
    });
    tk_.call({"wm", "protocol", plan_window, "WM_DELETE_WINDOW", close_plan_.name()});
    place(plan_window, 1180, 880);
    plan_ui = std::make_unique<ui::轮作计划界面>(services_, plan_window);
    // A carry-over table the checks cannot use is told once a run, when the window first opens; the
    // window's status line keeps saying it.
    if (!plan_ui->carry_over_problem().empty() && !carry_over_told_) {
        carry_over_told_ = true;
        dialogs_.warning("除草剂后茬表不能使用", "轮作计划不检查除草剂残留，其余的检查照常进行。\n\n" +
                                                   plan_ui->carry_over_problem());
    }
}

void App::close_field_plan() {
    // Every edit was saved as it was made (a failed save was told then; the plan stays in memory).
    std::string closing = plan_window;
    plan_window.clear();
    if (!closing.empty()) tk_.call({"destroy", closing});
    retire(std::move(plan_ui));
}

void App::field_plan_replaced() {
    if (plan_ui) plan_ui->show_replaced_plan();
}

void App::place(const std::string& window, int width, int height) {
    place_scaled(window, services_.px(width), services_.px(height), state_.screenwidth, state_.screenheight);
}

void App::place_scaled(const std::string& window, int width, int height, int screen_width, int screen_height) {
    const ui::Placement p = ui::place_window(width, height, screen_width, screen_height, platform::work_area(tk_),
                                             services_.px(ui::kFrameWidth), services_.px(ui::kFrameHeight));
    tk_.call({"wm", "geometry", window, p.geometry()});
}

void App::bring_to_front() {
    std::string window = dialog_parent();
    if (window.empty()) return;
    tk_.call({"wm", "deiconify", window});
    tk_.call({"raise", window});
    tk_.call({"focus", "-force", window});
}

std::string App::dialog_parent() const {
    // The plan window, while the user works in it.
    if (!plan_window.empty()) {
        const std::string focus = tk_.call({"focus"});
        if (focus == plan_window || focus.rfind(plan_window + ".", 0) == 0) return plan_window;
    }
    for (const std::string* w : {&skill_edit_window, &configure_window, &guidance_window, &start_window}) {
        if (!w->empty()) return *w;
    }
    return {};
}

void App::run() {
    tk_.main_loop();
}

}  // namespace app
