// A content window: one advice text beside a picture browser over the shared picture list.
#pragma once

#include "app/app.hpp"
#include "platform/pictures.hpp"
#include "tk/tk.hpp"

#include <string>
#include <vector>

namespace ui {

class 按钮技术内容显示界面 {
public:
    按钮技术内容显示界面(app::App& app, std::string skill_name, std::string button_text_show, std::string skill_type,
                         std::string master);
    ~按钮技术内容显示界面();

    void pic_last();
    void pic_next();
    void show_pic(const std::string& picture_path);
    void pic_resize(int width, int height);
    void frame_resize(int width);
    void open_picture_event();
    void 关闭_技术显示();

    int pic_index = 0;
    int pic_width = 0;
    int pic_height = 0;

    // Widget paths, for the handlers and for tests.
    std::string master;
    std::string crop_label;
    std::string frameTask;
    std::string 技术内容;  // the text area
    std::string pic_frame;
    std::string button_pic_frame;
    std::string last_button, next_button;
    std::string pic_label;
    std::string pic_text;  // the picture area
    std::string image;     // this window's own picture image

    const std::string& close_command() const { return close_cmd_.name(); }

private:
    void 添加部件(const std::string& title, const std::string& text);
    void clear_picture_area();
    // Shows a file; `quick` lets a size report enlarge the decoded copy, the sharp picture following
    // once the reports stop.
    void show(const std::string& picture_path, bool quick);
    std::string default_picture() const;

    app::App& app_;
    std::vector<tk::Command> commands_;
    tk::Command close_cmd_;
    platform::PictureSource pictures_;
    tk::Interp::TimerId sharpen_ = nullptr;
};

}  // namespace ui
