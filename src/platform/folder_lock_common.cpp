#include "platform/folder_lock.hpp"

#include <utility>

namespace platform {

FolderLock::FolderLock(FolderLock&& other) noexcept
    : state_(std::exchange(other.state_, State::None)),
      error_(std::move(other.error_)),
      owner_(std::move(other.owner_)),
      handle_(std::exchange(other.handle_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (handle_ != -1) release(handle_);
        state_ = std::exchange(other.state_, State::None);
        error_ = std::move(other.error_);
        owner_ = std::move(other.owner_);
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (handle_ != -1) release(handle_);
}

}  // namespace platform
