#include "ui/drop_down.hpp"

#include "ui/scale.hpp"

#include <algorithm>
#include <string>

namespace ui {

std::optional<DropDownPlace> place_drop_down(const DropDownBox& box, const platform::ScreenArea& area) {
    const int right = area.x + area.width, bottom = area.y + area.height;
    if (box.x < area.x || box.x >= right || box.y < area.y || box.y >= bottom || box.rows < 1 || box.row_height < 1) {
        return std::nullopt;
    }
    DropDownPlace p;
    p.rows = box.rows;
    const int whole = box.frame_height + box.rows * box.row_height;
    const int room_below = bottom - (box.y + box.height);
    const int room_above = box.y - area.y;
    bool below = true;
    if (whole <= room_below) {
        below = true;
    } else if (whole <= room_above) {
        below = false;
    } else {
        below = room_below >= room_above;
        const int room = below ? room_below : room_above;
        p.rows = std::clamp((room - box.frame_height) / box.row_height, 1, box.rows);
    }
    p.height = box.frame_height + p.rows * box.row_height;
    p.y = below ? box.y + box.height : box.y - p.height;
    // A single row that does not fit either way still stays on the screen, over the box.
    p.y = std::max(area.y, std::min(p.y, bottom - p.height));
    p.width = std::min(box.width, area.width);
    p.x = std::max(area.x, std::min(box.x, right - p.width));
    return p;
}

void scale_combobox_arrows(tk::Interp& tk, double scale) {
    tk.call({"ttk::style", "configure", "TCombobox", "-arrowsize", scaled(kComboboxArrow, scale)});
    tk.call({"ttk::style", "configure", kDropDownBarStyle, "-arrowsize", scaled(kComboboxArrow, scale)});
}

namespace {
// The toolkit's combobox posts its list through this procedure of its own library, which gives the
// list its place just before showing it.
constexpr const char* kPlaceProcedure = "::ttk::combobox::PlacePopdown";
}  // namespace

DropDownsOnScreen::DropDownsOnScreen(tk::Interp& tk, std::function<std::optional<platform::ScreenArea>()> work_area)
    : tk_(tk), work_area_(std::move(work_area)) {
    command_ = tk_.command([this](const tk::Args& a) {
        // A trace on leaving the procedure: the command it ran, its return code, its result, "leave".
        if (a.size() < 2 || a[1] != "0") return;
        try {
            placed(tk_.call({"lindex", a[0], 1}));
        } catch (const std::exception&) {
            // The list keeps the toolkit's own place rather than not opening at all.
        }
    });
    keep_chosen_in_view_ = tk_.command([this](const tk::Args& a) {
        if (a.empty()) return;
        try {
            const std::string combobox = tk_.call({"ttk::combobox::LBMaster", a[0]});
            tk_.call({a[0], "see", std::max(0, tk_.call_int({combobox, "current"}))});
        } catch (const std::exception&) {
        }
    });
    tk_.call({"trace", "add", "execution", kPlaceProcedure, "leave", command_.name()});
}

DropDownsOnScreen::~DropDownsOnScreen() {
    try {
        tk_.call({"trace", "remove", "execution", kPlaceProcedure, "leave", command_.name()});
    } catch (const tk::Error&) {
    }
}

void DropDownsOnScreen::placed(const std::string& combobox) {
    tk::Interp& tk = tk_;
    // The drop-down window, its frame "f" and in it the list "l" and its scroll bar "sb", as the
    // toolkit's combobox makes them.
    const std::string popdown = tk.call({"ttk::combobox::PopdownWindow", combobox});
    const std::string frame = tk::child_path(popdown, "f");
    const std::string list = tk::child_path(frame, "l");
    const std::string bar = tk::child_path(frame, "sb");
    tk.call({bar, "configure", "-style", kDropDownBarStyle});
    const int rows = tk.call_int({list, "cget", "-height"});
    if (rows < 1) return;

    DropDownBox box;
    box.x = tk.call_int({"winfo", "rootx", combobox});
    box.y = tk.call_int({"winfo", "rooty", combobox});
    box.width = tk.call_int({"winfo", "width", combobox});
    box.height = tk.call_int({"winfo", "height", combobox});
    box.rows = rows;
    // A row's height from the list's own requests at two heights (the toolkit laid the drop-down
    // window out at `rows` just before); its borders are what the window asks for beyond them.
    const int list_height = tk.call_int({"winfo", "reqheight", list});
    tk.call({list, "configure", "-height", 1});
    const int one_row = tk.call_int({"winfo", "reqheight", list});
    tk.call({list, "configure", "-height", rows});
    box.row_height = rows > 1 ? (list_height - one_row) / (rows - 1) : list_height;
    box.frame_height = tk.call_int({"winfo", "reqheight", popdown}) - rows * box.row_height;

    platform::ScreenArea area{0, 0, tk.call_int({"winfo", "screenwidth", combobox}),
                              tk.call_int({"winfo", "screenheight", combobox})};
    if (work_area_) {
        if (std::optional<platform::ScreenArea> work = work_area_()) area = *work;
    }
    const std::optional<DropDownPlace> place = place_drop_down(box, area);
    if (!place) return;
    if (place->rows < rows) {
        // Cut to the rows that fit, the rest reached with the scroll bar, as the toolkit shows a
        // list longer than its box's -height; the chosen item stays in view.
        tk.call({list, "configure", "-height", place->rows});
        tk.call({"grid", bar});
        tk.call({"grid", "configure", list, "-padx", std::vector<std::string>{"1", "0"}});
        // The list scrolls by the size its window has, which it takes only once shown: the chosen
        // item is brought into view then.
        tk.bind(list, "<Configure>", keep_chosen_in_view_, {"%W"});
    }
    tk.call({"wm", "geometry", popdown,
             std::to_string(place->width) + "x" + std::to_string(place->height) + "+" + std::to_string(place->x) +
                 "+" + std::to_string(place->y)});
}

}  // namespace ui
