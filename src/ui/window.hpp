// The base of every window's interface: its toplevel, the commands it made, its close command, and
// what it may still touch after a dialog.
#pragma once

#include "tk/tk.hpp"
#include "tk/widgets.hpp"
#include "ui/services.hpp"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace ui {

// A dialog runs the event loop, in which the user may close the window and its object be let go.
// Taken before the dialog, this holds copies of what the handler needs after it; `open()` says
// whether the window is still there (and so its object: the object goes only with its window).
class AfterDialog {
public:
    AfterDialog(Services& services, std::string window) : services_(services), window_(std::move(window)) {}
    bool open() const { return tk::window_exists(services_.tk, window_); }
    Services& services() const { return services_; }
    const std::string& window() const { return window_; }

private:
    Services& services_;
    std::string window_;
};

class WindowBase {
public:
    virtual ~WindowBase();
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    // The toplevel the interface is built in.
    std::string master;

    // The command the toplevel's close button runs.
    const std::string& close_command() const { return close_cmd_.name(); }

protected:
    // `with_frame`: the interface's own themed frame is packed, empty, into the toplevel.
    WindowBase(Services& services, std::string master, bool with_frame = true);

    // A command kept for the window's life; its name is what a widget's -command takes. The
    // reference stays valid for the window's life too.
    const tk::Command& command(tk::Callback fn);
    // Keeps a command made by a helper (tk/widgets.hpp) for the window's life.
    void keep(tk::Command command) { commands_.push_back(std::move(command)); }
    // What the close button does.
    void on_close(std::function<void()> fn);
    // The window is never made smaller than `min_width` × `min_height` (96-DPI pixels), so that no
    // control is ever cut off or pushed out by shrinking it.
    void keep_whole(int min_width, int min_height);
    // The same, with the height the widgets `stacked` (laid out one above the other, the window's
    // whole height between them) ask for at their present fonts, known once the event being
    // handled is done, and `extra` 96-DPI pixels (borders between them). Called again whenever
    // the fonts change.
    void keep_whole(int min_width, std::vector<std::string> stacked, int extra = 0);
    // The same for a window laid out on one grid, `grid` (packed to fill the window): its rows that
    // stretch at their least height (their -minsize), the others at what their controls ask for, and
    // the grid's padding. Called again whenever a row's least height or the fonts change.
    void keep_grid_whole(int min_width, std::string grid);
    // Before a dialog: see AfterDialog.
    AfterDialog before_dialog() const { return AfterDialog(svc_, master); }

    Services& svc_;
    tk::Interp& tk_;

private:
    // A deque: the reference command() gives stays valid while the window makes more commands.
    std::deque<tk::Command> commands_;
    tk::Command close_cmd_;
    tk::Interp::TimerId minimum_timer_ = nullptr;
};

}  // namespace ui
