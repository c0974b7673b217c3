#include "tk/tk.hpp"

#include "store/utf8.hpp"

#include <tcl.h>
#include <tk.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

namespace tk {

// ---------------------------------------------------------------------------------------------
// Text conversion. Tcl stores NUL as the two bytes C0 80 and, having 16-bit characters in 8.6,
// may hand characters above U+FFFF back as two three-byte surrogate halves. Both are mended here,
// in one place each way. A lone surrogate (a store may hold one: "\ud800" is valid JSON) is held
// by the store as its three bytes ED A0 80; Tcl takes those as the same 16-bit unit and gives
// them back unchanged, so it passes through both ways and the store writes it back as it was.

std::string to_tcl_bytes(std::string_view utf8) {
    if (utf8.find('\0') == std::string_view::npos) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size() + 8);
    for (char c : utf8) {
        if (c == '\0') {
            out += "\xC0\x80";
        } else {
            out += c;
        }
    }
    return out;
}

std::string from_tcl(const char* bytes, int length) {
    if (bytes == nullptr || length <= 0) return {};
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    const auto n = static_cast<std::size_t>(length);
    bool plain = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (s[i] == 0xC0 || s[i] == 0xED) {
            plain = false;
            break;
        }
    }
    if (plain) return std::string(bytes, n);

    std::string out;
    out.reserve(n);
    const std::string_view text(bytes, n);
    for (std::size_t i = 0; i < n;) {
        // A character written back as UTF-8 (a lone surrogate as the store holds it); any other
        // byte as it is.
        const store::utf8::Decoded d = store::utf8::decode(text, i, store::utf8::Rules::Tcl);
        if (d.valid) {
            store::utf8::append(out, d.code_point);
        } else {
            out += text[i];
        }
        i += d.length;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

Obj::Obj(Tcl_Obj* adopt) : p_(adopt) {
    if (p_) Tcl_IncrRefCount(p_);
}
Obj::Obj(const Obj& other) : p_(other.p_) {
    if (p_) Tcl_IncrRefCount(p_);
}
Obj::Obj(Obj&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
Obj& Obj::operator=(Obj other) noexcept {
    std::swap(p_, other.p_);
    return *this;
}
Obj::~Obj() {
    if (p_) Tcl_DecrRefCount(p_);
}
std::string Obj::str() const {
    if (!p_) return {};
    int len = 0;
    const char* s = Tcl_GetStringFromObj(p_, &len);
    return from_tcl(s, len);
}

namespace {

Tcl_Obj* new_text(std::string_view text) {
    std::string bytes = to_tcl_bytes(text);
    return Tcl_NewStringObj(bytes.data(), static_cast<int>(bytes.size()));
}

// The call failed: its message, the interpreter's result, becomes an Error (and the result is
// cleared for the next call).
[[noreturn]] void throw_result(Tcl_Interp* interp) {
    int len = 0;
    const char* s = Tcl_GetStringFromObj(Tcl_GetObjResult(interp), &len);
    std::string message = from_tcl(s, len);
    Tcl_ResetResult(interp);
    throw Error(message);
}

// Runs a callable of ours for the toolkit, whose C frames nothing may be thrown through: what it
// throws comes back as the message, anything but a std::exception as a fixed one.
template <class F>
std::optional<std::string> run_caught(F&& fn) {
    try {
        fn();
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (...) {
        return std::string("unknown C++ exception");
    }
}

}  // namespace

Word::Word(const char* text) : obj_(new_text(text ? std::string_view(text) : std::string_view())) {}
Word::Word(std::string_view text) : obj_(new_text(text)) {}
Word::Word(const std::string& text) : obj_(new_text(text)) {}
Word::Word(int number) : obj_(Tcl_NewIntObj(number)) {}
Word::Word(long number) : obj_(Tcl_NewWideIntObj(number)) {}
Word::Word(long long number) : obj_(Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(number))) {}
Word::Word(double number) : obj_(Tcl_NewDoubleObj(number)) {}
Word::Word(const std::vector<std::string>& list) : obj_(Tcl_NewListObj(0, nullptr)) {
    for (const auto& item : list) {
        Tcl_ListObjAppendElement(nullptr, obj_.get(), new_text(item));
    }
}
Word::Word(const Obj& obj) : obj_(obj) {}
Word Word::bytes(std::string_view data) {
    return Word(Obj(Tcl_NewByteArrayObj(reinterpret_cast<const unsigned char*>(data.data()),
                                        static_cast<int>(data.size()))));
}

// ---------------------------------------------------------------------------------------------

Command::Command(Command&& other) noexcept
    : interp_(std::exchange(other.interp_, nullptr)), name_(std::move(other.name_)) {}
Command& Command::operator=(Command&& other) noexcept {
    if (this != &other) {
        if (interp_) interp_->delete_command(name_);
        interp_ = std::exchange(other.interp_, nullptr);
        name_ = std::move(other.name_);
    }
    return *this;
}
Command::~Command() {
    if (interp_) interp_->delete_command(name_);
}

struct CommandData {
    Interp* owner;
    std::shared_ptr<Callback> fn;
};

struct CommandTrampoline {
    static int call(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
        // Hold the callable while it runs: it may delete its own command (a window closing itself).
        std::shared_ptr<Callback> fn = static_cast<CommandData*>(cd)->fn;
        Args args;
        args.reserve(objc > 0 ? static_cast<std::size_t>(objc - 1) : 0);
        for (int i = 1; i < objc; ++i) {
            int len = 0;
            const char* s = Tcl_GetStringFromObj(objv[i], &len);
            args.push_back(from_tcl(s, len));
        }
        std::optional<std::string> failure = run_caught([&] { (*fn)(args); });
        if (!failure) return TCL_OK;
        Tcl_SetObjResult(interp, new_text(*failure));
        return TCL_ERROR;
    }
    static void destroy(ClientData cd) { delete static_cast<CommandData*>(cd); }
};

struct TimerData {
    std::function<void()> fn;
    Interp* owner;
};

struct TimerTrampoline {
    static void fire(ClientData cd) {
        std::unique_ptr<TimerData> d(static_cast<TimerData*>(cd));
        d->owner->timers_.erase(d.get());
        d->owner->run_event_callback(d->fn);
    }
};

// ---------------------------------------------------------------------------------------------

void Interp::init_library(const char* argv0) { Tcl_FindExecutable(argv0); }

namespace {
std::string g_tcl_library, g_tk_library, g_application_name;
}

void Interp::set_application_name(const std::string& name) { g_application_name = name; }

void Interp::set_system_encoding(const std::string& encoding) {
    if (Tcl_SetSystemEncoding(nullptr, encoding.c_str()) != TCL_OK) {
        throw Error("unknown encoding " + encoding);
    }
}

void Interp::set_script_libraries(const std::string& tcl_library, const std::string& tk_library) {
    g_tcl_library = tcl_library;
    g_tk_library = tk_library;
}

Interp::Interp() {
    interp_ = Tcl_CreateInterp();
    // Set before Tcl_Init and Tk_Init, these win over their search (and over TCL_LIBRARY).
    if (!g_tcl_library.empty()) Tcl_SetVar2Ex(interp_, "tcl_library", nullptr, Word(g_tcl_library).obj().get(), TCL_GLOBAL_ONLY);
    if (!g_tk_library.empty()) Tcl_SetVar2Ex(interp_, "tk_library", nullptr, Word(g_tk_library).obj().get(), TCL_GLOBAL_ONLY);
    // Tk_Init takes its options from argv: "-name" names the application and, capitalised, the
    // class of its root window.
    if (!g_application_name.empty()) {
        Tcl_SetVar2Ex(interp_, "argv", nullptr, Word(std::vector<std::string>{"-name", g_application_name}).obj().get(),
                      TCL_GLOBAL_ONLY);
    }
    if (Tcl_Init(interp_) != TCL_OK || Tk_Init(interp_) != TCL_OK) {
        struct Drop {  // the interpreter goes once its message is taken
            Tcl_Interp*& interp;
            ~Drop() {
                Tcl_DeleteInterp(interp);
                interp = nullptr;
            }
        } drop{interp_};
        throw_result(interp_);
    }
    bgerror_cmd_ = command([this](const Args& args) {
        report_background_error(args.empty() ? std::string() : args[0]);
    });
    call({"interp", "bgerror", "", bgerror_cmd_.name()});
}

Interp::~Interp() {
    if (!interp_) return;
    bgerror_cmd_ = Command();
    for (auto& [data, token] : timers_) {
        Tcl_DeleteTimerHandler(static_cast<Tcl_TimerToken>(token));
        delete static_cast<TimerData*>(data);
    }
    timers_.clear();
    if (has_main_window()) {
        try {
            call({"destroy", "."});
        } catch (const Error&) {
        }
    }
    Tcl_DeleteInterp(interp_);
    interp_ = nullptr;
}

Obj Interp::call_obj(const Words& words) {
    std::vector<Tcl_Obj*> objv;
    objv.reserve(words.size());
    for (const auto& w : words) objv.push_back(w.obj().get());
    if (Tcl_EvalObjv(interp_, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL) == TCL_ERROR) {
        throw_result(interp_);
    }
    Obj result(Tcl_GetObjResult(interp_));
    Tcl_ResetResult(interp_);
    return result;
}

std::string Interp::call(const Words& words) { return call_obj(words).str(); }

std::vector<std::string> Interp::split_list(const Obj& list) {
    int n = 0;
    Tcl_Obj** items = nullptr;
    if (Tcl_ListObjGetElements(interp_, list.get(), &n, &items) != TCL_OK) throw_result(interp_);
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        int len = 0;
        const char* s = Tcl_GetStringFromObj(items[i], &len);
        out.push_back(from_tcl(s, len));
    }
    return out;
}

std::vector<std::string> Interp::call_list(const Words& words) { return split_list(call_obj(words)); }

int Interp::call_int(const Words& words) {
    Obj result = call_obj(words);
    int value = 0;
    if (Tcl_GetIntFromObj(interp_, result.get(), &value) != TCL_OK) throw_result(interp_);
    return value;
}

Command Interp::command(Callback fn) { return command("::tesmir::cmd" + std::to_string(++next_id_), std::move(fn)); }

Command Interp::command(const std::string& name, Callback fn) {
    auto* data = new CommandData{this, std::make_shared<Callback>(std::move(fn))};
    Tcl_CreateObjCommand(interp_, name.c_str(), &CommandTrampoline::call, data, &CommandTrampoline::destroy);
    return Command(this, name);
}

void Interp::delete_command(const std::string& name) {
    if (interp_) Tcl_DeleteCommand(interp_, name.c_str());
}

void Interp::bind(std::string_view tag, std::string_view event, const Command& cmd,
                  const std::vector<std::string>& fields) {
    // The script holds only our own generated command name and Tk's percent fields.
    std::string script = cmd.name();
    for (const auto& f : fields) {
        if (f.size() != 2 || f[0] != '%') throw Error("bad binding field: " + f);
        script += ' ';
        script += f;
    }
    call({"bind", tag, event, script});
}

std::string Interp::get_var(std::string_view name) {
    std::string n(name);
    Tcl_Obj* value = Tcl_GetVar2Ex(interp_, n.c_str(), nullptr, TCL_GLOBAL_ONLY);
    if (!value) return {};
    int len = 0;
    const char* s = Tcl_GetStringFromObj(value, &len);
    return from_tcl(s, len);
}

void Interp::set_var(std::string_view name, std::string_view value) {
    std::string n(name);
    Tcl_Obj* v = new_text(value);
    Tcl_IncrRefCount(v);
    Tcl_Obj* r = Tcl_SetVar2Ex(interp_, n.c_str(), nullptr, v, TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG);
    Tcl_DecrRefCount(v);
    if (!r) throw_result(interp_);
}

std::string Interp::new_var_name(std::string_view hint) {
    return "::tesmir::" + std::string(hint) + std::to_string(++next_id_);
}

Interp::TimerId Interp::after(int ms, std::function<void()> fn) {
    auto* data = new TimerData{std::move(fn), this};
    Tcl_TimerToken token = Tcl_CreateTimerHandler(ms, &TimerTrampoline::fire, data);
    timers_[data] = token;
    return data;
}

void Interp::cancel(TimerId id) {
    auto it = timers_.find(const_cast<void*>(id));
    if (it == timers_.end()) return;
    Tcl_DeleteTimerHandler(static_cast<Tcl_TimerToken>(it->second));
    delete static_cast<TimerData*>(it->first);
    timers_.erase(it);
}

void Interp::update() { call({"update"}); }

void Interp::do_one_event() { Tcl_DoOneEvent(TCL_ALL_EVENTS); }

void Interp::main_loop() { Tk_MainLoop(); }

bool Interp::has_main_window() const { return interp_ && Tk_MainWindow(interp_) != nullptr; }

std::size_t Interp::max_request_bytes() const {
#if defined(_WIN32) || defined(__APPLE__)
    return 0;
#else
    Tk_Window main = interp_ ? Tk_MainWindow(interp_) : nullptr;
    if (!main) return 0;
    Display* display = Tk_Display(main);
    long units = XExtendedMaxRequestSize(display);  // 0 without BIG-REQUESTS
    if (units <= 0) units = XMaxRequestSize(display);
    return units > 0 ? static_cast<std::size_t>(units) * 4 : 0;
#endif
}

std::vector<long> Interp::root_window_property(const std::string& name) const {
    std::vector<long> values;
#if !defined(_WIN32) && !defined(__APPLE__)
    Tk_Window main = interp_ ? Tk_MainWindow(interp_) : nullptr;
    if (!main) return values;
    Display* display = Tk_Display(main);
    Atom property = XInternAtom(display, name.c_str(), True);
    if (property == None) return values;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, RootWindow(display, Tk_ScreenNumber(main)), property, 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) != Success) {
        return values;
    }
    // Xlib hands 32-bit items over as longs.
    if (data && format == 32) {
        const long* items = reinterpret_cast<const long*>(data);
        values.assign(items, items + count);
    }
    if (data) XFree(data);
