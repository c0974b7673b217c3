#include "platform/dialogs.hpp"

#include "tk/tk.hpp"

namespace platform {

TkDialogs::TkDialogs(tk::Interp& interp, std::function<std::string()> parent)
    : interp_(interp), parent_(std::move(parent)) {}

std::string TkDialogs::message_box(const std::string& icon, const std::string& type, const std::string& title,
                                   const std::string& message, const std::string& detail) {
    tk::Words words{"tk_messageBox", "-icon", icon, "-type", type, "-title", title, "-message", message};
    if (!detail.empty()) {
        words.emplace_back("-detail");
        words.emplace_back(detail);
    }
    std::string parent = parent_ ? parent_() : std::string();
    if (!parent.empty()) {
        words.emplace_back("-parent");
        words.emplace_back(parent);
    }
    return interp_.call(words);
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
    std::string parent = parent_ ? parent_() : std::string();
    if (!parent.empty()) {
        words.emplace_back("-parent");
        words.emplace_back(parent);
    }
    return interp_.call(words);
}

}  // namespace platform
