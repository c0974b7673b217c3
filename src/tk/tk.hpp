// Our thin binding over the Tcl/Tk 8.6 C API.
//
// Every call into Tcl is one command given as a list of words, each word its own Tcl_Obj, run
// through Tcl_EvalObjv: a text that came from a file or from the user is always a single word and
// is never parsed as script. This header is the only way the rest of the program reaches Tcl; only
// src/tk includes <tcl.h> and <tk.h>.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct Tcl_Obj;
struct Tcl_Interp;

namespace tk {

// A Tcl error, carrying the interpreter's message.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A counted reference to a Tcl value.
class Obj {
public:
    Obj() = default;
    explicit Obj(Tcl_Obj* adopt);  // takes a new reference
    Obj(const Obj& other);
    Obj(Obj&& other) noexcept;
    Obj& operator=(Obj other) noexcept;
    ~Obj();

    Tcl_Obj* get() const { return p_; }
    std::string str() const;

private:
    Tcl_Obj* p_ = nullptr;
};

// One word of a command. Texts are converted from UTF-8 once, here; a list becomes one Tcl list.
class Word {
public:
    Word(const char* text);
    Word(std::string_view text);
    Word(const std::string& text);
    Word(int number);
    Word(long number);
    Word(long long number);
    Word(double number);
    Word(const std::vector<std::string>& list);
    Word(const Obj& obj);
    // Raw bytes, as a Tcl byte array (picture data, for instance).
    static Word bytes(std::string_view data);

    const Obj& obj() const { return obj_; }

private:
    Obj obj_;
};

using Words = std::vector<Word>;
using Args = std::vector<std::string>;
using Callback = std::function<void(const Args&)>;

class Interp;

// A Tcl command that runs a C++ callable; the command is deleted with this object.
class Command {
public:
    Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    Command(Command&& other) noexcept;
    Command& operator=(Command&& other) noexcept;
    ~Command();

    const std::string& name() const { return name_; }

private:
    friend class Interp;
    Command(Interp* interp, std::string name) : interp_(interp), name_(std::move(name)) {}
    Interp* interp_ = nullptr;
    std::string name_;
};

class Interp {
public:
    // Must run once per process before the first interpreter; argv0 helps Tcl find its library.
    static void init_library(const char* argv0);
    // Script libraries to use instead of the ones Tcl and Tk would look for (UTF-8 paths; empty
    // keeps their own search). Takes effect for interpreters created afterwards.
    static void set_script_libraries(const std::string& tcl_library, const std::string& tk_library);
    // The name the toolkit gives the application (`tk appname`, and the class of its root window);
    // empty keeps the toolkit's own choice, taken from the program's file name. Takes effect for
    // interpreters created afterwards.
    static void set_application_name(const std::string& name);
    // Sets the encoding Tcl uses for file names, the environment and other system texts, for the
    // whole process ("utf-8" on a desktop whose file names are UTF-8 whatever the locale says).
    static void set_system_encoding(const std::string& encoding);

    // Creates an interpreter with Tk loaded. Throws Error when there is no display.
    Interp();
    ~Interp();
    Interp(const Interp&) = delete;
    Interp& operator=(const Interp&) = delete;

    // Runs one command. Returns its result as text; throws Error on a Tcl error.
    std::string call(const Words& words);
    Obj call_obj(const Words& words);
    // The result of a command, read as a Tcl list of texts.
    std::vector<std::string> call_list(const Words& words);
    int call_int(const Words& words);

    std::vector<std::string> split_list(const Obj& list);

    // Registers a C++ callable as a Tcl command with a fresh name. Exceptions thrown by the callable
    // become Tcl errors and reach the background-error handler when raised from an event.
    Command command(Callback fn);
    // The same under a fixed name of the program's own (a command other programs may call by name).
    Command command(const std::string& name, Callback fn);

    // Binds an event of a widget (or a binding tag) to a command. Each of `fields` is a Tk percent
    // field such as "%w" or "%W"; the callable receives their substituted values in order.
    void bind(std::string_view tag, std::string_view event, const Command& cmd,
              const std::vector<std::string>& fields = {});

    std::string get_var(std::string_view name);
    void set_var(std::string_view name, std::string_view value);
    // A fresh global variable name for a widget's text variable.
    std::string new_var_name(std::string_view hint = "v");

    // Runs `fn` once after `ms` milliseconds on the event loop; the result cancels it.
    using TimerId = const void*;
    TimerId after(int ms, std::function<void()> fn);
    void cancel(TimerId id);

    // Processes pending events and idle work ("update").
    void update();
    // Waits for the next event and handles it: one pass of the main loop.
    void do_one_event();
    // Runs the event loop until no Tk window is left.
    void main_loop();
    bool has_main_window() const;
    // The longest request, in bytes, the display's X server takes; 0 where there is no X server
    // (Windows, macOS) or no main window.
    std::size_t max_request_bytes() const;
    // The 32-bit values of a property of the X screen's root window (such as the window manager's
    // "_NET_WORKAREA"); none where there is no X server, no main window or no such property.
    std::vector<long> root_window_property(const std::string& name) const;

    // Receives the message of an error raised by an event handler.
    void set_background_error_handler(std::function<void(const std::string&)> handler);

    Tcl_Interp* raw() const { return interp_; }

private:
    friend class Command;
    friend struct CommandTrampoline;
    friend struct TimerTrampoline;
    friend struct WakeupTrampoline;
    void delete_command(const std::string& name);
    // Runs a timer's or a wakeup's callable, unless the application's windows are gone; what it
    // throws becomes a background error.
    void run_event_callback(const std::function<void()>& fn);
    void report_background_error(const std::string& message);

    Tcl_Interp* interp_ = nullptr;
    std::uint64_t next_id_ = 0;
    std::function<void(const std::string&)> background_error_;
    Command bgerror_cmd_;
    std::unordered_map<void*, void*> timers_;  // pending `after` callbacks and their Tcl tokens
};

struct WakeupState;

// Lets other threads hand work to the event loop without it polling. Made on the thread that runs
// the event loop; a post, from any thread, queues an event in that thread's event queue and wakes
// its loop at once, and the event runs `fn` there (posts made before it has started are answered
// by that one run). What `fn` throws becomes a background error. Once the Wakeup is gone, or the
// application's windows are, queued events do nothing. Must not outlive its interpreter.
class Wakeup {
public:
    Wakeup(Interp& interp, std::function<void()> fn);
    ~Wakeup();  // on the event loop's thread
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    // What other threads keep: copyable, and posting through it once the Wakeup is gone does nothing.
    class Poster {
    public:
        Poster() = default;
        void post() const;

    private:
        friend class Wakeup;
        explicit Poster(std::shared_ptr<WakeupState> state) : state_(std::move(state)) {}
        std::shared_ptr<WakeupState> state_;
    };
    Poster poster() const;
    void post() const;

private:
    std::shared_ptr<WakeupState> state_;
};

// Fills a photo image (made with "image create photo") with RGBA pixels, replacing its content
// and size. Throws Error when there is no such photo image.
void put_photo(Interp& interp, const std::string& image_name, const std::uint8_t* rgba, int width, int height);

// Joins a child name onto a widget path ("." + "a" gives ".a", ".w" + "a" gives ".w.a").
std::string child_path(std::string_view parent, std::string_view name);

// Text conversions between our UTF-8 and Tcl's internal form (NUL and characters above U+FFFF).
std::string from_tcl(const char* bytes, int length);
std::string to_tcl_bytes(std::string_view utf8);

}  // namespace tk
