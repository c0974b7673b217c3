#include "ui/plan/plan_window.hpp"

#include "core/field_plan_report.hpp"
#include "core/file_names.hpp"
#include "core/messages.hpp"
#include "platform/files.hpp"
#include "tk/widgets.hpp"
#include "ui/guidance/guidance_logic.hpp"

#include <algorithm>

namespace ui {

namespace plan = core::plan;

namespace {

std::string season_title(const plan::Season& s) {
    std::string title = (s.year > 0 ? std::to_string(s.year) + "年" : std::string("年份不明")) + s.season + "季 " +
                        (s.crop.empty() ? std::string("（作物未填）") : s.crop);
    return title;
}

std::string check_lines(const plan::Check& c, const std::string& indent) {
    std::string text = indent + "【" + plan::weight_name(c.weight) + "】" + c.sentence + "\n";
    if (!c.reason.empty()) text += indent + "    原因：" + c.reason + "\n";
    if (!c.source.empty()) text += indent + "    出处：[" + c.source + "]\n";
    return text;
}

std::vector<std::string> herbicide_names(const std::filesystem::path& table_file) {
    std::vector<std::string> names;
    const HerbicideTable table = read_herbicide_table(table_file);
    if (!table.table.is_object()) return names;
    for (const auto& [crop, list] : table.table.items()) {
        if (!list.is_array()) continue;
        for (const auto& item : list) {
            if (!item.is_string()) continue;
            const std::string name = item.get<std::string>();
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
    }
    return names;
}

// The styles of a box holding text that could not be taken.
constexpr const char* kRefusedEntry = "Refused.TEntry";
constexpr const char* kRefusedCombobox = "Refused.TCombobox";

std::string item_id(char kind, std::size_t index) { return std::string(1, kind) + std::to_string(index); }

std::optional<std::size_t> index_of(const std::string& id) {
    if (id.size() < 2) return std::nullopt;
    try {
        return static_cast<std::size_t>(std::stoul(id.substr(1)));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::string planned_checks_text(const plan::Field& field, const plan::Knowledge& knowledge) {
    std::string text;
    for (std::size_t i = 0; i < field.seasons.size(); ++i) {
        const plan::Season& s = field.seasons[i];
        if (!s.planned) continue;
        if (!text.empty()) text += "\n";
        text += season_title(s) + "（计划）\n";
        if (s.year <= 0 || plan::season_index(s.season) < 0 || s.crop.empty()) {
            text += "    填好年份、季节和作物后才能检查。\n";
            continue;
        }
        const std::vector<plan::Check> checks = plan::check_season(field, i, knowledge);
        if (checks.empty()) text += "    按已有的记录，没有需要注意的地方。\n";
        for (const auto& c : checks) text += check_lines(c, "  ");
    }
    if (text.empty()) text = "这块地还没有标为“计划”的茬口。给要安排的茬口勾选“计划”，这里就列出对它的检查。\n";
    return text;
}

std::string ranking_text(const plan::Field& field, const plan::Knowledge& knowledge) {
    const plan::Slot slot = plan::next_slot(field);
    std::string text = slot.year > 0 ? "下一茬（" + std::to_string(slot.year) + "年" + slot.season + "季）的候选作物：\n"
                                     : std::string("下一茬的候选作物：\n");
    int rank = 0;
    for (const auto& ranked : plan::rank_next_crops(field, knowledge)) {
        text += "\n" + std::to_string(++rank) + ". " + ranked.crop;
        if (ranked.checks.empty()) {
            text += "：记录中没有不利之处\n";
            continue;
        }
        text += "\n";
        for (const auto& c : ranked.checks) text += check_lines(c, "   ");
    }
    return text;
}

轮作计划界面::轮作计划界面(Services& services, std::string master_)
    : WindowBase(services, std::move(master_), false) {
    knowledge_ = svc_.plan_knowledge(carry_over_problem_);
    build();
    refresh_chart();
    refresh_fields();
    if (!plan().fields.empty()) select_field(0);
    else select_field(std::nullopt);
}

std::string 轮作计划界面::labelled(const std::string& frame, const std::string& name, const std::string& text,
                                   int row) {
    const std::string label = tk::child_path(frame, name + "_label");
    tk_.call({"ttk::label", label, "-text", text});
    tk_.call({"grid", label, "-row", row, "-column", 0, "-sticky", "w", "-padx", svc_.px(3), "-pady", svc_.px(2)});
    return tk::child_path(frame, name);
}

void 轮作计划界面::build() {
    tk::Interp& tk = tk_;
    auto cmd = [&](tk::Callback fn) -> const std::string& { return command(std::move(fn)).name(); };
    const int pad = svc_.px(4);

    // The lists' rows as high as the font's lines, whatever the display's scale.
    const int line = tk.call_int({"font", "metrics", "TkDefaultFont", "-linespace"});
    tk.call({"ttk::style", "configure", "Plan.Treeview", "-rowheight", line + svc_.px(4), "-background", "white",
             "-fieldbackground", "white"});
    // The selected row stands out from the others.
    tk.call({"ttk::style", "map", "Plan.Treeview", "-background", std::vector<std::string>{"selected", "#4a6984"},
             "-foreground", std::vector<std::string>{"selected", "white"}});
    // A box holding text that could not be taken shows it in the status line's red.
    tk.call({"ttk::style", "configure", kRefusedEntry, "-foreground", "firebrick"});
    tk.call({"ttk::style", "configure", kRefusedCombobox, "-foreground", "firebrick"});
    tk.call({"ttk::style", "map", kRefusedCombobox, "-foreground", std::vector<std::string>{"readonly", "firebrick"}});

    body = tk::child_path(master, "body");
    tk.call({"ttk::frame", body, "-padding", pad});
    tk.call({"pack", body, "-fill", "both", "-expand", 1});
    for (int c : {0, 1}) tk.call({"grid", "columnconfigure", body, c, "-weight", 1, "-uniform", "half"});
    // However small the window, the lists show their headings and three rows, and the checks two lines.
    tk.call({"grid", "rowconfigure", body, 1, "-weight", 1, "-minsize", 4 * (line + svc_.px(4)) + 2 * pad + svc_.px(6)});
    tk.call({"grid", "rowconfigure", body, 4, "-weight", 1, "-minsize", 2 * line + 2 * pad + svc_.px(10)});

    auto heading = [&](const std::string& name, const std::string& text, int row, int column) {
        const std::string w = tk::child_path(body, name);
        tk.call({"ttk::label", w, "-text", text, "-font", std::vector<std::string>{"微软雅黑", "12", "bold"}});
        tk.call({"grid", w, "-row", row, "-column", column, "-sticky", "w", "-padx", pad, "-pady", std::vector<std::string>{std::to_string(pad), "0"}});
    };
    auto tree = [&](const std::string& name, const std::vector<std::pair<std::string, int>>& columns, int column) {
        const std::string frame = tk::child_path(body, name + "_frame");
        tk.call({"ttk::frame", frame});
        tk.call({"grid", frame, "-row", 1, "-column", column, "-sticky", "nsew", "-padx", pad, "-pady", pad});
        const std::string w = tk::child_path(frame, name);
        const std::string bar = tk::child_path(frame, "bar");
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < columns.size(); ++i) ids.push_back("c" + std::to_string(i));
        tk.call({"ttk::treeview", w, "-columns", ids, "-show", "headings", "-height", 6, "-selectmode", "browse",
                 "-style", "Plan.Treeview", "-yscrollcommand", std::vector<std::string>{bar, "set"}});
        tk.call({"ttk::scrollbar", bar, "-orient", "vertical", "-command", std::vector<std::string>{w, "yview"}});
        for (std::size_t i = 0; i < columns.size(); ++i) {
            tk.call({w, "heading", ids[i], "-text", columns[i].first});
            tk.call({w, "column", ids[i], "-width", svc_.px(columns[i].second), "-minwidth", svc_.px(30)});
        }
        tk.call({"pack", bar, "-side", "right", "-fill", "y"});
        tk.call({"pack", w, "-side", "left", "-fill", "both", "-expand", 1});
        return w;
    };

    heading("fields_heading", "地块", 0, 0);
    heading("seasons_heading", "茬口", 0, 1);
    fields_tree = tree("fields", {{"名称", 110}, {"面积（亩）", 70}, {"地区", 70}, {"土壤", 60}, {"备注", 140}}, 0);
    seasons_tree = tree("seasons", {{"年份", 55}, {"季节", 40}, {"作物", 70}, {"除草剂", 120}, {"病虫害", 110}, {"计划", 40}}, 1);
    tk.bind(fields_tree, "<<TreeviewSelect>>", command([this](const tk::Args&) { on_field_selected(); }));
    tk.bind(seasons_tree, "<<TreeviewSelect>>", command([this](const tk::Args&) { on_season_selected(); }));

    // A value is taken when the user leaves its box, presses Return in it or picks it from its list.
    auto takes = [&](const std::string& w, const tk::Command& apply, bool list) {
        tk.bind(w, "<FocusOut>", apply);
        tk.bind(w, "<Return>", apply);
        if (list) tk.bind(w, "<<ComboboxSelected>>", apply);
    };
    auto entry = [&](const std::string& w, std::string& var, const std::string& hint, int row) {
        var = tk.new_var_name(hint);
        tk.set_var(var, "");
        tk.call({"ttk::entry", w, "-textvariable", var, "-width", 24});
        tk.call({"grid", w, "-row", row, "-column", 1, "-sticky", "ew", "-padx", svc_.px(3), "-pady", svc_.px(2)});
    };
    auto combo = [&](const std::string& w, std::string& var, const std::string& hint, int row,
                     const std::vector<std::string>& values, bool readonly) {
        var = tk.new_var_name(hint);
        tk.set_var(var, "");
        tk.call({"ttk::combobox", w, "-textvariable", var, "-width", 22, "-values", values, "-state",
                 readonly ? "readonly" : "normal"});
        tk.call({"grid", w, "-row", row, "-column", 1, "-sticky", "ew", "-padx", svc_.px(3), "-pady", svc_.px(2)});
    };

    // The selected field's values.
    const std::string ff = tk::child_path(body, "field_form");
    tk.call({"ttk::frame", ff});
    tk.call({"grid", ff, "-row", 2, "-column", 0, "-sticky", "new", "-padx", pad});
    tk.call({"grid", "columnconfigure", ff, 1, "-weight", 1});
    const tk::Command& take_field = command([this](const tk::Args&) { apply_field(); });
    field_name = labelled(ff, "name", "名称", 0);
    entry(field_name, field_nameV, "plan_name", 0);
    field_area = labelled(ff, "area", "面积（亩）", 1);
    entry(field_area, field_areaV, "plan_area", 1);
    field_region = labelled(ff, "region", "地区", 2);
    combo(field_region, field_regionV, "plan_region", 2, plan::region_names(), false);
    field_soil = labelled(ff, "soil", "土壤", 3);
    combo(field_soil, field_soilV, "plan_soil", 3, plan::soil_names(), true);
    field_note = labelled(ff, "note", "备注", 4);
    entry(field_note, field_noteV, "plan_note", 4);
    for (const auto& w : {field_name, field_area, field_note}) takes(w, take_field, false);
    for (const auto& w : {field_region, field_soil}) takes(w, take_field, true);
    const std::string fb = tk::child_path(ff, "buttons");
    tk.call({"ttk::frame", fb});
    tk.call({"grid", fb, "-row", 5, "-column", 0, "-columnspan", 2, "-sticky", "w", "-pady", svc_.px(3)});
    add_field_button = tk::child_path(fb, "add");
    tk.call({"ttk::button", add_field_button, "-text", "添加地块", "-command", cmd([this](const tk::Args&) { add_field(); })});
    delete_field_button = tk::child_path(fb, "delete");
    tk.call({"ttk::button", delete_field_button, "-text", "删除地块", "-command",
             cmd([this](const tk::Args&) { delete_field(); })});
    tk.call({"pack", add_field_button, delete_field_button, "-side", "left", "-padx", svc_.px(3)});

    // The selected season's values.
    const std::string sf = tk::child_path(body, "season_form");
    tk.call({"ttk::frame", sf});
    tk.call({"grid", sf, "-row", 2, "-column", 1, "-sticky", "new", "-padx", pad});
    tk.call({"grid", "columnconfigure", sf, 1, "-weight", 1});
    const tk::Command& take_season = command([this](const tk::Args&) { apply_season(); });
    season_year = labelled(sf, "year", "年份", 0);
    entry(season_year, season_yearV, "plan_year", 0);
    season_season = labelled(sf, "season", "季节", 1);
    combo(season_season, season_seasonV, "plan_season", 1, plan::season_names(), true);
    season_crop = labelled(sf, "crop", "作物", 2);
    combo(season_crop, season_cropV, "plan_crop", 2, plan::candidate_crops(), false);
    season_herbicides = labelled(sf, "herbicides", "除草剂", 3);
    entry(season_herbicides, season_herbicidesV, "plan_herbicides", 3);
    season_problems = labelled(sf, "problems", "病虫害", 4);
    entry(season_problems, season_problemsV, "plan_problems", 4);
    for (const auto& w : {season_year, season_herbicides, season_problems}) takes(w, take_season, false);
    for (const auto& w : {season_season, season_crop}) takes(w, take_season, true);
    // Lists beside the two boxes of names: a name picked is added to the names typed.
    auto picker = [&](const std::string& name, std::string& var, int row, const std::vector<std::string>& values,
                      const std::string& target) {
        const std::string w = tk::child_path(sf, name);
        var = tk.new_var_name(name);
        tk.set_var(var, "");
        tk.call({"ttk::combobox", w, "-textvariable", var, "-width", 10, "-values", values, "-state", "readonly"});
        tk.call({"grid", w, "-row", row, "-column", 2, "-sticky", "ew", "-padx", svc_.px(3)});
        tk.bind(w, "<<ComboboxSelected>>", command([this, &var, target](const tk::Args&) { add_picked(var, target); }));
        return w;
    };
    herbicide_pick = picker("herbicide_pick", herbicide_pickV, 3,
                            herbicide_names(svc_.program_file(core::names::kHerbicideTable)), season_herbicidesV);
    problem_pick = picker("problem_pick", problem_pickV, 4, plan::problem_names(), season_problemsV);
    season_planned = tk::child_path(sf, "planned");
    season_plannedV = tk.new_var_name("plan_planned");
    tk.set_var(season_plannedV, "0");
    tk.call({"ttk::checkbutton", season_planned, "-text", "计划（要检查的这一茬）", "-variable", season_plannedV,
             "-command", take_season.name()});
    tk.call({"grid", season_planned, "-row", 5, "-column", 1, "-sticky", "w", "-padx", svc_.px(3)});
    const std::string sb = tk::child_path(sf, "buttons");
    tk.call({"ttk::frame", sb});
    tk.call({"grid", sb, "-row", 6, "-column", 0, "-columnspan", 3, "-sticky", "w", "-pady", svc_.px(3)});
    add_season_button = tk::child_path(sb, "add");
    tk.call({"ttk::button", add_season_button, "-text", "添加茬口", "-command", cmd([this](const tk::Args&) { add_season(); })});
    delete_season_button = tk::child_path(sb, "delete");
    tk.call({"ttk::button", delete_season_button, "-text", "删除茬口", "-command",
             cmd([this](const tk::Args&) { delete_season(); })});
    tk.call({"pack", add_season_button, delete_season_button, "-side", "left", "-padx", svc_.px(3)});

    // The checks and the ranking, read-only.
    heading("checks_heading", "计划茬口的检查", 3, 0);
    heading("ranking_heading", "推荐下一茬", 3, 1);
    const std::vector<tk::Word> text_options{"-height", 10, "-width", 40, "-wrap", "char", "-font", "TkDefaultFont"};
    const std::string checks_frame = tk::child_path(body, "checks");
    checks_text = tk::scrolled_text(tk, checks_frame, text_options);
    tk.call({"grid", checks_frame, "-row", 4, "-column", 0, "-sticky", "nsew", "-padx", pad, "-pady", pad});
    const std::string ranking_frame = tk::child_path(body, "ranking");
    ranking_area = tk::scrolled_text(tk, ranking_frame, text_options);
    tk.call({"grid", ranking_frame, "-row", 4, "-column", 1, "-sticky", "nsew", "-padx", pad, "-pady", pad});
    for (const auto& w : {checks_text, ranking_area}) tk.call({w, "configure", "-state", "disabled"});

    const std::string bottom = tk::child_path(body, "bottom");
    tk.call({"ttk::frame", bottom});
    tk.call({"grid", bottom, "-row", 5, "-column", 0, "-columnspan", 2, "-sticky", "ew", "-padx", pad});
    statusV = tk.new_var_name("plan_status");
    tk.set_var(statusV, "");
    status = tk::child_path(bottom, "status");
    tk.call({"ttk::label", status, "-textvariable", statusV, "-foreground", "firebrick", "-anchor", "w"});
    report_button = tk::child_path(bottom, "report");
    tk.call({"ttk::button", report_button, "-text", "保存报告", "-command", cmd([this](const tk::Args&) { save_report(); })});
    tk.call({"pack", report_button, "-side", "right", "-pady", svc_.px(3)});
    tk.call({"pack", status, "-side", "left", "-fill", "x", "-expand", 1});
    // The status line wraps within the room left beside the button.
    tk.bind(status, "<Configure>", command([this](const tk::Args& a) {
                if (!a.empty()) tk_.call({status, "configure", "-wraplength", a[0]});
            }),
            {"%w"});

    build_chart(5);
}

void 轮作计划界面::build_chart(int row) {
    // Between the checks and the status line, across both halves.
    tk_.call({"grid", tk::child_path(body, "bottom"), "-row", row + 2});
    const std::string heading = tk::child_path(body, "chart_heading");
    tk_.call({"ttk::label", heading, "-text", "轮作图", "-font", std::vector<std::string>{"微软雅黑", "12", "bold"}});
    tk_.call({"grid", heading, "-row", row, "-column", 0, "-sticky", "w", "-padx", svc_.px(4)});
    chart_ = std::make_unique<RotationChart>(svc_, tk::child_path(body, "chart"),
                                             [this](std::size_t field, std::optional<std::size_t> season) {
                                                 pick_from_chart(field, season);
                                             });
    tk_.call({"grid", chart_->frame, "-row", row + 1, "-column", 0, "-columnspan", 2, "-sticky", "nsew", "-padx",
              svc_.px(4), "-pady", svc_.px(4)});
    chart_row_ = row + 1;
    tk_.call({"grid", "rowconfigure", body, chart_row_, "-weight", 2});
}

void 轮作计划界面::refresh_chart() {
    if (!chart_) return;
    chart_->show(plan::chart_layout(plan(), knowledge_));
    // However small the window, the chart keeps room for three fields (as many as there are, when
    // fewer), and the window is never made smaller than its rows' least heights.
    const int least = chart_->least_height(plan().fields.size());
    if (least == chart_least_) return;
    chart_least_ = least;
    tk_.call({"grid", "rowconfigure", body, chart_row_, "-minsize", least});
    keep_grid_whole(640, body);
}

void 轮作计划界面::pick_from_chart(std::size_t field, std::optional<std::size_t> season) {
    apply_field();
    apply_season();
    if (!tk::window_exists(tk_, master) || field >= plan().fields.size()) return;
    if (field_ != field) select_field(field, false);
    if (season && season_ != season) select_season(season);
}

void 轮作计划界面::tell(const std::string& message) { tk_.set_var(statusV, message); }

void 轮作计划界面::show_refused() {
    std::vector<const Refused*> shown;
    if (field_) {
        if (auto it = refused_fields_.find(*field_); it != refused_fields_.end()) shown.push_back(&it->second);
        if (season_) {
            if (auto it = refused_seasons_.find({*field_, *season_}); it != refused_seasons_.end()) shown.push_back(&it->second);
        }
    }
    const std::pair<const std::string*, const std::string*> boxes[] = {
        {&field_nameV, &field_name}, {&field_areaV, &field_area}, {&season_yearV, &season_year}, {&season_seasonV, &season_season}};
    std::string message;
    for (const auto& [var, box] : boxes) {
        bool refused = false;
        for (const Refused* r : shown) {
            for (const auto& [typed_var, text] : r->typed) {
                if (typed_var != *var) continue;
                refused = true;
                if (tk_.get_var(*var) != text) tk_.set_var(*var, text);
            }
        }
        const bool combobox = box == &season_season;
        tk_.call({*box, "configure", "-style", refused ? (combobox ? kRefusedCombobox : kRefusedEntry) : ""});
    }
    for (const Refused* r : shown) message += (message.empty() ? "" : "\n") + r->message;
    if (message.empty() && !carry_over_problem_.empty()) message = "不检查除草剂残留：" + carry_over_problem_;
    tell(message);
}

void 轮作计划界面::keep_refused(bool season, Refused refused) {
    if (!season && field_) {
        if (!refused.typed.empty()) refused_fields_[*field_] = std::move(refused);
        else refused_fields_.erase(*field_);
    }
    if (season && field_ && season_) {
        if (!refused.typed.empty()) refused_seasons_[{*field_, *season_}] = std::move(refused);
        else refused_seasons_.erase({*field_, *season_});
    }
    show_refused();
}

void 轮作计划界面::forget_field(std::size_t index) {
    std::map<std::size_t, Refused> fields;
    for (auto& [i, r] : refused_fields_) {
        if (i != index) fields.emplace(i > index ? i - 1 : i, std::move(r));
    }
    refused_fields_ = std::move(fields);
    std::map<std::pair<std::size_t, std::size_t>, Refused> seasons;
    for (auto& [at, r] : refused_seasons_) {
        if (at.first != index) seasons.emplace(std::pair(at.first > index ? at.first - 1 : at.first, at.second), std::move(r));
    }
    refused_seasons_ = std::move(seasons);
}

void 轮作计划界面::forget_season(std::size_t field, std::size_t index) {
    std::map<std::pair<std::size_t, std::size_t>, Refused> seasons;
    for (auto& [at, r] : refused_seasons_) {
        if (at.first != field) seasons.emplace(at, std::move(r));
        else if (at.second != index) seasons.emplace(std::pair(field, at.second > index ? at.second - 1 : at.second), std::move(r));
    }
    refused_seasons_ = std::move(seasons);
}

std::string 轮作计划界面::refused_list() const {
    std::string list;
    const auto& fields = svc_.state().field_plan.fields;
    for (const auto& [i, r] : refused_fields_) {
        if (i < fields.size()) list += "地块“" + fields[i].name + "”：" + r.message + "\n";
    }
    for (const auto& [at, r] : refused_seasons_) {
        if (at.first >= fields.size() || at.second >= fields[at.first].seasons.size()) continue;
        list += "地块“" + fields[at.first].name + "”的第 " + std::to_string(at.second + 1) + " 个茬口（" +
                season_title(fields[at.first].seasons[at.second]) + "）：" + r.message + "\n";
    }
    return list;
}

bool 轮作计划界面::may_close(bool quitting) {
    // A second press of a close button while the question is open adds nothing.
    if (asking_close_) return false;
    if (!tk::window_exists(tk_, master)) return true;
    apply_field();
    apply_season();
    if (!tk::window_exists(tk_, master)) return true;
    if (!has_refused()) return true;
    asking_close_ = true;
    const AfterDialog after = before_dialog();
    const bool drop = after.services().dialogs.ask_yes_no(
        quitting ? "退出 Tesmir" : "关闭轮作计划",
        std::string("轮作计划中有填写的内容没有被接受，") + (quitting ? "现在退出" : "关闭窗口") +
            "将丢弃这些内容：\n\n" + refused_list(),
        std::string("是：") + (quitting ? "退出" : "关闭窗口") + "，丢弃这些内容\n否：返回轮作计划窗口，改正后再关闭",
        platform::Preset::No);
    if (!after.open()) return true;
    asking_close_ = false;
    // The text goes with the window; should the program not end after all (a later question), it
    // stays, and a later close asks again.
    return drop;
}

void 轮作计划界面::put_text(const std::string& area, const std::string& text) {
    tk_.call({area, "configure", "-state", "normal"});
    tk_.call({area, "delete", "1.0", "end"});
    tk_.call({area, "insert", "end", text});
    tk_.call({area, "configure", "-state", "disabled"});
}

bool 轮作计划界面::save() {
    refresh_chart();
    const AfterDialog after = before_dialog();
    after.services().save_field_plan();
    return after.open();
}

void 轮作计划界面::refresh_fields() {
    tk_.call({fields_tree, "delete", tk_.call_list({fields_tree, "children", ""})});
    for (std::size_t i = 0; i < plan().fields.size(); ++i) {
        const plan::Field& f = plan().fields[i];
        tk_.call({fields_tree, "insert", "", "end", "-id", item_id('f', i), "-values",
                  std::vector<std::string>{f.name, f.area ? plan::area_text(*f.area) : "", f.region, f.soil, f.note}});
    }
    if (field_ && *field_ < plan().fields.size()) tk_.call({fields_tree, "selection", "set", item_id('f', *field_)});
}

void 轮作计划界面::refresh_seasons() {
    tk_.call({seasons_tree, "delete", tk_.call_list({seasons_tree, "children", ""})});
    if (!field_) return;
    const plan::Field& f = plan().fields[*field_];
    for (std::size_t i = 0; i < f.seasons.size(); ++i) {
        const plan::Season& s = f.seasons[i];
        tk_.call({seasons_tree, "insert", "", "end", "-id", item_id('s', i), "-values",
                  std::vector<std::string>{s.year > 0 ? std::to_string(s.year) : "", s.season, s.crop,
                                           core::enumerated(s.herbicides), core::enumerated(s.problems),
                                           s.planned ? "计划" : ""}});
    }
    if (season_ && *season_ < f.seasons.size()) tk_.call({seasons_tree, "selection", "set", item_id('s', *season_)});
}

void 轮作计划界面::refresh_advice() {
    if (!field_) {
        put_text(checks_text, "");
        put_text(ranking_area, "");
        return;
    }
    const plan::Field& f = plan().fields[*field_];
    put_text(checks_text, planned_checks_text(f, knowledge_));
    put_text(ranking_area, ranking_text(f, knowledge_));
}

void 轮作计划界面::fill_field_boxes() {
    const bool has = field_.has_value();
    const plan::Field empty;
    const plan::Field& f = has ? plan().fields[*field_] : empty;
    tk_.set_var(field_nameV, f.name);
    tk_.set_var(field_areaV, f.area ? plan::area_text(*f.area) : "");
    tk_.set_var(field_regionV, f.region);
    tk_.set_var(field_soilV, f.soil);
    tk_.set_var(field_noteV, f.note);
    const char* state = has ? "normal" : "disabled";
    for (const auto& w : {field_name, field_area, field_region, field_note, delete_field_button, add_season_button}) {
        tk_.call({w, "configure", "-state", state});
    }
    tk_.call({field_soil, "configure", "-state", has ? "readonly" : "disabled"});
    show_refused();
}

void 轮作计划界面::fill_season_boxes() {
    const bool has = field_ && season_;
    const plan::Season empty;
    const plan::Season& s = has ? plan().fields[*field_].seasons[*season_] : empty;
    tk_.set_var(season_yearV, s.year > 0 ? std::to_string(s.year) : "");
    tk_.set_var(season_seasonV, s.season);
    tk_.set_var(season_cropV, s.crop);
    tk_.set_var(season_herbicidesV, core::enumerated(s.herbicides));
    tk_.set_var(season_problemsV, core::enumerated(s.problems));
    tk_.set_var(season_plannedV, s.planned ? "1" : "0");
    const char* state = has ? "normal" : "disabled";
    for (const auto& w : {season_year, season_crop, season_herbicides, season_problems, season_planned,
                          delete_season_button}) {
        tk_.call({w, "configure", "-state", state});
    }
    for (const auto& w : {season_season, herbicide_pick, problem_pick}) {
        tk_.call({w, "configure", "-state", has ? "readonly" : "disabled"});
    }
    show_refused();
}

void 轮作计划界面::select_field(std::optional<std::size_t> index, bool list_changed) {
    if (index && *index >= plan().fields.size()) index.reset();
    field_ = index;
    season_.reset();
    if (field_ && !plan().fields[*field_].seasons.empty()) season_ = 0;
    if (chart_) chart_->select(field_, season_);
    // The list is made again only when fields came or went: a click in a list of a county's
    // 100 000 fields moves the selection, not every row.
    if (list_changed) {
        refresh_fields();
    } else if (field_) {
        tk_.call({fields_tree, "selection", "set", item_id('f', *field_)});
        tk_.call({fields_tree, "see", item_id('f', *field_)});
    }
    fill_field_boxes();
    refresh_seasons();
    fill_season_boxes();
    refresh_advice();
}

void 轮作计划界面::select_season(std::optional<std::size_t> index) {
    if (!field_ || (index && *index >= plan().fields[*field_].seasons.size())) index.reset();
    season_ = index;
    if (chart_) chart_->select(field_, season_);
    refresh_seasons();
    fill_season_boxes();
}

void 轮作计划界面::on_field_selected() {
    const std::vector<std::string> selected = tk_.call_list({fields_tree, "selection"});
    if (selected.empty()) return;
    const std::optional<std::size_t> index = index_of(selected.front());
    if (index == field_) return;
    // What the boxes hold belongs to the field and season they show: taken, or kept as refused.
    apply_field();
    apply_season();
    if (!tk::window_exists(tk_, master)) return;
    select_field(index, false);
}

void 轮作计划界面::on_season_selected() {
    const std::vector<std::string> selected = tk_.call_list({seasons_tree, "selection"});
    if (selected.empty()) return;
    const std::optional<std::size_t> index = index_of(selected.front());
    if (index == season_) return;
    apply_season();
    if (!tk::window_exists(tk_, master)) return;
    select_season(index);
}

void 轮作计划界面::apply_field() {
    if (applying_ || !field_ || !tk::window_exists(tk_, master)) return;
    applying_ = true;
    plan::Field& f = plan().fields[*field_];
    const plan::Field before = f;
    Refused refused;
    auto refuse = [&refused](const std::string& var, const std::string& typed, const std::string& why) {
        refused.typed.emplace_back(var, typed);
        refused.message += (refused.message.empty() ? "" : "\n") + why;
    };
    const std::string name = tk_.get_var(field_nameV);
    if (name != f.name) {
        if (auto problem = plan::field_name_problem(plan(), name, *field_)) {
            refuse(field_nameV, name, *problem);
        } else {
            f.name = name;
        }
    }
    const std::string area_typed = tk_.get_var(field_areaV);
    const plan::AreaInput area = plan::read_area(area_typed);
    if (!area.ok) {
        refuse(field_areaV, area_typed, area.error);
    } else if (area.area != f.area) {
        f.area = area.area;
    }
    f.region = tk_.get_var(field_regionV);
    f.soil = tk_.get_var(field_soilV);
    f.note = tk_.get_var(field_noteV);
    const bool changed = f.name != before.name || f.area != before.area || f.region != before.region ||
                         f.soil != before.soil || f.note != before.note;
    // What was refused stays typed in its box, kept with the field; the status line says why.
    keep_refused(false, std::move(refused));
    if (changed) {
        const std::size_t index = *field_;
        const std::vector<std::string> values{f.name, f.area ? plan::area_text(*f.area) : "", f.region, f.soil, f.note};
        tk_.call({fields_tree, "item", item_id('f', index), "-values", values});
        if (f.region != before.region) refresh_advice();
        if (!save()) return;
    }
    applying_ = false;
}

void 轮作计划界面::apply_season() {
    if (applying_ || !field_ || !season_ || !tk::window_exists(tk_, master)) return;
    applying_ = true;
    plan::Field& f = plan().fields[*field_];
    plan::Season& s = f.seasons[*season_];
    const plan::Season before = s;
    std::string refused;
    const std::string year_text = tk_.get_var(season_yearV);
    const std::string season = tk_.get_var(season_seasonV);
    std::optional<int> year = before.year > 0 ? std::optional<int>(before.year) : std::nullopt;
    if (!(year_text.empty() && !year)) {
        const plan::YearInput typed = plan::read_year(year_text);
        if (typed.year) year = typed.year;
        else refused = typed.error;
    }
    // A season that another of the field's seasons has in that year is refused, year and season
    // both staying as typed.
    const int new_year = year.value_or(0);
    if (refused.empty() && new_year > 0 && !season.empty() && (new_year != before.year || season != before.season)) {
        if (auto clash = plan::season_clash(f, new_year, season, *season_)) refused = *clash;
    }
    if (refused.empty()) {
        s.year = new_year;
        s.season = season;
    }
    // The year and the season are taken together: when they are not, both stay as typed.
    Refused kept;
    if (!refused.empty()) {
        kept.typed.emplace_back(season_yearV, year_text);
        if (season != before.season) kept.typed.emplace_back(season_seasonV, season);
        kept.message = refused;
    }
    s.crop = tk_.get_var(season_cropV);
    s.herbicides = plan::split_names(tk_.get_var(season_herbicidesV));
    s.problems = plan::split_names(tk_.get_var(season_problemsV));
    s.planned = tk_.get_var(season_plannedV) == "1";
    const bool changed = s.year != before.year || s.season != before.season || s.crop != before.crop ||
                         s.herbicides != before.herbicides || s.problems != before.problems ||
                         s.planned != before.planned;
    keep_refused(true, std::move(kept));
    if (changed) {
        refresh_seasons();
        refresh_advice();
        if (!save()) return;
    }
    applying_ = false;
}

void 轮作计划界面::show_replaced_plan() {
    // Text refused for the plan before belongs to no field of this one.
    refused_fields_.clear();
    refused_seasons_.clear();
    refresh_chart();
    select_field(plan().fields.empty() ? std::nullopt : std::optional<std::size_t>(0));
}

void 轮作计划界面::add_picked(const std::string& pickV, const std::string& var) {
    const std::string picked = tk_.get_var(pickV);
    tk_.set_var(pickV, "");
    if (picked.empty()) return;
    std::vector<std::string> names = plan::split_names(tk_.get_var(var));
    if (std::find(names.begin(), names.end(), picked) == names.end()) names.push_back(picked);
    tk_.set_var(var, core::enumerated(names));
    apply_season();
}

void 轮作计划界面::add_field() {
    apply_field();
    apply_season();
    if (!tk::window_exists(tk_, master)) return;
    plan::Field f;
    for (int n = static_cast<int>(plan().fields.size()) + 1;; ++n) {
        f.name = "地块" + std::to_string(n);
        if (!plan::field_name_problem(plan(), f.name)) break;
    }
    f.soil = "不清楚";
    plan().fields.push_back(std::move(f));
    select_field(plan().fields.size() - 1);
    tk_.call({"focus", field_name});
    tk_.call({field_name, "selection", "range", 0, "end"});
    save();
}

void 轮作计划界面::delete_field() {
    if (!field_) return;
    const AfterDialog after = before_dialog();
    const std::size_t index = *field_;
    const plan::Field& f = plan().fields[index];
    if (!f.seasons.empty()) {
        const bool yes = after.services().dialogs.ask_yes_no(
            "删除地块", "确定删除地块“" + f.name + "”吗？",
            "这块地有 " + std::to_string(f.seasons.size()) + " 个茬口的记录，会一起删除。", platform::Preset::No);
        if (!after.open() || !yes) return;
    }
    // The field the question was about, should the list have changed meanwhile.
    if (field_ != index || index >= plan().fields.size()) return;
    plan().fields.erase(plan().fields.begin() + static_cast<std::ptrdiff_t>(index));
    // Text refused for it goes with it; what was refused for the others stays with them.
    forget_field(index);
    if (plan().fields.empty()) select_field(std::nullopt);
    else select_field(std::min(index, plan().fields.size() - 1));
    save();
}

void 轮作计划界面::add_season() {
    apply_field();
    apply_season();
    if (!field_ || !tk::window_exists(tk_, master)) return;
    plan::Field& f = plan().fields[*field_];
    // After the field's latest season (a new field starts with this year's spring), never on a
    // season the field has already.
    plan::Season s;
    int year = 0;
    int index = 0;
    for (const auto& other : f.seasons) {
        const int i = plan::season_index(other.season);
        if (other.year > 0 && i >= 0 && (other.year > year || (other.year == year && i >= index))) {
            year = other.year;
            index = i + 1;
        }
    }
    if (year == 0) year = svc_.clock.today().year;
    for (;; ++index) {
        if (index > 3) {
            index = 0;
            ++year;
        }
        // Past the last year a plan can hold (a latest season in 9999): from this year's spring on.
        if (year > 9999) {
            year = svc_.clock.today().year;
            index = 0;
        }
        if (!plan::season_clash(f, year, plan::season_names()[static_cast<std::size_t>(index)])) break;
    }
    s.year = year;
    s.season = plan::season_names()[static_cast<std::size_t>(index)];
    f.seasons.push_back(std::move(s));
    tell("");
    select_season(f.seasons.size() - 1);
    refresh_advice();
    tk_.call({"focus", season_crop});
    save();
}

void 轮作计划界面::delete_season() {
    apply_field();
    if (!field_ || !season_ || !tk::window_exists(tk_, master)) return;
    plan::Field& f = plan().fields[*field_];
    const std::size_t index = *season_;
    f.seasons.erase(f.seasons.begin() + static_cast<std::ptrdiff_t>(index));
    forget_season(*field_, index);
    select_season(f.seasons.empty() ? std::nullopt : std::optional<std::size_t>(std::min(index, f.seasons.size() - 1)));
    refresh_advice();
    save();
}

void 轮作计划界面::save_report() {
    apply_field();
    apply_season();
    const AfterDialog after = before_dialog();
    Services& svc = after.services();
    const std::string chosen = svc.dialogs.choose_save_file("保存轮作计划报告", platform::to_utf8(svc.state().home_folder),
                                                            plan::kReportFileName);
    if (!after.open() || chosen.empty()) return;
    const store::Date today = svc.clock.today();
    const std::string made = std::to_string(today.year) + "年" + std::to_string(today.month) + "月" +
                             std::to_string(today.day) + "日";
    const std::string html = plan::report_html(svc.state().field_plan, knowledge_, made);
    const std::filesystem::path file = platform::to_path(chosen);
    if (auto failure = platform::write_file_atomic(file, html)) {
        svc.dialogs.error("保存失败", "无法保存轮作计划报告：\n" + chosen + "\n\n原因：" + *failure +
                                          "\n\n轮作记录本身不受影响，可以换个位置再保存报告。");
        return;
    }
    svc.documents.open_file(file, "轮作计划报告");
}

}  // namespace ui