#else
    (void)name;
#endif
    return values;
}

void Interp::set_background_error_handler(std::function<void(const std::string&)> handler) {
    background_error_ = std::move(handler);
}

void Interp::run_event_callback(const std::function<void()>& fn) {
    // Once the application's windows are gone (the program is ending) an event has nothing left
    // to show or update, and every toolkit command would fail.
    if (!has_main_window()) return;
    if (std::optional<std::string> failure = run_caught(fn)) report_background_error(*failure);
}

void Interp::report_background_error(const std::string& message) {
    // Called from the toolkit's own callbacks: nothing may be thrown back into them.
    if (background_error_ && has_main_window()) {
        std::optional<std::string> failure = run_caught([&] { background_error_(message); });
        if (!failure) return;
        std::fprintf(stderr, "%s\n", failure->c_str());
    }
    std::fprintf(stderr, "%s\n", message.c_str());
}

// ---------------------------------------------------------------------------------------------
// Wakeups. The state is shared by the Wakeup, its posters on other threads and, through a plain
// pointer, its events in the queue of the event loop's thread. The Wakeup takes its events out of
// the queue when it goes, so an event never outlives it; posters keep the state alive and find it
// closed.

struct WakeupState : std::enable_shared_from_this<WakeupState> {
    WakeupState(Interp* owner, std::function<void()> fn)
        : owner(owner), fn(std::move(fn)), thread(Tcl_GetCurrentThread()) {}

