#include "tk/widgets.hpp"

namespace tk {

std::string scrolled_text(Interp& interp, const std::string& frame, const Words& text_options) {
    interp.call({"frame", frame});
    std::string text = child_path(frame, "text");
    std::string bar = child_path(frame, "scroll");
    Words words{"text", text};
    words.insert(words.end(), text_options.begin(), text_options.end());
    interp.call(words);
    interp.call({"scrollbar", bar, "-orient", "vertical", "-command", std::vector<std::string>{text, "yview"}});
    interp.call({text, "configure", "-yscrollcommand", std::vector<std::string>{bar, "set"}});
    interp.call({"pack", bar, "-side", "right", "-fill", "y"});
    interp.call({"pack", text, "-side", "left", "-fill", "both", "-expand", 1});
    return text;
}

bool window_exists(Interp& interp, const std::string& path) {
    return !path.empty() && interp.call({"winfo", "exists", path}) == "1";
}

}  // namespace tk
