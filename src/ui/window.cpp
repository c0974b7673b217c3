#include "ui/window.hpp"

#include "tk/widgets.hpp"

namespace ui {

WindowBase::WindowBase(Services& services, std::string master_, bool with_frame)
    : master(std::move(master_)), svc_(services), tk_(services.tk) {
    if (with_frame) {
        tk_.call({"ttk::frame", tk::child_path(master, "ui")});
        tk_.call({"pack", tk::child_path(master, "ui")});
    }
}

const tk::Command& WindowBase::command(tk::Callback fn) {
    commands_.push_back(tk_.command(std::move(fn)));
    return commands_.back();
}

void WindowBase::on_close(std::function<void()> fn) {
    close_cmd_ = tk_.command([fn = std::move(fn)](const tk::Args&) { fn(); });
}

std::string centred_geometry(int width, int height, int screen_width, int screen_height) {
    // Integer division truncates toward zero, as the placement rule asks (−30.5 gives −30).
    int x = (screen_width - width) / 2;
    int y = (screen_height - height) / 2;
    return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y);
}

bool Services::tell_if_failed(const std::optional<std::string>& failure) {
    if (!failure) return true;
    dialogs.error("保存失败", *failure);
    return false;
}

bool Services::save_store() { return tell_if_failed(data.save_store()); }

}  // namespace ui