    Interp* const owner;                // used on the event loop's thread only
    const std::function<void()> fn;     // run there only
    const Tcl_ThreadId thread;          // the thread of the event loop
    std::mutex mutex;
    bool open = true;    // false once the Wakeup is gone
    bool queued = false;  // an event is in the queue and has not started yet
};

struct WakeupEvent {
    Tcl_Event header;  // first, as Tcl requires: the queue frees the whole with ckfree
    WakeupState* state;
};

struct WakeupTrampoline {
    static int fire(Tcl_Event* ev, int flags) {
        if (!(flags & TCL_WINDOW_EVENTS)) return 0;  // kept for a pass that handles window events
        // Alive: the Wakeup removes its events before it goes. Held while the callback runs, which
        // may destroy the Wakeup (a window closing itself).
        std::shared_ptr<WakeupState> state = reinterpret_cast<WakeupEvent*>(ev)->state->shared_from_this();
        {
            std::lock_guard lock(state->mutex);
            state->queued = false;  // a post from here on queues another run
        }
        state->owner->run_event_callback(state->fn);
        return 1;
    }
    static int is_of(Tcl_Event* ev, ClientData state) {
        // An event being run has a null proc: it is Tcl's to free, and never matches here.
        return ev->proc == &fire && reinterpret_cast<WakeupEvent*>(ev)->state == state ? 1 : 0;
    }
};

