// Recording stand-ins for the seams: dialogs, the clock and shell open.
#pragma once

#include "platform/clock.hpp"
#include "tk/platform/dialogs.hpp"
#include "platform/shell_open.hpp"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct DialogCall {
    std::string kind;  // "info", "warning", "error", "ask", "ask3" (yes/no/cancel), "choose", "save"
    std::string title;
    std::string message;
    std::string detail;
    bool default_no = false;  // "ask": the question starts on 否
};

class FakeDialogs final : public platform::Dialogs {
public:
    void info(const std::string& title, const std::string& message) override { tell({"info", title, message, ""}); }
    void warning(const std::string& title, const std::string& message) override { tell({"warning", title, message, ""}); }
    void error(const std::string& title, const std::string& message) override { tell({"error", title, message, ""}); }
    using platform::Dialogs::ask_yes_no;
    bool ask_yes_no(const std::string& title, const std::string& message, const std::string& detail,
                    platform::Preset preset) override {
        calls.push_back({"ask", title, message, detail, preset == platform::Preset::No});
        if (while_asking) while_asking();
        bool answer = answers.empty() ? false : answers.front();
        if (!answers.empty()) answers.pop_front();
        return answer;
    }
    // Recorded as "ask3"; the answers come from `choices`, Cancel (the box's default) when none is left.
    Answer ask_yes_no_cancel(const std::string& title, const std::string& message, const std::string& detail) override {
        calls.push_back({"ask3", title, message, detail});
        if (while_asking) while_asking();
        Answer answer = choices.empty() ? Answer::Cancel : choices.front();
        if (!choices.empty()) choices.pop_front();
        return answer;
    }
    std::string choose_directory(const std::string& initial) override {
        calls.push_back({"choose", "", initial, ""});
        if (while_choosing) while_choosing();
        std::string folder = folders.empty() ? std::string() : folders.front();
        if (!folders.empty()) folders.pop_front();
        return folder;
    }
    // Recorded as "save" with the initial folder as its message and the initial name as its detail;
    // the answer comes from `save_files`, a cancel when none is left.
    std::string choose_save_file(const std::string& title, const std::string& initial_folder,
                                 const std::string& initial_name) override {
        calls.push_back({"save", title, initial_folder, initial_name});
        std::string file = save_files.empty() ? std::string() : save_files.front();
        if (!save_files.empty()) save_files.pop_front();
        return file;
    }

    std::vector<DialogCall> calls;
    std::deque<bool> answers;
    std::deque<Answer> choices;
    std::deque<std::string> folders;
    std::deque<std::string> save_files;
    // What the user does while the question or the chooser is open (the event loop runs meanwhile),
    // and what the user sees around a message while it shows.
    std::function<void()> while_asking, while_choosing, while_telling;

private:
    void tell(DialogCall call) {
        calls.push_back(std::move(call));
        if (while_telling) while_telling();
    }
};

class FakeClock final : public platform::Clock {
public:
    explicit FakeClock(store::Date d = {2026, 12, 15}) : date(d) {}
    store::Date today() const override { return date; }
    platform::LocalTime now() const override { return {date, hour, minute, second}; }
    store::Date date;
    int hour = 9, minute = 5, second = 7;
};

class FakeOpener final : public platform::ShellOpener {
public:
    std::optional<std::string> open(const std::filesystem::path& file) override {
        opened.push_back(file);
        if (auto it = fails_at_start.find(file); it != fails_at_start.end()) return it->second;
        if (failure) return failure;
        if (auto it = fails_later.find(file); it != fails_later.end()) waiting_.push_back({file, it->second});
        return std::nullopt;
    }
    bool pending() const override { return !waiting_.empty(); }
    std::vector<platform::OpenFailure> poll() override { return std::exchange(waiting_, {}); }
    bool shows(const std::filesystem::path& file) override { return !not_shown.count(file.extension().string()); }

    std::vector<std::filesystem::path> opened;
    std::set<std::string> not_shown;  // extensions the desktop would hand to a browser
    std::optional<std::string> failure;  // every launch fails at once with this reason
    // By file: launches that fail at once, and launches that start and report the failure through
    // poll() (xdg-open finding no application).
    std::map<std::filesystem::path, std::string> fails_at_start, fails_later;

private:
    std::vector<platform::OpenFailure> waiting_;
};

}  // namespace testing_support
