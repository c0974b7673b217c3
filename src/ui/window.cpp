#include "ui/window.hpp"

#include "core/carry_over.hpp"
#include "core/file_names.hpp"
#include "core/print_page.hpp"
#include "store/json_form.hpp"
#include "tk/platform/display.hpp"
#include "tk/widgets.hpp"
#include "ui/scale.hpp"
#include "ui/content/picture_logic.hpp"
#include "platform/files.hpp"

namespace ui {

WindowBase::WindowBase(Services& services, std::string master_, bool with_frame)
    : master(std::move(master_)), svc_(services), tk_(services.tk) {
    if (with_frame) {
        tk_.call({"ttk::frame", tk::child_path(master, "ui")});
        tk_.call({"pack", tk::child_path(master, "ui")});
    }
}

WindowBase::~WindowBase() {
    if (minimum_timer_) tk_.cancel(minimum_timer_);
}

void WindowBase::keep_whole(int min_width, int min_height) {
    tk_.call({"wm", "minsize", master, svc_.px(min_width), svc_.px(min_height)});
}

void WindowBase::keep_whole(int min_width, std::vector<std::string> stacked, int extra) {
    if (minimum_timer_) tk_.cancel(minimum_timer_);
    // The heights are known once the geometry managers have run (they run as idle work, done here
    // first; a timer runs from the event loop, never inside another handler).
    minimum_timer_ = tk_.after(0, [this, min_width, stacked = std::move(stacked), extra] {
        minimum_timer_ = nullptr;
        if (!tk::window_exists(tk_, master)) return;
        tk_.call({"update", "idletasks"});
        if (!tk::window_exists(tk_, master)) return;
        int height = svc_.px(extra);
        for (const auto& w : stacked) {
            if (tk::window_exists(tk_, w)) height += tk_.call_int({"winfo", "reqheight", w});
        }
        tk_.call({"wm", "minsize", master, svc_.px(min_width), height});
    });
}

void WindowBase::keep_grid_whole(int min_width, std::string grid) {
    if (minimum_timer_) tk_.cancel(minimum_timer_);
    minimum_timer_ = tk_.after(0, [this, min_width, grid = std::move(grid)] {
        minimum_timer_ = nullptr;
        if (!tk::window_exists(tk_, master)) return;
        tk_.call({"update", "idletasks"});
        if (!tk::window_exists(tk_, master) || !tk::window_exists(tk_, grid)) return;
        const std::vector<std::string> size = tk_.call_list({"grid", "size", grid});
        const int rows = size.size() == 2 ? std::stoi(size[1]) : 0;
        int height = 0;
        for (int r = 0; r < rows; ++r) {
            const int least = tk_.call_int({"grid", "rowconfigure", grid, r, "-minsize"});
            if (tk_.call_int({"grid", "rowconfigure", grid, r, "-weight"}) > 0) {
                height += least;
                continue;
            }
            int asked = least;
            for (const auto& w : tk_.call_list({"grid", "slaves", grid, "-row", r})) {
                int pads = 0;
                const std::vector<std::string> info = tk_.call_list({"grid", "info", w});
                for (std::size_t k = 0; k + 1 < info.size(); k += 2) {
                    if (info[k] == "-rowspan" && info[k + 1] != "1") pads = -1;
                    if (info[k] != "-pady" || pads < 0) continue;
                    const std::vector<std::string> pady = tk_.call_list({"lrange", info[k + 1], 0, "end"});
                    for (const auto& p : pady) pads += std::stoi(p);
                    if (pady.size() == 1) pads *= 2;
                }
                if (pads < 0) continue;  // a control across rows is left to the rows it spans
                asked = std::max(asked, tk_.call_int({"winfo", "reqheight", w}) + pads);
            }
            height += asked;
        }
        // The grid's own padding (a ttk frame's -padding: one value, or left top right bottom).
        std::vector<std::string> padding = tk_.call_list({"lrange", tk_.call({grid, "cget", "-padding"}), 0, "end"});
        if (padding.size() == 1) height += 2 * std::stoi(padding[0]);
        if (padding.size() == 2) height += 2 * std::stoi(padding[1]);
        if (padding.size() >= 4) height += std::stoi(padding[1]) + std::stoi(padding[3]);
        // Never taller than the work area has room for: on a small screen at a large scale the rows
        // that stretch give up what is missing, rather than the window's foot going under the taskbar.
        if (const std::optional<platform::ScreenArea> area = platform::work_area(tk_)) {
            height = std::min(height, std::max(area->height - svc_.px(kFrameHeight), svc_.px(300)));
        }
        tk_.call({"wm", "minsize", master, svc_.px(min_width), height});
    });
}

const tk::Command& WindowBase::command(tk::Callback fn) {
    commands_.push_back(tk_.command(std::move(fn)));
    return commands_.back();
}

void WindowBase::on_close(std::function<void()> fn) {
    close_cmd_ = tk_.command([fn = std::move(fn)](const tk::Args&) { fn(); });
}

std::string centred_geometry(int width, int height, int screen_width, int screen_height) {
    // Integer division truncates toward zero, as the placement rule asks (−30.5 gives −30).
    int x = (screen_width - width) / 2;
    int y = (screen_height - height) / 2;
    return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y);
}

