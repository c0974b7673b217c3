// A content window: one advice text beside a browser of the pictures it was opened with.
#pragma once

#include "platform/pictures.hpp"
#include "tk/tk.hpp"
#include "ui/content/picture_loader.hpp"
#include "ui/text_area.hpp"
#include "ui/window.hpp"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class 按钮技术内容显示界面 : public WindowBase {
public:
    按钮技术内容显示界面(Services& services, std::string skill_name, std::string button_text_show, std::string skill_type,
                         std::vector<std::string> pictures, std::string master);
    ~按钮技术内容显示界面();

    void pic_last();
    void pic_next();
    // Shows the list's entry at pic_index, or the default picture when the list is empty.
    void show_pic();
    void pic_resize(int width, int height);
    void frame_resize(int width);
    void open_picture_event();
    void 关闭_技术显示();
    // "打印": the title, the text and the picture the window is at written into a page of their own,
    // opened in the desktop's browser to be printed or kept as PDF.
    void print_page();

    // Marks every match of a search in the text and brings the first into view.
    void show_matches(const std::string& query);

    // The window's own pictures (the data folder's, then the program folder's, of its name), as the
    // request that opened it listed them.
    std::vector<std::string> pic_path_list;
    int pic_index = 0;
    int pic_width = 0;
    int pic_height = 0;

    // Widget paths, for the handlers and for tests.
    std::string crop_label;
    std::string frameTask;
    std::string 技术内容;  // the text area
    TextArea text_area;   // it, its bars and its note (a text too long to show whole)
    std::string pic_frame;
    std::string button_pic_frame;
    std::string last_button, next_button;
    std::string print_button;
    std::string pic_label;
    std::string pic_text;  // the picture area
    std::string image;     // this window's own picture image

    // True while a picture is being decoded for the area.
    bool loading() const { return loader_.waiting(); }

    // Shown in the picture area while a picture takes longer than kLoadingDelayMs to decode.
    static constexpr const char* kLoadingText = "正在载入图片…";
    static constexpr int kLoadingDelayMs = 100;

private:
    void 添加部件(const std::string& title, const std::string& text);
    void clear_picture_area();
    // Shows the file at `index` of a list of `count` (the default picture: 0 of 0); `quick` lets a
    // size report enlarge the decoded copy, the sharp picture following once the reports stop.
    void show(const std::string& picture_path, std::size_t count, int index, bool quick);
    void show_current(bool quick);
    // The label names the file the area shows and its place in the list.
    void name_in_label(const std::string& picture_path, std::size_t count, int index);
    std::string default_picture() const;
    // The decoding thread's answer, picked up on the event loop as soon as it is ready.
    void picture_answered();
    bool window_open() const;
    // A picture that keeps the decoder busy past kLoadingDelayMs: the area says so.
    void show_loading_text();
    void show_result(PictureResult result);
    void show_text(const std::string& text);
    void stop_timers();
    // Once a picture is shown: the next in the list decoded for the area in the background.
    void prefetch_next();

    // The decoding thread wakes the event loop through `answered_` once an answer is ready; an
    // answer that comes after the window has gone finds the wakeup closed and does nothing.
    tk::Wakeup answered_{tk_, [this] { picture_answered(); }};
    PictureLoader loader_{[poster = answered_.poster()] { poster.post(); }};
    tk::Interp::TimerId loading_ = nullptr;
    tk::Interp::TimerId sharpen_ = nullptr;
    // The file asked for last and its place in the list when it was asked for: the label the
    // answer gets, whatever the buttons did meanwhile.
    std::string asked_path_;
    std::size_t asked_count_ = 0;
    int asked_index_ = 0;
    // What the area shows: the file (a picture, or the reason it was refused for its cost; empty for
    // a file that is no picture), and the decoded copy behind a picture.
    std::string shown_path_;
    // What the window was opened with, as the printed page shows it.
    std::string title_, text_;
    std::shared_ptr<const platform::DecodedPicture> decoded_;
    // The size of the picture in the area, whether it is the sharp picture or a drag's preview,
    // and the preview's pixels, kept from one size report to the next.
    int shown_width_ = 0, shown_height_ = 0;
    bool shown_sharp_ = false;
    std::vector<std::uint8_t> preview_;
};

}  // namespace ui
