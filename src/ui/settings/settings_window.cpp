#include "ui/settings/settings_window.hpp"

#include "app/data_move.hpp"
#include "platform/files.hpp"
#include "tk/widgets.hpp"
#include "ui/styles.hpp"

namespace ui {

bool accept_new_data_folder(const std::string& chosen, const std::string& back_path) {
    return !chosen.empty() && platform::exists(platform::to_path(chosen)) && chosen != back_path;
}

设置界面::设置界面(app::App& app, std::string master_) : master(std::move(master_)), app_(app) {
    app_.tk.call({"ttk::frame", tk::child_path(master, "ui")});
    app_.tk.call({"pack", tk::child_path(master, "ui")});
    close_cmd_ = app_.tk.command([this](const tk::Args&) { 关闭_设置(); });
    创建界面();
}

void 设置界面::创建界面() {
    tk::Interp& tk = app_.tk;
    Frame_path = tk::child_path(master, "frame_path");
    tk.call({"ttk::frame", Frame_path});
    tk.call({"pack", Frame_path, "-side", "top", "-fill", "x"});

    scrollbar = tk::child_path(Frame_path, "scroll");
    tk.call({"ttk::scrollbar", scrollbar, "-orient", "horizontal"});
    tk.call({"grid", scrollbar, "-row", 1, "-column", 0, "-sticky", "ew"});

    data_path_entry = tk::child_path(Frame_path, "entry");
    // 56 characters leave room beside the entry for "新路径" at 32 points in the window's 860 pixels.
    tk.call({"ttk::entry", data_path_entry, "-width", 56, "-state", "normal", "-justify", "center", "-font",
             std::vector<std::string>{"宋体", "16"}, "-xscrollcommand", std::vector<std::string>{scrollbar, "set"}});
    tk.call({"grid", data_path_entry, "-row", 0, "-column", 0, "-ipadx", 1, "-ipady", 1, "-padx", 2, "-pady", 2});
    data_path_entryV = tk.new_var_name("data_path_entryV");
    tk.call({data_path_entry, "configure", "-textvariable", data_path_entryV});
    tk.set_var(data_path_entryV, app_.state.back_path);

    commands_.push_back(tk.command([this](const tk::Args&) { path_change_button(); }));
    path_select = tk::child_path(Frame_path, "path_select");
    tk.call({"ttk::button", path_select, "-text", "新路径", "-style", kButtonStyle, "-command",
             commands_.back().name()});
    tk.call({"grid", path_select, "-row", 0, "-column", 1, "-padx", 5});

    tk.call({scrollbar, "configure", "-command", std::vector<std::string>{data_path_entry, "xview"}});
    tk.call({"ttk::style", "configure", kButtonStyle, "-font", std::vector<std::string>{"微软雅黑", "32", "bold"}});
}

void 设置界面::path_change_button() {
    // The window can be closed while the question or the chooser is open, and this object is let go
    // with it: only what is held here is used until the window is known to be still there. Closing
    // has written the folder setting already, so a folder chosen after that is dropped.
    app::App& app = app_;
    const std::string window = master;
    bool yes = app.dialogs.ask_yes_no("提醒", "是否更改路径？", "可另选保存测产数据库的文件夹");
    if (!tk::window_exists(app.tk, window) || !yes) return;
    std::string chosen = app.dialogs.choose_directory(app.state.back_path);
    if (!tk::window_exists(app.tk, window)) return;
    if (!accept_new_data_folder(chosen, app.state.back_path)) return;
    app.tk.set_var(data_path_entryV, chosen);
    app.state.back_path = chosen;
    folder_chosen = true;
    offer_copy(app, chosen);
}

void 设置界面::offer_copy(app::App& app, const std::string& chosen) {
    // The next start reads the new folder; without a store there it would show the program folder's
    // example data and the user's texts would seem lost. The window may be closed while this
    // question is open: the folder is chosen by then, so the copy goes on without it.
    const std::filesystem::path target = platform::to_path(chosen);
    if (!app::lacks_store(target)) return;
    bool copy = app.dialogs.ask_yes_no("提醒", "是否把当前的数据文件复制到新文件夹？",
                                       "新文件夹中还没有技术数据文件 data_bank_dict.txt。复制后，下次启动仍能看到现有的"
                                       "技术数据和播种日期；不复制，下次启动将从程序文件夹中的示例数据开始。");
    if (!copy) {
        app.dialogs.info("提醒", app::describe_no_copy(app.state, target));
        return;
    }
    app::CopyOutcome outcome = app::copy_data_files(app.state, target);
    std::string message = app::describe_copy(outcome, app.state, target);
    if (outcome.failed.empty()) {
        app.dialogs.info("复制数据文件", message);
    } else {
        app.dialogs.warning("复制数据文件", message);
    }
}

void 设置界面::关闭_设置() { app_.关闭_设置(); }

}  // namespace ui
