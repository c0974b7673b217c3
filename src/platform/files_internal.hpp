// Pieces of the file helpers shared by the POSIX and the Windows implementations.
#pragma once

#include <cstdint>
#include <string>

namespace platform::detail {

// "文件过大（…，最多可读取 …）", sizes rounded up so that the limit is never named for more.
std::string too_large(std::uintmax_t size, std::uintmax_t max_bytes);

// Six letters or digits for a temporary name, different on each call.
std::string random_suffix();

}  // namespace platform::detail
