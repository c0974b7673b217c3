#include "tk/platform/dialogs.hpp"

#include "core/messages.hpp"
#include "tk/platform/display.hpp"
#include "tk/tk.hpp"

#include <algorithm>

#include <string>
#include <vector>

namespace platform {

namespace {

// The toolkit's dialogs speak Chinese whatever the locale: Tk ships a Chinese message catalogue,
// chosen here. Its yes/no buttons read 确定/取消, which do not answer a question: they become 是/否.
void use_chinese_catalogue(tk::Interp& interp) {
    interp.call({"package", "require", "msgcat"});
    interp.call({"::msgcat::mclocale", "zh_cn"});
    const char* const own[][2] = {{"&Yes", "&是"}, {"&No", "&否"}, {"Choose Directory", "选择目录"}};
    for (const auto& [english, chinese] : own) {
        // Tk looks its texts up in its own namespace.
        interp.call({"namespace", "inscope", "::tk", "::msgcat::mcset", "zh_cn", english, chinese});
    }
}

// The windows the program keeps above the others, by name, in the interpreter itself.
constexpr const char* kKeptOnTop = "::tesmir_kept_on_top";

std::vector<std::string> kept_on_top(tk::Interp& interp) {
    if (interp.call({"info", "exists", kKeptOnTop}) != "1") return {};
    std::vector<std::string> windows;
    for (auto& window : interp.call_list({"set", kKeptOnTop})) {
        if (interp.call({"winfo", "exists", window}) == "1") windows.push_back(std::move(window));
    }
    interp.call({"set", kKeptOnTop, windows});
    return windows;
}

// Windows kept above all others hide a dialog opened under them, and a modal dialog nobody can see
// leaves the program looking hung: while a dialog is open, no window of the program is kept on
// top, and those windows go beneath the others (a window manager stacks a dialog just above the
// window it belongs to). The window manager reports a window's state in its own time, so the
// windows are known from the program's own list, never from what the toolkit reports back.
class TopmostLowered {
public:
    explicit TopmostLowered(tk::Interp& interp) : interp_(interp), windows_(kept_on_top(interp)) {
        for (const auto& window : windows_) {
            interp_.call({"wm", "attributes", window, "-topmost", 0});
            interp_.call({"lower", window});
        }
    }
    ~TopmostLowered() {
        for (const auto& window : windows_) {
            try {
                if (interp_.call({"winfo", "exists", window}) == "1") {
                    interp_.call({"wm", "attributes", window, "-topmost", 1});
                }
            } catch (const tk::Error&) {
                // Going away with the dialog's owner: nothing to give back.
            }
        }
    }
    TopmostLowered(const TopmostLowered&) = delete;
    TopmostLowered& operator=(const TopmostLowered&) = delete;

private:
    tk::Interp& interp_;
    std::vector<std::string> windows_;
};

}  // namespace

void keep_on_top(tk::Interp& interp, const std::string& window) {
    interp.call({"wm", "attributes", window, "-topmost", 1});
    interp.call({"lappend", kKeptOnTop, window});
}

namespace {

// Runs a dialog command over the parent window; an empty result when that window went away.
std::string run_modal(tk::Interp& interp, const std::function<std::string()>& parent_of, tk::Words words) {
    std::string parent = parent_of ? parent_of() : std::string();
    if (!parent.empty()) {
        words.emplace_back("-parent");
        words.emplace_back(parent);
    }
    TopmostLowered lowered(interp);
    try {
        return interp.call(words);
    } catch (const tk::Error&) {
        // The window it belongs to was closed while it was open, taking the dialog with it (the
        // folder chooser then fails on its own vanished window): that is a dialog cancelled.
        if (!parent.empty() && interp.call({"winfo", "exists", parent}) != "1") return {};
        throw;
    }
}

}  // namespace

TkDialogs::TkDialogs(tk::Interp& interp, std::function<std::string()> parent)
    : interp_(interp), parent_(std::move(parent)) {
    use_chinese_catalogue(interp_);
}

namespace {

// What a message box has room for on the screen it shows on, from the toolkit's own measures: the
// fonts its message (TkCaptionFont) and its detail (TkDefaultFont) are drawn in, the width it wraps
// them at (three inches) and its paddings (2 and 3 millimetres), and the window manager's title bar
// and borders, which grow with the display's scale as the fonts do.
core::BoxRoom box_room(tk::Interp& interp) {
    core::BoxRoom room;
    const std::optional<ScreenArea> area = work_area(interp);
    room.screen_width = area ? area->width : interp.call_int({"winfo", "screenwidth", "."});
    room.screen_height = area ? area->height : interp.call_int({"winfo", "screenheight", "."});
    const double scale = std::max(1.0, display_dpi(interp) / 96.0);
    auto px = [scale](int size) { return static_cast<int>(size * scale + 0.5); };
    auto line = [&](const char* font) { return interp.call_int({"font", "metrics", font, "-linespace"}); };
    auto column = [&](const char* font) {
        // Half a Chinese character, or the mean width of the letters, digits and signs of a path
        // where those are wider.
        const std::string latin = "abcdefghijklmnopqrstuvwxyz_ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789./";
        const int mean = (interp.call_int({"font", "measure", font, latin}) + static_cast<int>(latin.size()) - 1) /
                         static_cast<int>(latin.size());
        return std::max((interp.call_int({"font", "measure", font, "国"}) + 1) / 2, mean);
    };
    room.message_line = line("TkCaptionFont");
    room.detail_line = line("TkDefaultFont");
    room.message_column = column("TkCaptionFont");
    room.detail_column = column("TkDefaultFont");
    room.wrap = interp.call_int({"winfo", "pixels", ".", "3i"});
    const int pad = interp.call_int({"winfo", "pixels", ".", "2m"});
    const int button_pad = interp.call_int({"winfo", "pixels", ".", "3m"});
    // Title bar and borders, the paddings around the message and the detail, the buttons' row
    // (a line of text in a button, with the button's own padding and the row's), and a margin.
    room.frame_height = 2 * room.detail_line + px(16) + 3 * pad + (room.detail_line + px(16) + 2 * pad) + px(24);
    // Borders, the icon and the paddings beside it, the room of the buttons' side paddings.
    room.frame_width = px(16) + px(32) + 4 * pad + 2 * button_pad;
    return room;
}

}  // namespace

std::string TkDialogs::message_box(const std::string& icon, const std::string& type, const std::string& title,
                                   const std::string& message, const std::string& detail,
                                   const std::string& default_button) {
    // Whatever a message was built from, its box fits on the screen it shows on, buttons and all.
    const core::BoxTexts texts = core::fit_box(message, detail, box_room(interp_));
    tk::Words words{"tk_messageBox", "-icon", icon, "-type", type, "-title", title, "-message", texts.message};
    if (!detail.empty()) {
        words.emplace_back("-detail");
        words.emplace_back(texts.detail);
    }
    if (!default_button.empty()) {
        words.emplace_back("-default");
        words.emplace_back(default_button);
    }
    return run_dialog(std::move(words));
}

std::string TkDialogs::run_dialog(tk::Words words) {
    struct Open {
        int& depth;
        explicit Open(int& d) : depth(d) { ++depth; }
        ~Open() { --depth; }
    };
    std::string answer;
    {
        Open open(open_);
        answer = run_modal(interp_, parent_, std::move(words));
    }
    // What was said while this dialog was open follows it, in order, once it is closed.
    while (open_ == 0 && !waiting_.empty()) {
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        message_box(next.icon, "ok", next.title, next.message, "");
    }
    return answer;
}

void TkDialogs::tell(const std::string& icon, const std::string& title, const std::string& message) {
    // The toolkit gives every message box of a window the same name: one opened while another is
    // open (a timer's warning during a confirmation) would destroy the first, unread. It waits.
    if (open_ > 0) {
        waiting_.push_back({icon, title, message});
        return;
    }
    message_box(icon, "ok", title, message, "");
}

void TkDialogs::info(const std::string& title, const std::string& message) { tell("info", title, message); }

void TkDialogs::warning(const std::string& title, const std::string& message) { tell("warning", title, message); }

void TkDialogs::error(const std::string& title, const std::string& message) { tell("error", title, message); }

bool TkDialogs::ask_yes_no(const std::string& title, const std::string& message, const std::string& detail,
                           Preset preset) {
    return message_box("question", "yesno", title, message, detail, preset == Preset::No ? "no" : "yes") == "yes";
}

Dialogs::Answer TkDialogs::ask_yes_no_cancel(const std::string& title, const std::string& message,
                                              const std::string& detail) {
    // An empty answer (the window it belongs to went away) is a cancel, as closing the box is.
    const std::string answer = message_box("warning", "yesnocancel", title, message, detail, "cancel");
    if (answer == "yes") return Answer::Yes;
    if (answer == "no") return Answer::No;
    return Answer::Cancel;
}

std::string TkDialogs::choose_directory(const std::string& initial_folder) {
    tk::Words words{"tk_chooseDirectory"};
    if (!initial_folder.empty()) {
        words.emplace_back("-initialdir");
        words.emplace_back(initial_folder);
    }
    return choose_path(std::move(words));
}

std::string TkDialogs::choose_save_file(const std::string& title, const std::string& initial_folder,
                                        const std::string& initial_name) {
    tk::Words words{"tk_getSaveFile", "-title", title, "-initialfile", initial_name};
    if (!initial_folder.empty()) {
        words.emplace_back("-initialdir");
        words.emplace_back(initial_folder);
    }
    return choose_path(std::move(words));
}

std::string TkDialogs::choose_path(tk::Words words) {
    std::string chosen = run_dialog(std::move(words));
    if (chosen.empty()) return chosen;
    // The system's own form ("C:\数据" on Windows, where the toolkit answers "C:/数据"): every
    // message names the folder and the files in it with the same separators.
    try {
        return interp_.call({"file", "nativename", chosen});
    } catch (const tk::Error&) {
        return chosen;
    }
}

}  // namespace platform
