// The data-folder settings window.
#pragma once

#include "app/app.hpp"
#include "tk/tk.hpp"

#include <string>
#include <vector>

namespace ui {

// Whether a folder the chooser returned replaces the data folder: it must exist and differ as text.
bool accept_new_data_folder(const std::string& chosen, const std::string& back_path);

class 设置界面 {
public:
    设置界面(app::App& app, std::string master);

    void path_change_button();
    // True once the user has chosen a new folder here; only then does closing rewrite the pointer
    // file (a folder given there that was missing at start must not be forgotten).
    bool folder_chosen = false;
    void 关闭_设置();

    std::string master;
    std::string Frame_path;
    std::string data_path_entry, data_path_entryV;
    std::string scrollbar;
    std::string path_select;

    const std::string& close_command() const { return close_cmd_.name(); }

private:
    void 创建界面();
    // Offers to copy the data files into a newly chosen folder that holds no store yet.
    static void offer_copy(app::App& app, const std::string& chosen);
    app::App& app_;
    std::vector<tk::Command> commands_;
    tk::Command close_cmd_;
};

}  // namespace ui
