// Decodes a picture area's pictures off the event loop, so that the window keeps answering
// whatever the file costs. The thread only decodes: the window asks for a picture, is told when
// the answer is ready, and picks it up on its own thread (the event loop); nothing of the toolkit
// is ever touched here.
#pragma once

#include "platform/pictures.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

struct PictureResult {
    enum Kind {
        kShown,       // `pixels` holds the picture at the size its area shows it
        kEmpty,       // a picture too thin to keep a pixel at that size: the area is emptied
        kRefused,     // a picture refused for what decoding it would cost; `message` says why
        kUnshowable,  // no picture that can be shown (not there, not a file, empty, damaged); `message` says why
    };
    Kind kind = kEmpty;
    std::string path;
    platform::Pixels pixels;
    std::string message;
    // The decoded copy behind a shown picture, for quick previews while a pane is dragged.
    std::shared_ptr<const platform::DecodedPicture> decoded;
};

class PictureLoader {
public:
    // `answered` runs on a decoding thread whenever an answer is ready to take. It must be safe to
    // call from any thread at any time, also once the loader is gone (a tk::Wakeup's poster is).
    explicit PictureLoader(std::function<void()> answered = {}) : answered_(std::move(answered)) {}
    // Never waits for a decode under way: the thread finishes it on its own and drops the result.
    ~PictureLoader();

    struct State;  // shared with the decoding threads
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Asks for a picture shown in an area of area_width × area_height; any older request still
    // waiting is dropped, and the answer to one under way is never handed out.
    void request(const std::string& path, int area_width, int area_height);
    // Decodes a picture for an area of area_width × area_height in the background, before it is
    // asked for, behind every request; the request that follows finds it made (while the file's
    // size and modification time stay the same) and shows it without decoding. Nothing is answered.
    void prefetch(const std::string& path, int area_width, int area_height);
    // Drops every request: nothing is handed out until the next one.
    void cancel();
    // The answer to the latest request, once; nothing while it is being worked on.
    std::optional<PictureResult> take();
    // True from a request until its answer has been taken.
    bool waiting() const { return waiting_; }

private:
    std::function<void()> answered_;
    std::shared_ptr<State> state_;
    bool waiting_ = false;
};

// True when no picture is being decoded nor waits to be (benchmarks and tests wait for this).
bool picture_decoders_idle();

// For tests: runs on the decoding thread as each picture asked for (not one decoded ahead of time)
// begins to be decoded, with its path: a test can hold a decode there for as long as it likes, or
// throw there what a decoder may throw (the picture is then one that cannot be shown). While one is
// set, every picture asked for goes through the decoding thread. Null to remove.
void set_picture_decode_hook(std::function<void(const std::string& path)> hook);

}  // namespace ui
