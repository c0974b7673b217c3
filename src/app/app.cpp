#include "app/app.hpp"

#include "app/data_files.hpp"
#include "platform/dialogs.hpp"
#include "platform/files.hpp"
#include "platform/window_icon.hpp"
#include "store/growth_stage.hpp"
#include "store/planting.hpp"
#include "tk/widgets.hpp"
#include "ui/content/content_window.hpp"
#include "ui/editor/editor_window.hpp"
#include "ui/settings/settings_window.hpp"
#include "ui/guidance/guidance_window.hpp"
#include "ui/start/start_window.hpp"

#include <algorithm>

namespace app {

using platform::to_utf8;
using store::Json;

App::App(AppState& state_, tk::Interp& tk_, platform::Dialogs& dialogs_, const platform::Clock& clock_,
         platform::ShellOpener& shell_)
    : state(state_), tk(tk_), dialogs(dialogs_), clock(clock_), shell(shell_) {
    // The toolkit's root window only anchors the program's windows; it is never shown.
    tk.call({"wm", "withdraw", "."});
    tk.set_background_error_handler([this](const std::string& message) {
        dialogs.error("程序错误", "程序内部出现错误：\n" + message + "\n\n已输入的数据仍保留在程序中。");
    });
    raise_ = tk.command(kRaiseCommand, [this](const tk::Args&) { bring_to_front(); });
    store::set_replace_hook([this](const std::string& where) { value_replaced(where); });
}

App::~App() {
    store::set_replace_hook(nullptr);
    tk.set_background_error_handler(nullptr);
    if (replaced_timer_) tk.cancel(replaced_timer_);
    if (retire_timer_) tk.cancel(retire_timer_);
    if (launch_timer_) tk.cancel(launch_timer_);
    if (problems_timer_) tk.cancel(problems_timer_);
    retired_.clear();
    content_uis.clear();
    editor_ui.reset();
    settings_ui.reset();
    guidance_ui.reset();
    start_ui.reset();
}

bool App::save_data() {
    return write_or_tell(state.data_path, store::to_json_text(state.skill_data_dict), "技术数据文件",
                         "所做的修改仍保留在程序中，下次保存时会一并写入。");
}

void App::value_replaced(const std::string& where) {
    if (!replaced_told_.insert(where).second) return;
    // The copy is taken now, before the value changes in memory or on disk: the store file as it
    // is, or, when the data folder has none yet, the store in memory.
    std::string kept;
    if (state.data_path.empty()) {
        kept = "没有可用的数据文件夹，无法保存副本。";
    } else {
        platform::ReadResult file = platform::read_file(state.data_path);
        KeptCopy copy = keep_copy(state.data_path, file.ok ? file.data : store::to_json_text(state.skill_data_dict));
        if (!copy.at) {
            kept = "无法保存原来技术数据的副本（" + copy.error + "）。";
        } else {
            kept = (copy.earlier ? "原来的技术数据已有一份副本：" : "原来的技术数据已另存为 ") + to_utf8(*copy.at) +
                   "，可以从中找回内容。";
        }
    }
    replaced_pending_.push_back("技术数据中的" + where + "不是程序能使用的结构（应为一组“名称—内容”），程序需要在这里"
                                "写入内容，只好把它换成空的一组。\n" + kept);
    if (replaced_timer_) return;
    // Told once the handler that needed the value is done, so no window is left half built.
    replaced_timer_ = tk.after(0, [this] {
        replaced_timer_ = nullptr;
        std::string message;
        for (const auto& m : replaced_pending_) message += (message.empty() ? "" : "\n\n") + m;
        replaced_pending_.clear();
        dialogs.warning("数据结构问题", message);
    });
}

bool App::write_or_tell(const fs::path& file, std::string_view bytes, const std::string& what,
                        const std::string& consequence) {
    std::string message;
    if (auto refused = state.refused_writes.find(file); refused != state.refused_writes.end()) {
        message = "不会保存" + what + "：\n" + to_utf8(file) + "\n\n原因：" + refused->second;
    } else {
        auto err = platform::write_file_atomic(file, bytes);
        if (!err) return true;
        message = "无法保存" + what + "：\n" + to_utf8(file) + "\n\n原因：" + *err;
    }
    if (!consequence.empty()) message += "\n\n" + consequence;
    dialogs.error("保存失败", message);
    return false;
}

std::string App::new_toplevel(const std::string& stem, const std::string& title, tk::Command* close,
                              std::function<void()> on_close) {
    std::string window = tk::child_path(start_window, stem + std::to_string(++window_count_));
    tk.call({"toplevel", window, "-class", kApplicationName});
    tk.call({"wm", "title", window, title});
    if (close) {
        *close = tk.command([on_close = std::move(on_close)](const tk::Args&) { on_close(); });
        tk.call({"wm", "protocol", window, "WM_DELETE_WINDOW", close->name()});
    }
    return window;
}

void App::open_document(const fs::path& file, const std::string& what) {
    if (!platform::is_regular_file(file)) {
        dialogs.warning("提醒", "找不到" + what + "：\n" + to_utf8(file));
        return;
    }
    if (auto err = shell.open(file)) {
        dialogs.warning("提醒", "无法打开" + what + "：\n" + to_utf8(file) + "\n\n原因：" + *err);
        return;
    }
    watch_launches();
}

void App::open_quietly(const fs::path& file) {
    if (shell.open(file)) return;
    quiet_launches_.push_back(file);
    watch_launches();
}

void App::watch_launches() {
    if (watching_launches_ || !shell.pending()) return;
    watching_launches_ = true;
    launch_timer_ = tk.after(300, [this] {
        launch_timer_ = nullptr;
        watching_launches_ = false;
        for (const auto& failure : shell.poll()) {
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
            dialogs.warning("提醒", "无法打开文件：\n" + to_utf8(failure.file) + "\n\n原因：" + failure.reason);
        }
        if (!shell.pending()) {
            // What is no longer waited for has started its application.
            quiet_launches_.clear();
            help_launches_.clear();
        }
        watch_launches();
    });
}

void App::打开帮助() {
    // Many desktops have no application for .docx; the page made from the same text opens in any
    // web browser.
    if (auto failure = launch_help(state.program_folder / platform::to_path("Tesmir帮助.docx"), std::nullopt)) {
        open_help_page(*failure);
    }
}

std::optional<std::string> App::launch_help(const fs::path& file, std::optional<std::string> document_failure) {
    if (!platform::is_regular_file(file)) return "文件不存在";
    if (auto err = shell.open(file)) return err;
    // Only a launch still waiting can report a failure later; the opener names it by its absolute path.
    if (!shell.pending()) return std::nullopt;
    std::error_code ec;
    help_launches_.push_back({file.is_absolute() ? file : fs::absolute(file, ec), std::move(document_failure)});
    watch_launches();
    return std::nullopt;
}

void App::open_help_page(const std::string& document_failure) {
    if (auto failure = launch_help(state.program_folder / platform::to_path("Tesmir帮助.html"), document_failure)) {
        tell_help_failed(document_failure, *failure);
    }
}

void App::tell_help_failed(const std::string& document_failure, const std::string& page_failure) {
    dialogs.warning("提醒", "无法打开帮助文档：\n" + to_utf8(state.program_folder / platform::to_path("Tesmir帮助.docx")) +
                              "\n原因：" + document_failure + "\n\n网页版帮助也无法打开：\n" +
                              to_utf8(state.program_folder / platform::to_path("Tesmir帮助.html")) + "\n原因：" +
                              page_failure);
}

std::string App::centred_geometry(int width, int height, int screen_width, int screen_height) {
    // Integer division truncates toward zero, as the placement rule asks (−30.5 gives −30).
    int x = (screen_width - width) / 2;
    int y = (screen_height - height) / 2;
    return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y);
}

