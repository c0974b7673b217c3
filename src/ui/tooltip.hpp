// A tooltip: a small borderless window near a widget, shown while the pointer rests on it.
#pragma once

#include "tk/tk.hpp"

#include <functional>
#include <string>
#include <vector>

namespace ui {

class Tooltip {
public:
    // Shows the text `text` gives at that moment once the pointer has rested on `widget` for
    // `delay_ms`; leaving the widget or pressing a mouse button hides it. `scale`: the display's
    // scale of pixel sizes (the padding and the offset below the widget). The tooltip must not
    // outlive the interpreter.
    Tooltip(tk::Interp& tk, std::string widget, std::function<std::string()> text, int delay_ms = 500,
            double scale = 1.0);
    ~Tooltip();
    Tooltip(const Tooltip&) = delete;
    Tooltip& operator=(const Tooltip&) = delete;

    void show();
    void hide();

    // The tooltip's window (a child of the widget, made at the first show) and its label.
    const std::string& window() const { return window_; }
    const std::string& label() const { return label_; }
    bool pending() const { return timer_ != nullptr; }

private:
    void schedule();
    tk::Interp& tk_;
    std::string widget_, window_, label_;
    std::function<std::string()> text_;
    int delay_ms_;
    double scale_;
    tk::Interp::TimerId timer_ = nullptr;
    std::vector<tk::Command> commands_;
};

}  // namespace ui
