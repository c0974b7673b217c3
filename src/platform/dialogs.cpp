#include "platform/dialogs.hpp"

#include "tk/tk.hpp"

namespace platform {

namespace {

// Runs a dialog command over the parent window; an empty result when that window went away.
std::string run_modal(tk::Interp& interp, const std::function<std::string()>& parent_of, tk::Words words) {
    std::string parent = parent_of ? parent_of() : std::string();
    if (!parent.empty()) {
        words.emplace_back("-parent");
        words.emplace_back(parent);
    }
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
    : interp_(interp), parent_(std::move(parent)) {}

std::string TkDialogs::message_box(const std::string& icon, const std::string& type, const std::string& title,
                                   const std::string& message, const std::string& detail) {
    tk::Words words{"tk_messageBox", "-icon", icon, "-type", type, "-title", title, "-message", message};
    if (!detail.empty()) {
        words.emplace_back("-detail");
        words.emplace_back(detail);
    }
    return run_modal(interp_, parent_, std::move(words));
}

void TkDialogs::info(const std::string& title, const std::string& message) {
    message_box("info", "ok", title, message, "");
}

void TkDialogs::warning(const std::string& title, const std::string& message) {
    message_box("warning", "ok", title, message, "");
}

void TkDialogs::error(const std::string& title, const std::string& message) {
    message_box("error", "ok", title, message, "");
}

bool TkDialogs::ask_yes_no(const std::string& title, const std::string& message, const std::string& detail) {
    return message_box("question", "yesno", title, message, detail) == "yes";
}

std::string TkDialogs::choose_directory(const std::string& initial_folder) {
    tk::Words words{"tk_chooseDirectory"};
    if (!initial_folder.empty()) {
        words.emplace_back("-initialdir");
        words.emplace_back(initial_folder);
    }
    return run_modal(interp_, parent_, std::move(words));
}

}  // namespace platform