std::optional<std::filesystem::path> Services::print_folder(std::string& reason) {
    if (!print_folder_.empty() && platform::is_directory(print_folder_)) return print_folder_;
    const std::filesystem::path base = core::print::temporary_base();
    if (print_folder_.empty()) core::print::remove_old_print_folders(base, std::filesystem::file_time_type::clock::now());
    std::optional<std::filesystem::path> made = core::print::make_print_folder(base, reason);
    if (made) print_folder_ = *made;
    return made;
}

int Services::px(int size) const { return scaled(size, state().display_scale); }

int Services::logical(int pixels) const { return unscaled(pixels, state().display_scale); }

bool Services::tell_if_failed(const std::optional<std::string>& failure) {
    if (!failure) return true;
    dialogs.error("保存失败", *failure);
    return false;
}

bool Services::tell_if_failed(const core::SaveResult& saved) {
    if (!saved.written) return tell_if_failed(std::optional<std::string>(saved.message));
    // Written, after keeping a version of the file that another hand wrote meanwhile.
    if (!saved.message.empty()) dialogs.warning("已保留另一处的修改", saved.message);
    return true;
}

bool Services::save_store() { return tell_if_failed(write_store()); }

core::SaveResult Services::write_store() {
    core::SaveResult saved = data_.save_store();
    if (saved.written) store_written();
    return saved;
}

bool Services::store_unsaved() const {
    return core::FileDigest::of(store::to_json_text(state().skill_data_dict)) != written_store_;
}

void Services::store_written() { written_store_ = core::FileDigest::of(store::to_json_text(state().skill_data_dict)); }

core::plan::Knowledge Services::plan_knowledge(std::string& problem) const {
    core::CarryOverTable table = core::read_carry_over_table(program_file(core::names::kCarryOverTable));
    problem = table.problem;
    return core::plan::knowledge_from(state().skill_data_dict, std::move(table.rows));
}

std::vector<std::string> Services::pictures_of(const std::string& name) const {
    std::vector<std::string> list;
    refill_picture_list(list, list_picture_folder(data_.data_pictures(), name),
                        list_picture_folder(data_.program_pictures(), name));
    return list;
}

std::optional<std::string> Services::choose_folder_for_next_start(const std::string& chosen) {
    // Held by this run from now on: a second copy started now would read it.
    if (auto refused = data_.hold_for_next_start(platform::to_path(chosen))) return refused;
    data_.state().back_path = chosen;
    next_start_pending_ = true;
    return std::nullopt;
}

core::MoveResult Services::move_data_to(const std::filesystem::path& folder) {
    core::MoveResult moved = data_.move_to(folder);
    // The run works in the new folder now and the pointer file names it already.
    if (moved.moved) {
        next_start_pending_ = false;
        // The new folder holds the plan the run works on now, unless something could not be copied
        // there: then the plan is written again before the program ends.
        plan_unsaved_ = moved.trouble;
        nav.field_plan_replaced();
    }
    return moved;
}

void Services::settle_folder_choice() {
    if (!next_start_pending_) return;
    next_start_pending_ = false;
    tell_if_failed(data_.save_folder_choice());
}

core::KeptCopy Services::replace_store_from_backup(store::Json backup, const platform::LocalTime& time) {
    core::KeptCopy kept = data_.keep_store_before_import(time);
    if (kept.at) data_.state().skill_data_dict = std::move(backup);
    return kept;
}

}  // namespace ui
