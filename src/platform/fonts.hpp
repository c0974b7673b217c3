// The typefaces the windows name, on systems that do not have them.
#pragma once

namespace platform {

// The windows name their fonts "宋体" and "微软雅黑", as on Windows, where the system has both. On
// X11 the font library knows neither name and would draw them in its default sans face, whose
// glyphs are wider, so that texts no longer fit the boxes sized for them: this teaches it to use the
// CJK faces of the same design and metrics (宋体/SimSun → Noto Serif CJK SC, 微软雅黑/Microsoft
// YaHei → Noto Sans CJK SC). Must run before the toolkit opens its first font; later calls do
// nothing. Returns whether the substitutes are in place (always true on Windows, which needs none).
bool use_font_substitutes();

}  // namespace platform