Wakeup::Wakeup(Interp& interp, std::function<void()> fn)
    : state_(std::make_shared<WakeupState>(&interp, std::move(fn))) {}

Wakeup::~Wakeup() {
    {
        std::lock_guard lock(state_->mutex);
        state_->open = false;  // from here on no thread queues an event
    }
    Tcl_DeleteEvents(&WakeupTrampoline::is_of, state_.get());  // this thread's queue: the event loop's
}

void Wakeup::Poster::post() const {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    if (!state_->open || state_->queued) return;
    state_->queued = true;
    auto* ev = static_cast<WakeupEvent*>(static_cast<void*>(ckalloc(sizeof(WakeupEvent))));
    ev->header.proc = &WakeupTrampoline::fire;
    ev->header.nextPtr = nullptr;
    ev->state = state_.get();
    // Queued under the lock: the Wakeup, once it has closed the state, finds every event queued.
    Tcl_ThreadQueueEvent(state_->thread, &ev->header, TCL_QUEUE_TAIL);
    Tcl_ThreadAlert(state_->thread);
}

Wakeup::Poster Wakeup::poster() const { return Poster(state_); }

void Wakeup::post() const { poster().post(); }

void put_photo(Interp& interp, const std::string& image_name, const std::uint8_t* rgba, int width, int height) {
    Tk_PhotoHandle photo = Tk_FindPhoto(interp.raw(), image_name.c_str());
    if (!photo) throw Error("no photo image \"" + image_name + "\"");
    Tk_PhotoImageBlock block{};
    block.pixelPtr = const_cast<unsigned char*>(rgba);
    block.width = width;
    block.height = height;
    block.pitch = width * 4;
    block.pixelSize = 4;
    block.offset[0] = 0;
    block.offset[1] = 1;
    block.offset[2] = 2;
    block.offset[3] = 3;  // the photo's own layout, which Tk copies a row at a time
    Tk_PhotoBlank(photo);
    if (Tk_PhotoSetSize(interp.raw(), photo, width, height) != TCL_OK ||
        Tk_PhotoPutBlock(interp.raw(), photo, &block, 0, 0, width, height, TK_PHOTO_COMPOSITE_SET) != TCL_OK) {
        throw_result(interp.raw());
    }
}

std::string child_path(std::string_view parent, std::string_view name) {
    std::string out(parent);
    if (out != ".") out += '.';
    out += name;
    return out;
}

}  // namespace tk
