#include "ui/guidance/guidance_window.hpp"

#include "core/rotation_texts.hpp"

#include "platform/files.hpp"
#include "store/growth_stage.hpp"
#include "store/planting.hpp"
#include "tk/widgets.hpp"
#include "ui/content/content_window.hpp"
#include "ui/guidance/backup_import.hpp"
#include "ui/guidance/crop_progress.hpp"
#include "ui/guidance/guidance_logic.hpp"
#include "ui/guidance/search_window.hpp"
#include "ui/guidance/season_calendar.hpp"
#include "ui/styles.hpp"

namespace ui {

using store::Json;

技术界面::技术界面(Services& services, std::string master_) : WindowBase(services, std::move(master_)) {
    on_close([this] { 关闭_技术指导窗口(); });
    添加部件();
    // The window shows what it opened with, the growth stage too, before a save that failed is
    // told: the message never stands over the stage of the last time.
    填入种植参数();
    watch_panel_fields();
    当前建议();
    svc_.save_store();
}

技术界面::~技术界面() {
    // The variables outlive the window: their traces go with the command they call.
    for (const auto& f : panel_fields_) {
        try {
            tk_.call({"trace", "remove", "variable", f.var, "write", f.trace.name()});
        } catch (const tk::Error&) {
        }
    }
}

void 技术界面::watch_panel_fields() {
    const std::string fields[][4] = {{"地点", 种植地点, 种植地点V, "种植地点"},
                                     {"规模", 种植规模, 种植规模V, "种植规模"},
                                     {"花生品种", 花生品种, 花生品种V, "花生品种"},
                                     {"目标产量", 目标产量, 目标产量V, "目标产量"},
                                     {"除草剂", 除草剂, 除草剂V, "除草剂"}};
    panel_fields_.clear();
    panel_fields_.reserve(std::size(fields));
    for (const auto& f : fields) panel_fields_.push_back({f[0], f[1], f[2], f[3], {}});
    // A variable's trace sees every change, however it was made: a key, a paste, a pick from a list.
    for (std::size_t i = 0; i < panel_fields_.size(); ++i) {
        PanelField& f = panel_fields_[i];
        f.trace = tk_.command([this, i](const tk::Args&) { take_field(panel_fields_[i]); });
        tk_.call({"trace", "add", "variable", f.var, "write", f.trace.name()});
        if (is_number_field(f.key)) mark_field(f, !store::read_whole_number(text(f.var)));
    }
}

void 技术界面::take_field(const PanelField& field) {
    if (filling_) return;
    Json& record = store::ensure_object(svc_.technique_store(), store::kPlantingRecord);
    const FieldTake taken = take_panel_field(record, field.key, text(field.var));
    if (is_number_field(field.key)) mark_field(field, taken == FieldTake::NotANumber);
}

void 技术界面::mark_field(const PanelField& field, bool refused) {
    // The typed text stays as it is, in red while the record cannot take it.
    const std::string colour = refused ? "red3" : "";
    if (tk_.call({field.widget, "cget", "-foreground"}) != colour) {
        tk_.call({field.widget, "configure", "-foreground", colour});
    }
}

bool 技术界面::field_refused(const std::string& key) const {
    for (const auto& f : panel_fields_) {
        if (f.key == key) return !tk_.call({f.widget, "cget", "-foreground"}).empty();
    }
    return false;
}

void 技术界面::take_sowing_date() {
    take_sowing_entry(store::ensure_object(svc_.technique_store(), store::kPlantingRecord), text(花生播种日期V));
}

bool 技术界面::may_close() {
    const Json& record = store::ensure_object(svc_.technique_store(), store::kPlantingRecord);
    std::string message;
    for (const auto& f : panel_fields_) {
        if (!is_number_field(f.key) || store::read_whole_number(text(f.var))) continue;
        const auto kept = record.find(f.key);
        message += f.label + "“" + text(f.var) + "”不是整数，没有记入种植参数（仍为 " +
                   (kept == record.end() ? std::string("空") : field_text(*kept)) + "）。\n";
    }
    if (message.empty()) return true;
    // The window can be closed again while the question is open, and this object let go with it.
    const AfterDialog after = before_dialog();
    const bool close = after.services().dialogs.ask_yes_no(
        "提醒", message + "仍要关闭窗口吗？", "是：关闭窗口，种植参数保留原来的数值\n否：返回窗口修改",
        platform::Preset::No);  // closing drops what was typed: Return keeps it
    return close && after.open();
}

void 技术界面::添加部件() {
    tk::Interp& tk = tk_;
    auto cmd = [&](tk::Callback fn) -> const tk::Command& { return command(std::move(fn)); };

    mainmenubar = tk::child_path(master, "menubar");
    tk.call({"menu", mainmenubar, "-tearoff", 0, "-activeborderwidth", 1, "-font",
             std::vector<std::string>{"宋体", "18", "bold"}, "-relief", "sunken"});
    tk.call({mainmenubar, "add", "command", "-label", "导出数据", "-command",
             cmd([this](const tk::Args&) { 导出数据(); }).name()});
    tk.call({mainmenubar, "add", "command", "-label", "导入数据", "-command",
             cmd([this](const tk::Args&) { 导入数据(); }).name()});
    tk.call({mainmenubar, "add", "command", "-label", "帮助", "-command",
             cmd([this](const tk::Args&) { helptext(); }).name()});
    tk.call({mainmenubar, "add", "command", "-label", "查找", "-command",
             cmd([this](const tk::Args&) { 查找(); }).name()});
    tk.call({mainmenubar, "add", "command", "-label", "生育期日历", "-command",
             cmd([this](const tk::Args&) { 生育期日历(); }).name()});
    tk.call({master, "configure", "-menu", mainmenubar});

    title_soft = tk::child_path(master, "title_soft");
    tk.call({"ttk::label", title_soft, "-style", kLabelStyle, "-anchor", "n", "-text",
             "Velgrin" + svc_.state().rotation_crop});
    tk.call({"pack", title_soft, "-fill", "x"});
    tk.bind(title_soft, "<Configure>",
            cmd([this](const tk::Args& a) { label_resize(svc_.logical(a.empty() ? 0 : std::stoi(a[0]))); }), {"%w"});

    生育期_frame = tk::child_path(master, "panel");
    tk.call({"ttk::frame", 生育期_frame});
    // No padding above and below the panel, nor inside its inputs: the CJK faces that stand in for 宋体
    // and 微软雅黑 on X11 have taller lines than those fonts, and the button grid below needs every
    // pixel of the window's 455 once the fonts grow with its width.
    tk.call({"pack", 生育期_frame, "-fill", "x"});
    for (int c = 0; c < 6; ++c) tk.call({"grid", "columnconfigure", 生育期_frame, c, "-minsize", svc_.px(6), "-weight", 1});

    auto label = [&](const std::string& name, const std::string& text, int row, int column, bool justify) {
        std::string w = tk::child_path(生育期_frame, name);
        tk::Words words{"ttk::label", w, "-style", kLabelStyle, "-text", text};
        if (justify) {
            words.emplace_back("-justify");
            words.emplace_back("center");
        }
        tk.call(words);
        tk.call({"grid", w, "-row", row, "-column", column});
        labels.push_back(w);
    };
    // `chars`: the width the input asks for, in characters, enough for the texts it shows (a December
    // date, the longest stage name); the panel's six columns then fit the window at every font size
    // and share what is left over.
    auto input = [&](const std::string& kind, const std::string& name, std::string& var, int row, int column,
                     int chars, tk::Words grid_extra) {
        std::string w = tk::child_path(生育期_frame, name);
        var = tk.new_var_name(name + "V");
        tk.set_var(var, "");
        tk.call({kind, w, "-textvariable", var, "-justify", "center", "-width", chars});
        if (kind == "ttk::combobox") keep(tk::list_font_follows_box(tk, w));
        tk::Words grid{"grid", w, "-row", row, "-column", column, "-sticky", "ew"};
        grid.insert(grid.end(), grid_extra.begin(), grid_extra.end());
        tk.call(grid);
        return w;
    };

    label("crop_label", "轮种作物", 0, 0, true);
    轮种作物 = input("ttk::entry", "crop", 轮种作物V, 0, 1, 8, {});
    label("place_label", "种植地点", 0, 2, true);
    种植地点 = input("ttk::entry", "place", 种植地点V, 0, 3, 20, {"-columnspan", 3, "-padx", svc_.px(5)});
    label("variety_label", "花生品种", 1, 0, true);
    花生品种 = input("ttk::combobox", "variety", 花生品种V, 2, 0, 10, {});
    tk.set_var(花生品种V, store::kDefaultVariety);
    tk.call({花生品种, "configure", "-values", svc_.state().peanut_variety_dict.names()});
    tk.bind(花生品种, "<<ComboboxSelected>>", cmd([this](const tk::Args&) { 花生品种_select(); }));
    label("yield_label", "目标产量\n（公斤/亩）", 1, 1, true);
    目标产量 = input("ttk::combobox", "yield", 目标产量V, 2, 1, 8, {});
    tk.call({目标产量, "configure", "-values", target_yield_values()});
    tk.call({目标产量, "current", 3});
    label("area_label", "种植规模\n（亩）", 1, 2, true);
    种植规模 = input("ttk::entry", "area", 种植规模V, 2, 2, 6, {});
    tk.set_var(种植规模V, "50");
    label("herbicide_label", "除草剂", 1, 3, true);
    除草剂 = input("ttk::combobox", "herbicide", 除草剂V, 2, 3, 12, {});
    tk.bind(除草剂, "<<ComboboxSelected>>", cmd([this](const tk::Args&) { 除草剂_select(); }));
    label("date_label", "花生播种日期", 1, 4, false);
    花生播种日期 = input("ttk::entry", "date", 花生播种日期V, 2, 4, 14, {});
    const Json& dates = svc_.state().peanut_seeding_date;
    if (dates.is_array() && !dates.empty()) tk.set_var(花生播种日期V, field_text(dates.size() > 1 ? dates[1] : dates[0]));
    label("stage_label", "花生发育阶段", 1, 5, false);
    花生发育阶段 = input("ttk::combobox", "stage", 花生发育阶段V, 2, 5, 13, {"-padx", svc_.px(5)});
    tk.call({花生发育阶段, "configure", "-values", svc_.state().developing_stage});
    tk.call({花生发育阶段, "current", 0});
    tk.bind(花生发育阶段, "<<ComboboxSelected>>", cmd([this](const tk::Args&) { show_peanut_period(); }));

    show_frame = tk::child_path(master, "show_frame");
    tk.call({"panedwindow", show_frame, "-showhandle", 1, "-sashrelief", "raised", "-sashpad", 0, "-handlesize", svc_.px(10)});
    tk.call({"pack", show_frame, "-fill", "both", "-expand", 1});
    button_text_frame = tk::child_path(show_frame, "button_text_frame");
    tk.call({"ttk::frame", button_text_frame});
    tk.call({show_frame, "add", button_text_frame});
    function_frame = tk::child_path(button_text_frame, "function_frame");
    tk.call({"ttk::frame", function_frame});
    tk.call({"pack", function_frame, "-fill", "both", "-expand", 1});
    for (int i = 0; i < technique_grid_columns(); ++i) {
        tk.call({"grid", "columnconfigure", function_frame, i, "-minsize", svc_.px(6), "-weight", 1});
    }
    for (int i = 0; i < technique_grid_rows(); ++i) tk.call({"grid", "rowconfigure", function_frame, i, "-weight", 1});
    int n = 0;
    for (const TechniqueButton& b : technique_buttons()) {
        std::string w = tk::child_path(function_frame, std::string("b").append(std::to_string(n++)));
        const std::string text(b.text);
        // The command holds its row: what it does never depends on what the button shows.
        tk.call({"ttk::button", w, "-style", kButtonStyle, "-text", text, "-command",
                 cmd([this, &b](const tk::Args&) { press(b); }).name()});
        tk.call({"grid", w, "-row", b.row, "-column", b.column, "-columnspan", b.columnspan});
        buttons[text] = w;
    }

    // Computed when shown, from the sowing date in the entry then and today's date.
    auto progress = [this] { return crop_progress_text(text(花生播种日期V), svc_.clock.today()); };
    const double scale = svc_.state().display_scale;
    stage_tooltip = std::make_unique<Tooltip>(tk, 花生发育阶段, progress, 500, scale);
    advice_tooltip = std::make_unique<Tooltip>(tk, buttons.at("当前建议"), progress, 500, scale);
}

bool 技术界面::显示种植参数() {
    填入种植参数();
    return svc_.save_store();
}

void 技术界面::填入种植参数() {
    filling_ = true;
    struct Filled {
        bool& filling;
        ~Filled() { filling = false; }
    } filled{filling_};
    const core::AppState& s = svc_.state();
    int year = svc_.clock.today().year;
    Json& record = store::ensure_object(svc_.technique_store(), store::kPlantingRecord);
    Json crop = record.contains("轮种作物") ? record["轮种作物"] : Json("");
    fill_planting_defaults(record, year);
    tk::Interp& tk = tk_;
    tk.set_var(轮种作物V, field_text(crop));
    tk.set_var(种植规模V, field_text(record["规模"]));
    tk.set_var(种植地点V, field_text(record["地点"]));

    tk.set_var(花生播种日期V, field_text(record["播种日期"]));
    tk.set_var(花生品种V, field_text(record["花生品种"]));
    tk.set_var(目标产量V, field_text(record["目标产量"]));

    HerbicideTable table = read_herbicide_table(svc_.program_file(core::names::kHerbicideTable));
    core::CarryOverTable carry_over = core::read_carry_over_table(svc_.program_file(core::names::kCarryOverTable));
    // Both tables' problems in one message: a program folder that lacks one often lacks both.
    std::string problem = table.problem;
    if (!carry_over.problem.empty()) problem += (problem.empty() ? "" : "\n\n") + carry_over.problem;
    if (!problem.empty()) svc_.dialogs.warning("提醒", problem);
    herbicide_table_ = table.table;
    carry_over_rows_ = std::move(carry_over.rows);
    std::vector<std::string> common = common_herbicides(table.table, s.rotation_crop);
    tk.call({除草剂, "configure", "-values", common});
    // The herbicide the user chose last, else the first one the crops share.
    const std::string chosen = field_text(record["除草剂"]);
    tk.set_var(除草剂V, !chosen.empty() ? chosen : common.empty() ? std::string() : common.front());
    add_herbicide_entries(svc_.technique_store(), common);
    for (const auto& f : panel_fields_) {
        if (is_number_field(f.key)) mark_field(f, !store::read_whole_number(text(f.var)));
    }
}

void 技术界面::label_resize(int width) {
    tk::Interp& tk = tk_;
    int t = static_cast<int>(32.0 * width / 1150.0);
    int f = static_cast<int>(t * 0.66);
    int b = static_cast<int>(t * 0.68);
    tk.call({title_soft, "configure", "-font", std::vector<std::string>{"微软雅黑", std::to_string(t), "bold"}});
    for (const auto& l : labels) {
        tk.call({l, "configure", "-font", std::vector<std::string>{"宋体", std::to_string(f), "bold"}});
    }
    for (const auto& w : {轮种作物, 种植地点, 花生品种, 目标产量, 种植规模, 除草剂, 花生播种日期, 花生发育阶段}) {
        tk.call({w, "configure", "-font", std::vector<std::string>{"宋体", std::to_string(f)}});
    }
    tk.call({"ttk::style", "configure", kButtonStyle, "-font",
             std::vector<std::string>{"微软雅黑", std::to_string(b), "bold"}});
    // The panes' own requested height follows the sash, not their content: the buttons' is taken,
    // with the border of the panes and the interface's empty frame.
    keep_whole(450, {tk::child_path(master, "ui"), title_soft, 生育期_frame, function_frame}, 4);
}

void 技术界面::helptext() { svc_.documents.open_help(); }

std::string 技术界面::get_skill(const std::string& crop, const std::string& name) const {
    return store::text_at(svc_.state().skill_data_dict, crop, "栽培技术", name);
}

std::string 技术界面::get_period(const std::string& stage) const {
    return store::text_at(svc_.state().skill_data_dict, store::kPeanutRecord, "生育期", stage);
}

std::vector<std::string> 技术界面::get_pic_path_list(const std::string& skill_name) const {
    return svc_.pictures_of(skill_name);
}

按钮技术内容显示界面& 技术界面::显示栽培措施(const std::string& name) {
    return svc_.nav.open_content(name, get_skill(store::kPeanutRecord, name), "", get_pic_path_list(name));
}

按钮技术内容显示界面& 技术界面::显示生育期措施(const std::string& stage) {
    return svc_.nav.open_content(stage, get_period(stage), "", get_pic_path_list(stage));
}

按钮技术内容显示界面& 技术界面::显示除草剂使用方法(const std::string& name) {
    // The pictures of chemical weeding, whichever herbicide it is.
    std::vector<std::string> pictures = get_pic_path_list("化学除草");
    Json& peanut = store::ensure_peanut_record(svc_.technique_store());
    store::ensure_object(peanut, "除草剂", store::kPeanutRecord);
    return svc_.nav.open_content(name, store::text_at(svc_.state().skill_data_dict, store::kPeanutRecord, "除草剂", name),
                                 "除草剂", std::move(pictures));
}

按钮技术内容显示界面& 技术界面::显示品种信息(const std::string& name) {
    const std::string* description = svc_.state().peanut_variety_dict.find(name);
    return svc_.nav.open_content(name, description ? *description : std::string(), "品种", get_pic_path_list(name));
}

按钮技术内容显示界面* 技术界面::press(const TechniqueButton& button) {
    switch (button.kind) {
        case TechniqueKind::stored_text: return &显示栽培措施(std::string(button.text));
        case TechniqueKind::chemical_weeding: return &化学除草();
        case TechniqueKind::rotation_pattern: return &轮作模式();
        case TechniqueKind::current_advice: return 当前建议();
    }
    return nullptr;
}

按钮技术内容显示界面* 技术界面::open_technique(const std::string& name) {
    for (const TechniqueButton& b : technique_buttons()) {
        if (b.text == name && label_names_stored_text(b.kind)) return press(b);
    }
    return &显示栽培措施(name);
}

std::optional<std::string> 技术界面::generated_text(TechniqueKind kind) const {
    switch (kind) {
        case TechniqueKind::chemical_weeding: return chemical_weeding_text();
        case TechniqueKind::rotation_pattern: return rotation_pattern_text();
        case TechniqueKind::stored_text:
        case TechniqueKind::current_advice: return std::nullopt;
    }
    return std::nullopt;
}

std::string 技术界面::chemical_weeding_text() const {
    const std::string& crop = svc_.state().rotation_crop;
    return 化学除草文本(crop, tk_.call_list({除草剂, "cget", "-values"}),
                       core::carry_over_warnings(herbicide_table_, carry_over_rows_, svc_.state().skill_data_dict, crop));
}

std::string 技术界面::rotation_pattern_text() const {
    const std::string& crop = svc_.state().rotation_crop;
    return 轮作模式文本(crop, core::carry_over_warnings(herbicide_table_, carry_over_rows_, svc_.state().skill_data_dict, crop));
}

按钮技术内容显示界面& 技术界面::化学除草() {
    std::string generated = chemical_weeding_text();
    Json& peanut = store::ensure_peanut_record(svc_.technique_store());
    store::ensure_object(peanut, "栽培技术", store::kPeanutRecord)["化学除草"] = std::move(generated);
    return 显示栽培措施("化学除草");
}

按钮技术内容显示界面& 技术界面::轮作模式() {
    std::string generated = rotation_pattern_text();
    Json& peanut = store::ensure_peanut_record(svc_.technique_store());
    store::ensure_object(peanut, "栽培技术", store::kPeanutRecord)["轮作模式"] = std::move(generated);
    return 显示栽培措施("轮作模式");
}

按钮技术内容显示界面* 技术界面::当前建议() {
    std::string date = text(花生播种日期V);
    if (date.empty()) {
        date = current_advice_default_date(svc_.clock.today().year);
        tk_.set_var(花生播种日期V, date);
    }
    std::optional<std::string> stage = store::发育阶段管理(date, svc_.clock.today());
    if (!stage) {
        svc_.dialogs.warning("提醒", unreadable_date_message(date));
        return nullptr;
    }
    tk_.set_var(花生发育阶段V, *stage);
    return &显示生育期措施(*stage);
}

void 技术界面::花生品种_select() { 显示品种信息(text(花生品种V)); }

void 技术界面::除草剂_select() { 显示除草剂使用方法(text(除草剂V)); }

void 技术界面::show_peanut_period() { 显示生育期措施(text(花生发育阶段V)); }

void 技术界面::导出数据() {
    // The backup holds the sowing date typed in the panel, as the store would once the window closes.
    take_sowing_date();
    // The guidance window can be closed while the chooser is open (its close button still works),
    // and this object is let go with it: only what is held here is used until the window is known
    // to be still there. An export whose window was closed is dropped without a word.
    const AfterDialog after = before_dialog();
    Services& svc = after.services();
    // The chooser opens in the home folder: the program folder, the toolkit's own default, is
    // read-only where the program is installed.
    std::string chosen = svc.dialogs.choose_directory(platform::to_utf8(svc.state().home_folder));
    if (!after.open() || chosen.empty()) return;
    core::BackupResult result = svc.export_backup(chosen);
    if (!result.ok) {
        svc.dialogs.error("备份失败", result.error);
        return;
    }
    svc.dialogs.info("提醒", core::backup_message(result.backup_folder));
}

void 技术界面::导入数据() {
    // A sowing date typed and not taken yet belongs to the store the import replaces: it is in the
    // copy kept before the import.
    take_sowing_date();
    import_backup(before_dialog(), [this] { return 换上导入的数据(); });
}

bool 技术界面::换上导入的数据() {
    // The crop is the imported record's: the title, the herbicides the panel offers and the generated
    // texts follow it. A record without one keeps the crop of the window.
    Json& record = store::ensure_object(svc_.technique_store(), store::kPlantingRecord);
    if (record.contains("轮种作物") && record["轮种作物"].is_string() && !record["轮种作物"].get<std::string>().empty()) {
        svc_.set_rotation_crop(record["轮种作物"].get<std::string>());
    } else {
        record["轮种作物"] = svc_.state().rotation_crop;
    }
    tk_.call({title_soft, "configure", "-text", "Velgrin" + svc_.state().rotation_crop});
    const bool saved = 显示种植参数();
    // An open search lists the texts of the store it was opened on.
    if (search_ui && tk::window_exists(tk_, search_ui->window)) search_ui->refresh();
    // So does an open calendar: the sowing date and the stages' advice are the imported ones.
    if (calendar_ui && tk::window_exists(tk_, calendar_ui->window)) calendar_ui->redraw();
    return saved;
}

void 技术界面::查找() {
    if (search_ui && tk::window_exists(tk_, search_ui->window)) {
        search_ui->refresh();
        search_ui->raise();
        return;
    }
    search_ui = std::make_unique<查找界面>(svc_, *this);
}

void 技术界面::关闭查找() {
    if (!search_ui) return;
    std::string window = search_ui->window;
    if (tk::window_exists(tk_, window)) tk_.call({"destroy", window});
    // Its own close command is running: let it go once the event is done.
    svc_.toplevels.retire(std::move(search_ui));
}

void 技术界面::生育期日历() {
    const std::string date = sowing_entry();
    const bool open = calendar_ui && tk::window_exists(tk_, calendar_ui->window);
    if (!store::read_sowing_date(date)) {
        if (open) calendar_ui->redraw();
        svc_.dialogs.warning("提醒", unreadable_date_message(date));
        return;
    }
    if (open) {
        calendar_ui->redraw();
        calendar_ui->raise();
        return;
    }
    calendar_ui = std::make_unique<生育期日历界面>(svc_, *this);
}

void 技术界面::关闭日历() {
    if (!calendar_ui) return;
    std::string window = calendar_ui->window;
    if (tk::window_exists(tk_, window)) tk_.call({"destroy", window});
    // Its own close command is running: let it go once the event is done.
    svc_.toplevels.retire(std::move(calendar_ui));
}

void 技术界面::关闭_技术指导窗口() {
    if (!may_close()) return;
    svc_.nav.close_guidance(text(花生播种日期V));
}

}  // namespace ui
