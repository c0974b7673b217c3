#include "ui/tooltip.hpp"

#include "tk/widgets.hpp"
#include "ui/scale.hpp"

namespace ui {

Tooltip::Tooltip(tk::Interp& tk, std::string widget, std::function<std::string()> text, int delay_ms, double scale)
    : tk_(tk), widget_(std::move(widget)), text_(std::move(text)), delay_ms_(delay_ms), scale_(scale) {
    window_ = tk::child_path(widget_, "tooltip");
    label_ = tk::child_path(window_, "text");
    commands_.push_back(tk_.command([this](const tk::Args&) { schedule(); }));
    tk_.bind(widget_, "<Enter>", commands_.back());
    commands_.push_back(tk_.command([this](const tk::Args&) { hide(); }));
    tk_.bind(widget_, "<Leave>", commands_.back());
    tk_.bind(widget_, "<ButtonPress>", commands_.back());
}

Tooltip::~Tooltip() {
    if (timer_) tk_.cancel(timer_);
    // Once the program has ended its windows went with the application, and nothing is left to undo.
    if (!tk_.has_main_window()) return;
    try {
        // The widget's own bindings would call the commands going with this object.
        if (tk::window_exists(tk_, widget_)) {
            for (const char* event : {"<Enter>", "<Leave>", "<ButtonPress>"}) tk_.call({"bind", widget_, event, ""});
            if (tk::window_exists(tk_, window_)) tk_.call({"destroy", window_});
        }
    } catch (const tk::Error&) {
        // A destructor throws nothing: the widgets are gone, which is all this would do.
    }
}

void Tooltip::schedule() {
    if (timer_) tk_.cancel(timer_);
    timer_ = tk_.after(delay_ms_, [this] {
        timer_ = nullptr;
        show();
    });
}

void Tooltip::show() {
    if (timer_) {
        tk_.cancel(timer_);
        timer_ = nullptr;
    }
    if (!tk::window_exists(tk_, widget_)) return;
    if (!tk::window_exists(tk_, window_)) {
        tk_.call({"toplevel", window_, "-background", "black", "-borderwidth", 0});
        // No title bar or frame from the window manager: the tooltip is drawn only by itself.
        tk_.call({"wm", "overrideredirect", window_, 1});
        tk_.call({"wm", "withdraw", window_});
        tk_.call({"label", label_, "-background", "lightyellow", "-foreground", "black", "-justify", "left",
                  "-padx", scaled(6, scale_), "-pady", scaled(3, scale_), "-font",
                  std::vector<std::string>{"微软雅黑", "12"}});
        tk_.call({"pack", label_, "-padx", scaled(1, scale_), "-pady", scaled(1, scale_)});
    }
    // The text is computed now, from what the window shows at this moment.
    tk_.call({label_, "configure", "-text", text_()});
    int x = tk_.call_int({"winfo", "rootx", widget_});
    int y = tk_.call_int({"winfo", "rooty", widget_}) + tk_.call_int({"winfo", "height", widget_}) + scaled(2, scale_);
    std::string geometry = "+";
    geometry.append(std::to_string(x)).append("+").append(std::to_string(y));
    tk_.call({"wm", "geometry", window_, geometry});
    tk_.call({"wm", "deiconify", window_});
    tk_.call({"raise", window_});
}

void Tooltip::hide() {
    if (timer_) {
        tk_.cancel(timer_);
        timer_ = nullptr;
    }
    if (tk::window_exists(tk_, window_)) tk_.call({"wm", "withdraw", window_});
}

}  // namespace ui
