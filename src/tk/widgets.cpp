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

void match_list_font(Interp& interp, const std::string& combobox) {
    Obj font = interp.call_obj({combobox, "cget", "-font"});
    // A box without a font of its own draws its text in the toolkit's text font.
    Word list_font = font.str().empty() ? Word("TkTextFont") : Word(font);
    // The toolkit's combobox keeps its list in a listbox "l" inside the frame "f" of its drop-down
    // window; PopdownWindow makes that window on first use and names it.
    std::string popdown = interp.call({"ttk::combobox::PopdownWindow", combobox});
    interp.call({child_path(child_path(popdown, "f"), "l"), "configure", "-font", list_font});
}

Command list_font_follows_box(Interp& interp, const std::string& combobox) {
    Command cmd = interp.command([&interp, combobox](const Args&) { match_list_font(interp, combobox); });
    interp.call({combobox, "configure", "-postcommand", cmd.name()});
    return cmd;
}

}  // namespace tk