void App::apply_icon(const std::string& window) {
    fs::path icon = state.program_folder / "tb.ico";
    if (!platform::is_regular_file(icon)) return;
    if (!icon_) icon_ = std::make_unique<platform::WindowIcon>(tk, icon);
    icon_->apply(window);
}

void App::启动窗口() {
    start_window = ".start" + std::to_string(++start_count_);
    tk.call({"toplevel", start_window, "-class", kApplicationName, "-background", "white"});
    tk.call({"wm", "title", start_window, "Corvane"});
    std::vector<std::string> maxsize = tk.call_list({"wm", "maxsize", start_window});
    state.screenwidth = maxsize.size() == 2 ? std::stoi(maxsize[0]) : 0;
    state.screenheight = maxsize.size() == 2 ? std::stoi(maxsize[1]) : 0;
    start_ui = std::make_unique<ui::启动界面>(*this, start_window);
    tk.call({"wm", "protocol", start_window, "WM_DELETE_WINDOW", start_ui->close_command()});
    tk.call({"wm", "geometry", start_window, centred_geometry(860, 400, state.screenwidth, state.screenheight)});
    apply_icon(start_window);
}

void App::report_startup_problems(std::vector<std::string> problems) {
    if (problems.empty()) return;
    std::string message;
    for (const auto& p : problems) {
        if (!message.empty()) message += "\n\n";
        message += p;
    }
    problems_timer_ = tk.after(0, [this, message] {
        problems_timer_ = nullptr;
        dialogs.warning("数据文件问题", message);
    });
}

void App::进入技术指导窗口() {
    tk.call({"wm", "withdraw", start_window});
    技术窗口();
    guidance_ui = std::make_unique<ui::技术界面>(*this, guidance_window);
}

void App::技术窗口() {
    guidance_window = new_toplevel("guide", "Corvane", &close_guidance_, [this] {
        if (guidance_ui) guidance_ui->关闭_技术指导窗口();
    });
    int sw = tk.call_int({"winfo", "screenwidth", guidance_window});
    int sh = tk.call_int({"winfo", "screenheight", guidance_window});
    tk.call({"wm", "geometry", guidance_window, centred_geometry(900, 455, sw, sh)});
    tk.call({"wm", "maxsize", guidance_window, sw, sh});
    apply_icon(guidance_window);
}

