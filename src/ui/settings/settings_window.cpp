#include "ui/settings/settings_window.hpp"

#include "platform/files.hpp"
#include "tk/widgets.hpp"
#include "ui/styles.hpp"

namespace ui {

bool accept_new_data_folder(const std::string& chosen, const std::string& back_path) {
    return !chosen.empty() && platform::exists(platform::to_path(chosen)) && chosen != back_path;
}

设置界面::设置界面(Services& services, std::string master_) : WindowBase(services, std::move(master_)) {
    on_close([this] { 关闭_设置(); });
    创建界面();
}

void 设置界面::创建界面() {
    tk::Interp& tk = tk_;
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
    tk.set_var(data_path_entryV, svc_.state().back_path);

    path_select = tk::child_path(Frame_path, "path_select");
    tk.call({"ttk::button", path_select, "-text", "新路径", "-style", kButtonStyle, "-command",
             command([this](const tk::Args&) { path_change_button(); }).name()});
    tk.call({"grid", path_select, "-row", 0, "-column", 1, "-padx", 5});

    tk.call({scrollbar, "configure", "-command", std::vector<std::string>{data_path_entry, "xview"}});
    tk.call({"ttk::style", "configure", kButtonStyle, "-font", std::vector<std::string>{"微软雅黑", "32", "bold"}});
}

void 设置界面::path_change_button() {
    // The window can be closed while the question or the chooser is open, and this object is let go
    // with it: only what is held here is used until the window is known to be still there. Closing
    // has written the folder setting already, so a folder chosen after that is dropped.
    const AfterDialog after = before_dialog();
    Services& svc = after.services();
    bool yes = svc.dialogs.ask_yes_no("提醒", "是否更改路径？", "可另选保存测产数据库的文件夹");
    if (!after.open() || !yes) return;
    std::string chosen = svc.dialogs.choose_directory(svc.state().back_path);
    if (!after.open()) return;
    if (!accept_new_data_folder(chosen, svc.state().back_path)) return;
    svc.tk.set_var(data_path_entryV, chosen);
    svc.state().back_path = chosen;
    folder_chosen = true;
    offer_copy(svc, chosen);
}

void 设置界面::offer_copy(Services& svc, const std::string& chosen) {
    // The next start reads the new folder; without a store there it would show the program folder's
    // example data and the user's texts would seem lost. The window may be closed while this
    // question is open: the folder is chosen by then, so the copy goes on without it.
    const std::filesystem::path target = platform::to_path(chosen);
    if (!core::DataFolder::lacks_store(target)) return;
    bool copy = svc.dialogs.ask_yes_no("提醒", "是否把当前的数据文件复制到新文件夹？",
                                       "新文件夹中还没有技术数据文件 data_bank_dict.txt。复制后，下次启动仍能看到现有的"
                                       "技术数据和播种日期；不复制，下次启动将从程序文件夹中的示例数据开始。");
    if (!copy) {
        svc.dialogs.info("提醒", svc.data.describe_no_copy(target));
        return;
    }
    core::CopyOutcome outcome = svc.data.copy_to(target);
    std::string message = svc.data.describe_copy(outcome, target);
    if (outcome.failed.empty()) {
        svc.dialogs.info("复制数据文件", message);
    } else {
        svc.dialogs.warning("复制数据文件", message);
    }
}

void 设置界面::关闭_设置() { svc_.nav.close_settings(folder_chosen); }

}  // namespace ui
