#include "ui/content/picture_loader.hpp"

#include "platform/files.hpp"
#include "platform/picture_cache.hpp"
#include "ui/content/picture_logic.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

namespace ui {

namespace {

std::mutex g_hook_mutex;
std::function<void(const std::string&)> g_hook;

struct Job {
    std::uint64_t generation = 0;
    std::string path;
    int width = 0, height = 0;
};

// The answer for one file and area: what the window shows there.
PictureResult work(platform::PictureSource& source, const Job& job) {
    PictureResult out;
    out.path = job.path;
    const std::filesystem::path file = platform::to_path(job.path);
    auto unshowable = [&](const std::string& why) {
        out.kind = PictureResult::kUnshowable;
        out.message = unshowable_text(job.path, why);
        return out;
    };
    // Told from the file system first: what is no file with content is never opened.
    if (std::optional<std::string> problem = picture_file_problem(file)) return unshowable(*problem);
    std::optional<platform::PictureSize> size = source.size(file, &out.message);
    if (!size) {
        if (!out.message.empty()) {
            out.kind = PictureResult::kRefused;
            return out;
        }
        std::string no_decoder;
        if (!platform::pictures_available(&no_decoder)) return unshowable(no_decoder);
        return unshowable(kNotAPicture);
    }
    ShownSize shown = scaled_size(size->width, size->height, job.width, job.height);
    if (shown.width < 1 || shown.height < 1) return out;
    std::optional<platform::Pixels> pixels = source.render(file, shown.width, shown.height);
    if (!pixels) return unshowable(kNotAPicture);
    out.kind = PictureResult::kShown;
    out.pixels = std::move(*pixels);
    out.decoded = source.decoded();
    return out;
}

// Why a picture whose decoding threw cannot be shown.
std::string decoding_failure() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "内存不足，无法解码";
    } catch (const std::exception& e) {
        return std::string("解码时出错：").append(e.what());
    } catch (...) {
        return "解码时出错";
    }
}

}  // namespace

// One window's side: its latest request and the answer to it. Shared with the decoding threads;
// whichever lets go last frees it, so a thread never reaches a window that has gone.
struct PictureLoader::State {
    explicit State(std::function<void()> answered) : answered(std::move(answered)) {}

    const std::function<void()> answered;  // tells the window; safe on any thread
    std::mutex mutex;
    std::uint64_t latest = 0;           // generation of the latest request
    std::optional<PictureResult> done;  // the answer to `latest`
    bool closed = false;

    bool current(std::uint64_t generation) {
        std::lock_guard lock(mutex);
        return !closed && generation == latest;
    }
    bool open() {
        std::lock_guard lock(mutex);
        return !closed;
    }
};

namespace {

// The decoding threads of the process. Two at most: a decode that cannot be stopped (libjpeg
// reading its scans, an interlaced PNG) keeps one of them until it ends, and the next picture
// asked for takes the other; a third request waits. Memory stays within two decodes.
class Decoders {
public:
    static constexpr int kThreads = 2;

    // `ahead`: a picture decoded ahead of time, before it is asked for; it waits behind every
    // request, and only the newest of a window's waits.
    void add(std::shared_ptr<PictureLoader::State> state, Job job, bool ahead = false) {
        {
            std::lock_guard lock(mutex_);
            // An older request of the same window not yet started is dropped.
            std::erase_if(queue_, [&](const Task& t) { return t.state == state && t.ahead == ahead; });
            if (ahead) {
                queue_.push_back({std::move(state), std::move(job), true});
            } else {
                auto first_ahead = std::find_if(queue_.begin(), queue_.end(), [](const Task& t) { return t.ahead; });
                queue_.insert(first_ahead, {std::move(state), std::move(job), false});
            }
            if (idle_ == 0 && threads_ < kThreads) {
                ++threads_;
                std::thread([this] { run(); }).detach();  // waits for work for the life of the process
            }
        }
        wake_.notify_one();
    }

private:
    struct Task {
        std::shared_ptr<PictureLoader::State> state;
        Job job;
        bool ahead = false;
    };

