#include "platform/folder_lock.hpp"

#include <utility>

namespace platform {

FolderLock::FolderLock(FolderLock&& other) noexcept
    : state_(std::exchange(other.state_, State::None)),
      folder_(std::move(other.folder_)),
      error_(std::move(other.error_)),
      owner_(std::move(other.owner_)),
      own_text_(std::move(other.own_text_)),
      lost_(std::exchange(other.lost_, false)),
      handle_(std::exchange(other.handle_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (handle_ != -1) release(handle_);
        state_ = std::exchange(other.state_, State::None);
        folder_ = std::move(other.folder_);
        error_ = std::move(other.error_);
        owner_ = std::move(other.owner_);
        own_text_ = std::move(other.own_text_);
        lost_ = std::exchange(other.lost_, false);
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (handle_ != -1) release(handle_);
}

FolderLock::State FolderLock::recheck() {
    if (state_ == State::Held ? still_named() : !lost_) return state_;
    // The file this lock holds is no longer the folder's lock file: another copy starting now
    // would lock the one at the name. Take that one (or a new one), or learn who has it.
    FolderLock fresh = acquire(folder_);
    const std::string text = std::move(own_text_);
    *this = std::move(fresh);
    if (state_ == State::Held) set_owner(text);
    own_text_ = text;
    lost_ = state_ != State::Held;
    return state_;
}

}  // namespace platform
