// Message boxes and the folder and file choosers, behind a seam: the program uses the toolkit's own dialogs,
// tests use a recording fake.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tk {
class Interp;
class Word;
}

namespace platform {

// The button a question starts on, the one Return presses: 否 for a question whose 是 deletes or
// replaces the user's data, so that a key pressed in haste changes nothing.
enum class Preset { Yes, No };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void info(const std::string& title, const std::string& message) = 0;
    virtual void warning(const std::string& title, const std::string& message) = 0;
    virtual void error(const std::string& title, const std::string& message) = 0;
    // A yes/no question; true for yes.
    virtual bool ask_yes_no(const std::string& title, const std::string& message, const std::string& detail,
                            Preset preset) = 0;
    bool ask_yes_no(const std::string& title, const std::string& message, const std::string& detail) {
        return ask_yes_no(title, message, detail, Preset::Yes);
    }
    // A question with a way back: 是, 否 or 取消. Cancel is the default button, and closing the box
    // (or the window it belongs to) answers it too.
    enum class Answer { Yes, No, Cancel };
    virtual Answer ask_yes_no_cancel(const std::string& title, const std::string& message,
                                     const std::string& detail) = 0;
    // The chosen folder, or an empty text when the user cancels (closing the window the chooser
    // belongs to cancels it too); an empty initial folder leaves the chooser's own default.
    virtual std::string choose_directory(const std::string& initial_folder) = 0;
    // The file to save to, or an empty text when the user cancels; the chooser opens in
    // `initial_folder` with `initial_name` typed and asks before a file is replaced.
    virtual std::string choose_save_file(const std::string& title, const std::string& initial_folder,
                                         const std::string& initial_name) = 0;
};

// Keeps a window above all others, as the toolkit's "-topmost" does, except while one of the
// dialogs below is open: then the dialog comes first.
void keep_on_top(tk::Interp& interp, const std::string& window);

// The toolkit's tk_messageBox and tk_chooseDirectory, called by name with each value its own word.
class TkDialogs final : public Dialogs {
public:
    // `parent` gives the window the dialogs belong to at the moment they open.
    TkDialogs(tk::Interp& interp, std::function<std::string()> parent);

    void info(const std::string& title, const std::string& message) override;
    void warning(const std::string& title, const std::string& message) override;
    void error(const std::string& title, const std::string& message) override;
    using Dialogs::ask_yes_no;
    bool ask_yes_no(const std::string& title, const std::string& message, const std::string& detail,
                    Preset preset) override;
    Answer ask_yes_no_cancel(const std::string& title, const std::string& message, const std::string& detail) override;
    std::string choose_directory(const std::string& initial_folder) override;
    std::string choose_save_file(const std::string& title, const std::string& initial_folder,
                                 const std::string& initial_name) override;

private:
    struct Waiting {
        std::string icon, title, message;
    };
    void tell(const std::string& icon, const std::string& title, const std::string& message);
    std::string run_dialog(std::vector<tk::Word> words);
    // A chooser's answer in the system's own form, or "" when cancelled.
    std::string choose_path(std::vector<tk::Word> words);
    std::string message_box(const std::string& icon, const std::string& type, const std::string& title,
                            const std::string& message, const std::string& detail,
                            const std::string& default_button = {});
    tk::Interp& interp_;
    std::function<std::string()> parent_;
    int open_ = 0;                  // dialogs open now, one inside another's event loop
    std::deque<Waiting> waiting_;  // messages told while one was open
};

}  // namespace platform
