// The start window: theme, menu bar, the two crops and the way into the guidance window.
#pragma once

#include "store/json_form.hpp"
#include "tk/tk.hpp"
#include "ui/window.hpp"

#include <string>
#include <vector>

namespace ui {

// The start window's font size for a frame width: int(28 × (width ÷ 860)).
int start_font_size(int width);

// The about box's message.
std::string about_message(const std::string& app_name, const std::string& app_abbr);

// The crop-two box's initial text from the store.
std::string initial_crop_two(const store::Json& store);

// Creates (once per interpreter) and puts in use the theme "mystyle", then sets the button map.
void use_mystyle(tk::Interp& tk, const std::string& field_background);

class 启动界面 : public WindowBase {
public:
    启动界面(Services& services, std::string master);

    // The handlers, as the menu, the box and the button call them.
    void 选择作物();
    void 技术指导窗口();
    void 关于();
    void 设置();
    void 技术编辑();
    void frame_resize(int width);

    // Widget paths and text variables, for the handlers and for tests.
    std::string frame;  // the interface's own (empty) frame
    std::string mainmenubar;
    std::string frameTask;
    std::string title;
    std::string crop1, crop1V;
    std::string crop2, crop2V;
    std::string button;

private:
    void 添加部件();
};

}  // namespace ui
