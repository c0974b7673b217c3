#include "platform/fonts.hpp"

namespace platform {

// Windows has 宋体 and 微软雅黑 itself.
bool use_font_substitutes() { return true; }

}  // namespace platform
