#include "ui/content/content_window.hpp"

#include "core/print_page.hpp"
#include "platform/files.hpp"
#include "tk/widgets.hpp"
#include "ui/content/picture_logic.hpp"
#include "ui/guidance/search.hpp"
#include "ui/styles.hpp"

namespace ui {

按钮技术内容显示界面::按钮技术内容显示界面(Services& services, std::string skill_name, std::string button_text_show,
                                             std::string skill_type, std::vector<std::string> pictures,
                                             std::string master_)
    : WindowBase(services, std::move(master_)), pic_path_list(std::move(pictures)) {
    on_close([this] { 关闭_技术显示(); });
    pic_index = 0;
    添加部件(content_title(skill_name, skill_type), button_text_show);
}

按钮技术内容显示界面::~按钮技术内容显示界面() {
    stop_timers();
    try {
        if (tk_.has_main_window()) tk_.call({"image", "delete", image});
    } catch (const tk::Error&) {
    }
}

void 按钮技术内容显示界面::添加部件(const std::string& title, const std::string& text) {
    tk::Interp& tk = tk_;
    auto cmd = [&](tk::Callback fn) -> const tk::Command& { return command(std::move(fn)); };

    crop_label = tk::child_path(master, "crop_label");
    title_ = title;
    text_ = text;
    tk.call({"ttk::label", crop_label, "-style", kLabelStyle, "-text", title, "-anchor", "center", "-font",
             std::vector<std::string>{"宋体", "32", "bold"}});
    tk.call({"pack", crop_label, "-fill", "x"});
    tk.bind(crop_label, "<Configure>",
            cmd([this](const tk::Args& a) { frame_resize(a.empty() ? 0 : std::stoi(a[0])); }), {"%w"});

    frameTask = tk::child_path(master, "frameTask");
    tk.call({"panedwindow", frameTask, "-orient", "horizontal", "-showhandle", 1, "-sashrelief", "raised",
             "-background", "wheat"});
    tk.call({"pack", frameTask, "-fill", "both", "-expand", 1});

    std::string text_frame = tk::child_path(frameTask, "text");
    text_area = make_text_area(tk, text_frame, {"-background", "wheat", "-height", 100, "-font",
                                               std::vector<std::string>{"宋体", "16"}});
    技术内容 = text_area.text;
    show_in_text_area(tk, text_area, text, false);
    tk.call({frameTask, "add", text_frame});

    pic_frame = tk::child_path(frameTask, "pic_frame");
    tk.call({"ttk::frame", pic_frame});
    button_pic_frame = tk::child_path(pic_frame, "buttons");
    tk.call({"ttk::frame", button_pic_frame});
    tk.call({"pack", button_pic_frame, "-fill", "x"});
    for (int c : {0, 1, 2, 3}) tk.call({"grid", "columnconfigure", button_pic_frame, c, "-weight", 1});
    last_button = tk::child_path(button_pic_frame, "last");
    tk.call({"ttk::button", last_button, "-style", kButtonStyle, "-text", "上一张", "-command",
             cmd([this](const tk::Args&) { pic_last(); }).name()});
    tk.call({"grid", last_button, "-row", 0, "-column", 0});
    pic_label = tk::child_path(button_pic_frame, "pic_label");
    tk.call({"ttk::label", pic_label, "-style", kLabelStyle, "-text", "图片名称", "-font",
             std::vector<std::string>{"宋体", "14"}});
    tk.call({"grid", pic_label, "-row", 0, "-column", 1});
    next_button = tk::child_path(button_pic_frame, "next");
    tk.call({"ttk::button", next_button, "-style", kButtonStyle, "-text", "下一张", "-command",
             cmd([this](const tk::Args&) { pic_next(); }).name()});
    tk.call({"grid", next_button, "-row", 0, "-column", 2});
    print_button = tk::child_path(button_pic_frame, "print");
    tk.call({"ttk::button", print_button, "-style", kButtonStyle, "-text", "打印", "-command",
             cmd([this](const tk::Args&) { print_page(); }).name()});
    tk.call({"grid", print_button, "-row", 0, "-column", 3});

    std::string picture_frame = tk::child_path(pic_frame, "picture");
    pic_text = tk::scrolled_text(tk, picture_frame, {"-background", "wheat"});
    tk.call({"pack", picture_frame, "-fill", "both", "-expand", 1});
    tk.bind(pic_text, "<Configure>",
            cmd([this](const tk::Args& a) {
                pic_resize(a.size() > 0 ? std::stoi(a[0]) : 0, a.size() > 1 ? std::stoi(a[1]) : 0);
            }),
            {"%w", "%h"});
    tk.bind(pic_text, "<Double-Button-1>", cmd([this](const tk::Args&) { open_picture_event(); }));
    tk.call({frameTask, "add", pic_frame});

    // Each window keeps its own image, so a picture shown elsewhere never blanks this one.
    image = tk.call({"image", "create", "photo"});
    // The title, the picture's buttons and some text stay in view.
    keep_whole(500, 300);
}

std::string 按钮技术内容显示界面::default_picture() const {
    return platform::to_utf8(svc_.program_file(core::names::kPictureFolder) /
                             platform::to_path(core::names::kDefaultPicture));
}

void 按钮技术内容显示界面::clear_picture_area() { tk_.call({pic_text, "delete", "1.0", "end"}); }

void 按钮技术内容显示界面::show_text(const std::string& text) {
    clear_picture_area();
    tk_.call({pic_text, "tag", "configure", "notice", "-justify", "center", "-wrap", "word", "-spacing1", 20, "-font",
                  std::vector<std::string>{"宋体", "14"}});
    tk_.call({pic_text, "insert", "1.0", text, "notice"});
}

void 按钮技术内容显示界面::stop_timers() {
    if (sharpen_) tk_.cancel(sharpen_);
    if (loading_) tk_.cancel(loading_);
    sharpen_ = loading_ = nullptr;
}

void 按钮技术内容显示界面::show_pic() { show_current(false); }

void 按钮技术内容显示界面::show_current(bool quick) {
    const auto& list = pic_path_list;
    if (list.empty()) {
        show(default_picture(), 0, 0, quick);
        return;
    }
    if (pic_index < 0 || pic_index > static_cast<int>(list.size()) - 1) pic_index = 0;
    show(list[static_cast<std::size_t>(pic_index)], list.size(), pic_index, quick);
}

void 按钮技术内容显示界面::name_in_label(const std::string& picture_path, std::size_t count, int index) {
    tk_.call({pic_label, "configure", "-text", picture_label(picture_path, count, index)});
}

void 按钮技术内容显示界面::show(const std::string& picture_path, std::size_t count, int index, bool quick) {
    if (sharpen_) {
        tk_.cancel(sharpen_);
        sharpen_ = nullptr;
    }
    if (count == 0 && !platform::exists(platform::to_path(picture_path))) {
        // No list, and no default picture in the program folder: nothing to show or name.
        loader_.cancel();
        shown_path_.clear();
        decoded_.reset();
        clear_picture_area();
        return;
    }
    if (quick && decoded_ && shown_path_ == picture_path) {
        // A size report while a pane is dragged: the copy behind the picture shown, resampled at
        // once into a buffer kept for the drag; the sharp picture follows once the reports stop.
        ShownSize shown = scaled_size(decoded_->upright.width, decoded_->upright.height, pic_width, pic_height);
        if (shown.width >= 1 && shown.height >= 1) {
            loader_.cancel();
            if (shown.width != shown_width_ || shown.height != shown_height_) {
                // The area already holds the image: changing the photo redraws it.
                decoded_->preview_into(preview_, shown.width, shown.height);
                tk::put_photo(tk_, image, preview_.data(), shown.width, shown.height);
                shown_width_ = shown.width;
                shown_height_ = shown.height;
                shown_sharp_ = shown.width == decoded_->width && shown.height == decoded_->height;
            }
            name_in_label(picture_path, count, index);
            if (!shown_sharp_) {
                sharpen_ = tk_.after(200, [this, picture_path, count, index] {
                    sharpen_ = nullptr;
                    if (window_open()) show(picture_path, count, index, false);
                });
            }
            return;
        }
    }
    // Everything else is decoded off the event loop; the answer comes to picture_answered().
    loader_.request(picture_path, pic_width, pic_height);
    asked_path_ = picture_path;
    asked_count_ = count;
    asked_index_ = index;
    if (loading_) tk_.cancel(loading_);
    loading_ = tk_.after(kLoadingDelayMs, [this] {
        loading_ = nullptr;
        if (window_open()) show_loading_text();
    });
}

void 按钮技术内容显示界面::picture_answered() {
    std::optional<PictureResult> result = loader_.take();
    if (!result) return;  // an answer to a request dropped since
    if (!window_open()) return;
    if (loading_) tk_.cancel(loading_);
    loading_ = nullptr;
    show_result(std::move(*result));
}

// The window can be destroyed before its object goes (with the window that owns it): what arrives
// for it then has nothing left to show in.
bool 按钮技术内容显示界面::window_open() const { return tk::window_exists(tk_, pic_text); }

void 按钮技术内容显示界面::show_loading_text() {
    // Unless the area already shows this very picture (its sharp form being made after a drag).
    if (!loader_.waiting() || shown_path_ == asked_path_) return;
    shown_path_.clear();
    decoded_.reset();
    show_text(kLoadingText);
}

void 按钮技术内容显示界面::show_result(PictureResult result) {
    // The answer is always to the latest request: named with the place it was asked for at.
    name_in_label(result.path, asked_count_, asked_index_);
    switch (result.kind) {
        case PictureResult::kShown:
            tk::put_photo(tk_, image, result.pixels.rgba.data(), result.pixels.width, result.pixels.height);
            clear_picture_area();
            tk_.call({pic_text, "image", "create", "insert", "-image", image});
            shown_path_ = result.path;
            decoded_ = std::move(result.decoded);
            shown_width_ = result.pixels.width;
            shown_height_ = result.pixels.height;
            shown_sharp_ = true;
            prefetch_next();
            break;
        case PictureResult::kRefused:
            // A real picture, too costly to decode here: the reason in its place; a double click
            // still hands it to its own application.
            show_text(result.message);
            shown_path_ = result.path;
            decoded_.reset();
            break;
        case PictureResult::kUnshowable:
            // Not a picture that can be shown: why, in its place; a double click opens nothing.
            show_text(result.message);
            shown_path_.clear();
            decoded_.reset();
            break;
        case PictureResult::kEmpty:
            // A picture too thin to keep a pixel each way at this size leaves the area empty.
            clear_picture_area();
            shown_path_.clear();
            decoded_.reset();
            break;
    }
}

void 按钮技术内容显示界面::prefetch_next() {
    // While the reader looks at this picture, the next one in the list is decoded and scaled for
    // the area in the background, so that "下一张" finds it ready. What is made there is kept by
    // the file's size and modification time: a file changed since is decoded again.
    const auto& list = pic_path_list;
    if (list.size() < 2) return;
    const std::size_t next = (static_cast<std::size_t>(std::max(asked_index_, 0)) + 1) % list.size();
    if (list[next] == shown_path_) return;
    loader_.prefetch(list[next], pic_width, pic_height);
}

void 按钮技术内容显示界面::pic_last() {
    pic_index = std::max(pic_index - 1, 0);
    if (pic_path_list.empty()) return;
    show_current(false);
}

void 按钮技术内容显示界面::pic_next() {
    const auto& list = pic_path_list;
    pic_index += 1;
    if (pic_index > static_cast<int>(list.size()) - 1) pic_index = 0;
    if (list.empty()) return;
    show_current(false);
}

void 按钮技术内容显示界面::pic_resize(int width, int height) {
    pic_width = width;
    pic_height = height;
    show_current(true);
}

void 按钮技术内容显示界面::frame_resize(int width) {
    try {
        tk_.call({frameTask, "sash", "place", 0, width / 2, 1});
    } catch (const tk::Error&) {
        // The panes are not laid out yet.
    }
}

void 按钮技术内容显示界面::open_picture_event() {
    const auto& list = pic_path_list;
    if (list.empty()) return;
    if (pic_index > static_cast<int>(list.size()) - 1) pic_index = 0;
    const std::string& path = list[static_cast<std::size_t>(pic_index)];
    const std::filesystem::path file = platform::to_path(path);
    // Only a real picture is handed on (one the area shows, or refused for its size): a program
    // lying in a picture folder is never started.
    if (!platform::is_regular_file(file) || shown_path_ != path) return;
    svc_.documents.open_quietly(file);
}

void 按钮技术内容显示界面::print_page() {
    // The entry the window is at, whether its picture is shown, still being decoded or refused: the
    // page says why when it cannot hold it. Without a list, the default picture when one is shown.
    std::optional<core::print::PagePicture> picture;
    if (!pic_path_list.empty()) {
        if (pic_index < 0 || pic_index > static_cast<int>(pic_path_list.size()) - 1) pic_index = 0;
        picture = core::print::picture_for_page(platform::to_path(pic_path_list[static_cast<std::size_t>(pic_index)]));
    } else if (!shown_path_.empty()) {
        picture = core::print::picture_for_page(platform::to_path(shown_path_));
    }
    const std::string html = core::print::page_html(title_, text_, picture);

    std::string reason;
    const std::optional<std::filesystem::path> folder = svc_.print_folder(reason);
    if (!folder) {
        svc_.dialogs.error("打印失败", "无法写入打印页：\n" + reason);
        return;
    }
    const std::filesystem::path file = *folder / platform::to_path(core::print::page_file_name(svc_.next_page_number()));
    if (auto failure = platform::write_file_atomic(file, html)) {
        svc_.dialogs.error("打印失败", "无法写入打印页：\n" + platform::to_utf8(file) + "\n\n原因：" + *failure);
        return;
    }
    svc_.documents.open_file(file, "打印页");
}

void 按钮技术内容显示界面::关闭_技术显示() {
    tk_.call({"wm", "iconify", master});
    const std::string guidance = svc_.nav.guidance_path();
    if (!guidance.empty()) tk_.call({"wm", "deiconify", guidance});
}

void 按钮技术内容显示界面::show_matches(const std::string& query) {
    // The text as the toolkit holds it, so that its count of characters is the one used.
    const std::vector<TextSpan> spans = match_spans(tk_.call({技术内容, "get", "1.0", "end-1c"}), query);
    tk_.call({技术内容, "tag", "configure", "match", "-background", "#ffd54f"});
    for (const TextSpan& span : spans) {
        std::string from = std::to_string(span.line) + "." + std::to_string(span.column);
        tk_.call({技术内容, "tag", "add", "match", from, from + " + " + std::to_string(span.count) + " chars"});
    }
    if (spans.empty()) return;
    const std::string first = std::to_string(spans[0].line) + "." + std::to_string(spans[0].column);
    tk_.call({技术内容, "mark", "set", "insert", first});
    tk_.call({技术内容, "see", first});
}

}  // namespace ui
