#include "platform/fonts.hpp"

#include <fontconfig/fontconfig.h>

namespace platform {

namespace {

// Each name the windows use (and its English name) prefers the Noto CJK face of the same kind: a
// serif Song face for 宋体, a sans Hei face for 微软雅黑. "same" binding keeps the match as strong
// as the name asked for, so the substitute wins over the default sans face.
constexpr char kSubstitutes[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>宋体</family>
    <prefer><family>Noto Serif CJK SC</family></prefer>
  </alias>
  <alias binding="same">
    <family>SimSun</family>
    <prefer><family>Noto Serif CJK SC</family></prefer>
  </alias>
  <alias binding="same">
    <family>微软雅黑</family>
    <prefer><family>Noto Sans CJK SC</family></prefer>
  </alias>
  <alias binding="same">
    <family>Microsoft YaHei</family>
    <prefer><family>Noto Sans CJK SC</family></prefer>
  </alias>
</fontconfig>
)";

}  // namespace

bool use_font_substitutes() {
    static const bool loaded = [] {
        FcConfig* config = FcConfigGetCurrent();
        return config != nullptr &&
               FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kSubstitutes), FcTrue) ==
                   FcTrue;
    }();
    return loaded;
}

}  // namespace platform