    // A picture decoded ahead of time: what is made stays in the shared copies, for the request
    // that follows; nothing is answered, and a failure is left for that request to find again.
    static void decode_ahead(const Task& task) {
        if (!task.state->open()) return;
        try {
            platform::PictureSource source;
            work(source, task.job);
        } catch (...) {
        }
    }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [&] { return !queue_.empty(); });
            --idle_;
            Task task = std::move(queue_.front());
            queue_.pop_front();
            ++running_;
            lock.unlock();
            if (task.ahead) {
                decode_ahead(task);
            } else if (task.state->current(task.job.generation)) {
                // Whatever the decoder throws (running out of memory included) makes a picture that
                // cannot be shown; it never leaves the thread, which would end the program.
                std::optional<PictureResult> result;
                try {
                    std::function<void(const std::string&)> hook;
                    {
                        std::lock_guard hook_lock(g_hook_mutex);
                        hook = g_hook;
                    }
                    if (hook) hook(task.job.path);
                    // A newer request, or a closed window, while the hook held it: nothing to do.
                    if (task.state->current(task.job.generation)) {
                        platform::PictureSource source;
                        result = work(source, task.job);
                    }
                } catch (...) {
                    result.emplace();
                    result->kind = PictureResult::kUnshowable;
                    try {
                        result->path = task.job.path;
                        result->message = unshowable_text(task.job.path, decoding_failure());
                    } catch (...) {
                        // No memory even for the text: the area is left saying nothing.
                    }
                }
                if (result) {
                    bool answered = false;
                    {
                        std::lock_guard state_lock(task.state->mutex);
                        if (!task.state->closed && task.job.generation == task.state->latest) {
                            task.state->done = std::move(*result);
                            answered = true;
                        }
                    }
                    try {
                        if (answered && task.state->answered) task.state->answered();
                    } catch (...) {
                        // The window cannot be told now; it finds the answer when it next looks.
                    }
                }
            }
            task = Task{};  // the last reference to a closed window's state may go here
            lock.lock();
            --running_;
        }
    }

public:
    bool idle() {
        std::lock_guard lock(mutex_);
        return queue_.empty() && running_ == 0;
    }

private:

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    int threads_ = 0, idle_ = 0, running_ = 0;
};

Decoders& decoders() {
    static Decoders* d = new Decoders;  // never destroyed: its threads live as long as the process
    return *d;
}

}  // namespace

PictureLoader::~PictureLoader() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->closed = true;
    state_->done.reset();
}

namespace {

// The answer when the shared copies already hold the picture at the area's size.
std::optional<PictureResult> ready_answer(const std::string& path, int area_width, int area_height) {
    {
        // A test holding or failing decodes sees every picture go through the decoding thread.
        std::lock_guard hook_lock(g_hook_mutex);
        if (g_hook) return std::nullopt;
    }
    const std::filesystem::path file = platform::to_path(path);
    if (picture_file_problem(file)) return std::nullopt;  // told by the decoding thread, as always
    std::shared_ptr<const platform::DecodedPicture> copy =
        platform::ready_picture(file, [&](platform::PictureSize upright) {
            ShownSize s = scaled_size(upright.width, upright.height, area_width, area_height);
            return platform::PictureSize{s.width, s.height};
        });
    if (!copy) return std::nullopt;
    PictureResult out;
    out.kind = PictureResult::kShown;
    out.path = path;
    out.pixels = copy->preview(copy->width, copy->height);
    out.decoded = std::move(copy);
    return out;
}

}  // namespace

void PictureLoader::request(const std::string& path, int area_width, int area_height) {
    if (!state_) state_ = std::make_shared<State>(answered_);
    std::optional<PictureResult> ready = ready_answer(path, area_width, area_height);
    const bool answered = ready.has_value();
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(state_->mutex);
        generation = ++state_->latest;
        state_->done = std::move(ready);
    }
    waiting_ = true;
    if (answered) {
        // Made ready before it was asked for: answered through the event loop at once, no thread
        // involved.
        if (answered_) answered_();
        return;
    }
    decoders().add(state_, Job{generation, path, area_width, area_height});
}


void PictureLoader::prefetch(const std::string& path, int area_width, int area_height) {
    if (!state_) state_ = std::make_shared<State>(answered_);
    decoders().add(state_, Job{0, path, area_width, area_height}, true);
}

void PictureLoader::cancel() {
    waiting_ = false;
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    ++state_->latest;
    state_->done.reset();
}

std::optional<PictureResult> PictureLoader::take() {
    if (!state_ || !waiting_) return std::nullopt;
    std::lock_guard lock(state_->mutex);
    if (!state_->done) return std::nullopt;
    std::optional<PictureResult> out = std::move(state_->done);
    state_->done.reset();
    waiting_ = false;
    return out;
}

bool picture_decoders_idle() { return decoders().idle(); }

void set_picture_decode_hook(std::function<void(const std::string& path)> hook) {
    std::lock_guard lock(g_hook_mutex);
    g_hook = std::move(hook);
}

}  // namespace ui