void App::关闭_技术指导窗口(const std::string& sowing_entry) {
    // A sowing date the user typed is kept in the record, so that it is there next time.
    Json& record = store::ensure_object(state.skill_data_dict, store::kPlantingRecord);
    std::string stored = record.contains("播种日期") && record["播种日期"].is_string()
                             ? record["播种日期"].get<std::string>()
                             : std::string();
    std::optional<store::Date> typed = store::read_sowing_date(sowing_entry);
    std::optional<store::Date> kept = store::read_sowing_date(stored);
    if (typed && (!kept || *typed != *kept)) {
        record["播种日期"] = sowing_entry;
        save_data();
    }
    write_or_tell(state.date_path, store::to_json_text(state.peanut_seeding_date), "播种日期文件", "");
    std::string guide = guidance_window, start = start_window;
    guidance_window.clear();
    skill_show_window.clear();
    if (!guide.empty()) tk.call({"destroy", guide});
    if (!start.empty()) tk.call({"destroy", start});
    retire(std::move(guidance_ui));
    retire(std::move(start_ui));
    for (auto& content : content_uis) retire(std::move(content));
    content_uis.clear();
    启动窗口();
}

std::string App::技术内容显示窗口() {
    // Its close button is the interface's, set once the interface exists.
    skill_show_window = new_toplevel("content", "智能管理助手", nullptr, nullptr);
    std::string window = skill_show_window;
    tk.call({"wm", "resizable", window, 1, 1});
    platform::keep_on_top(tk, window);
    tk.call({"wm", "geometry", window, centred_geometry(1000, 450, state.screenwidth, state.screenheight)});
    return window;
}

void App::close_content_windows() {
    for (auto& content : content_uis) {
        if (tk::window_exists(tk, content->master)) tk.call({"destroy", content->master});
        retire(std::move(content));
    }
    content_uis.clear();
    skill_show_window.clear();
}

void App::关闭启动窗口() {
    std::string window = start_window;
    start_window.clear();
    if (!window.empty()) tk.call({"destroy", window});
    // The interface's commands may be running right now: let it go once the event is done.
    retire(std::move(start_ui));
    retire(std::move(guidance_ui));
    for (auto& content : content_uis) retire(std::move(content));
    content_uis.clear();
    // With the start window gone the program ends: the hidden root goes too, ending the loop.
    if (tk.has_main_window()) tk.call({"destroy", "."});
}

void App::技术编辑() {
    tk.call({"wm", "withdraw", start_window});
    技术内容编辑窗口();
    editor_ui = std::make_unique<ui::技术内容编辑界面>(*this, skill_edit_window);
}

void App::技术内容编辑窗口() {
    skill_edit_window = new_toplevel("editor", "Corvane", &close_editor_, [this] { 关闭_技术编辑(); });
    std::vector<std::string> maxsize = tk.call_list({"wm", "maxsize", skill_edit_window});
    int w = maxsize.size() == 2 ? std::stoi(maxsize[0]) : 0;
    int h = maxsize.size() == 2 ? std::stoi(maxsize[1]) : 0;
    tk.call({"wm", "geometry", skill_edit_window,
             centred_geometry(static_cast<int>(w * 0.6), static_cast<int>(h * 0.6), w, h)});
    apply_icon(skill_edit_window);
}

void App::关闭_技术编辑() {
    // A failed save is told by save_data; the editor closes all the same, the store staying in memory.
    save_data();
    std::string window = skill_edit_window;
    skill_edit_window.clear();
    if (!window.empty()) tk.call({"destroy", window});
    retire(std::move(editor_ui));
    if (!start_window.empty()) tk.call({"wm", "deiconify", start_window});
}

void App::设置() {
    tk.call({"wm", "withdraw", start_window});
    设置窗口();
    settings_ui = std::make_unique<ui::设置界面>(*this, configure_window);
}

void App::设置窗口() {
    configure_window = new_toplevel("settings", "数据路径设置", &close_settings_, [this] { 关闭_设置(); });
    tk.call({"wm", "geometry", configure_window, centred_geometry(860, 100, state.screenwidth, state.screenheight)});
    apply_icon(configure_window);
}

void App::关闭_设置() {
    if (settings_ui && settings_ui->folder_chosen) {
        write_or_tell(state.back_file_path, state.back_path, "数据文件夹设置",
                      "本次运行仍使用所选的文件夹，下次启动将使用原来的数据文件夹。");
    }
    std::string window = configure_window;
    configure_window.clear();
    if (!window.empty()) tk.call({"destroy", window});
    retire(std::move(settings_ui));
    if (!start_window.empty()) tk.call({"wm", "deiconify", start_window});
}

void App::bring_to_front() {
    std::string window = dialog_parent();
    if (window.empty()) return;
    tk.call({"wm", "deiconify", window});
    tk.call({"raise", window});
    tk.call({"focus", "-force", window});
}

std::string App::dialog_parent() const {
    for (const std::string* w : {&skill_edit_window, &configure_window, &guidance_window, &start_window}) {
        if (!w->empty()) return *w;
    }
    return {};
}

void App::run() {
    tk.main_loop();
}

}  // namespace app
