#include "ui/start/start_window.hpp"

#include "store/crops.hpp"
#include "store/planting.hpp"
#include "tk/widgets.hpp"
#include "ui/drop_down.hpp"
#include "ui/start/advisory.hpp"
#include "ui/styles.hpp"

namespace ui {

using store::Json;

int start_font_size(int width) { return static_cast<int>(28.0 * (static_cast<double>(width) / 860.0)); }

std::string about_message(const std::string& app_name, const std::string& app_abbr) {
    const std::string indent(8, ' ');
    return "\n" + indent + "软件名称：" + app_name + "\n" + indent + "简称：" + app_abbr + "\n" + indent +
           "版本号：V1.0" + "\n" + indent;
}

std::string initial_crop_two(const Json& store) {
    if (store.is_object()) {
        auto record = store.find(store::kPlantingRecord);
        if (record != store.end() && record->is_object()) {
            auto crop = record->find("轮种作物");
            if (crop != record->end() && crop->is_string()) return crop->get<std::string>();
        }
    }
    return "水稻";
}

void use_mystyle(tk::Interp& tk, const std::string& wheat) {
    bool created = true;
    try {
        tk.call({"ttk::style", "theme", "create", "mystyle", "-parent", "alt"});
    } catch (const tk::Error&) {
        created = false;  // made by an earlier start window of this run
    }
    tk.call({"ttk::style", "theme", "use", "mystyle"});
    if (created) {
        // Options only: no maps, layouts or elements inside the theme.
        const std::vector<tk::Words> settings = {
            {"TCombobox", "-foreground", "black", "-selectbackground", "yellow", "-selectforeground", "red",
             "-fieldbackground", wheat, "-background", "red"},
            {"TEntry", "-foreground", "black", "-state", "normal", "-selectbackground", "yellow",
             "-selectforeground", "red", "-fieldbackground", wheat},
            {"TSpinbox", "-foreground", "black", "-state", "normal", "-selectbackground", "yellow",
             "-selectforeground", "red", "-fieldbackground", wheat},
            {"TLabel", "-foreground", "black", "-background", wheat},
            {"Title.TLabel", "-foreground", "black", "-background", wheat},
            {"TButton", "-foreground", "red", "-relief", "raised", "-anchor", "center", "-background",
             "lightgreen"},
            {"TFrame", "-background", wheat},
            {"TSeparator", "-background", "red"},
        };
        for (const auto& style : settings) {
            tk::Words words{"ttk::style", "configure"};
            words.insert(words.end(), style.begin(), style.end());
            tk.call(words);
        }
    }
    tk.call({"ttk::style", "map", "TButton", "-foreground",
             std::vector<std::string>{"pressed", "red", "active", "blue"}, "-background",
             std::vector<std::string>{"pressed !disabled", "black", "active", "white"}});
    // The program's labels are flat: the border their element keeps around the text would only take
    // room (it decides whether the guidance window's buttons fit its height).
    tk.call({"ttk::style", "configure", kLabelStyle, "-borderwidth", 0});
    // A theme made from "alt" does not take alt's own button settings, which would leave the
    // toolkit's dialogs with buttons as narrow as "是" and "否": the base style gets alt's minimum
    // width and padding back, and the program's buttons keep the element defaults they always had.
    tk.call({"ttk::style", "configure", "TButton", "-width", -11, "-padding", std::vector<std::string>{"1", "1"}});
    tk.call({"ttk::style", "configure", kButtonStyle, "-width", -1, "-padding", 0});
}

启动界面::启动界面(Services& services, std::string master_) : WindowBase(services, std::move(master_)) {
    frame = tk::child_path(master, "ui");
    on_close([this] { svc_.nav.close_start(); });
    添加部件();
}

void 启动界面::添加部件() {
    tk::Interp& tk = tk_;
    auto cmd = [&](tk::Callback fn) -> const std::string& { return command(std::move(fn)).name(); };

    use_mystyle(tk, svc_.state().背景色.at(0));
    scale_combobox_arrows(tk, svc_.state().display_scale);

    // The menu bar: five commands directly on the bar.
    mainmenubar = tk::child_path(master, "menubar");
    tk.call({"menu", mainmenubar, "-tearoff", 0});
    tk.call({mainmenubar, "add", "command", "-label", "设置", "-command", cmd([this](const tk::Args&) { 设置(); })});
    tk.call({mainmenubar, "add", "command", "-label", "技术编辑", "-command",
             cmd([this](const tk::Args&) { 技术编辑(); })});
    tk.call({mainmenubar, "add", "command", "-label", "轮作计划", "-command",
             cmd([this](const tk::Args&) { svc_.nav.open_field_plan(); })});
    tk.call({mainmenubar, "add", "command", "-label", "关于", "-command", cmd([this](const tk::Args&) { 关于(); })});
    tk.call({mainmenubar, "add", "command", "-label", "帮助", "-command",
             cmd([this](const tk::Args&) { svc_.documents.open_help(); })});
    tk.call({master, "configure", "-menu", mainmenubar});

    frameTask = tk::child_path(master, "frameTask");
    tk.call({"ttk::frame", frameTask});
    tk.call({"pack", frameTask, "-fill", "both", "-expand", 1});
    // The rule reads the width in 96-DPI pixels, so that every display scaling shows the same fonts.
    tk.bind(frameTask, "<Configure>",
            command([this](const tk::Args& a) { frame_resize(svc_.logical(a.empty() ? 0 : std::stoi(a[0]))); }),
            {"%w"});
    for (int c : {0, 1, 2}) tk.call({"grid", "columnconfigure", frameTask, c, "-weight", 1});
    for (int r : {0, 2, 3}) tk.call({"grid", "rowconfigure", frameTask, r, "-weight", 1});
    tk.call({"grid", "rowconfigure", frameTask, 1, "-weight", 0});

    title = tk::child_path(frameTask, "title");
    tk.call({"ttk::label", title, "-text", svc_.state().app_name, "-style", kTitleStyle});
    tk.call({"grid", title, "-row", 0, "-column", 0, "-columnspan", 3, "-pady", svc_.px(20)});

    std::string crop1_label = tk::child_path(frameTask, "crop1_label");
    tk.call({"ttk::label", crop1_label, "-text", "作物一", "-style", kLabelStyle});
    tk.call({"grid", crop1_label, "-row", 1, "-column", 0, "-ipadx", svc_.px(2), "-ipady", svc_.px(2)});

    crop1 = tk::child_path(frameTask, "crop1");
    crop1V = tk.new_var_name("crop1V");
    tk.set_var(crop1V, "花生");
    tk.call({"ttk::entry", crop1, "-textvariable", crop1V, "-width", 12, "-justify", "center"});
    tk.call({"grid", crop1, "-row", 2, "-column", 0, "-ipadx", svc_.px(2), "-ipady", svc_.px(2)});

    std::string arrow = tk::child_path(frameTask, "arrow");
    tk.call({"ttk::label", arrow, "-text", "\u21C6", "-style", kLabelStyle});
    tk.call({"grid", arrow, "-row", 2, "-column", 1, "-ipadx", svc_.px(2), "-ipady", svc_.px(2)});

    std::string crop2_label = tk::child_path(frameTask, "crop2_label");
    tk.call({"ttk::label", crop2_label, "-text", "作物二", "-style", kLabelStyle});
    tk.call({"grid", crop2_label, "-row", 1, "-column", 2, "-ipadx", svc_.px(2), "-ipady", svc_.px(2)});

    crop2 = tk::child_path(frameTask, "crop2");
    crop2V = tk.new_var_name("crop2V");
    tk.call({"ttk::combobox", crop2, "-textvariable", crop2V, "-width", 12, "-justify", "center", "-values",
             store::rotation_crop_names()});
    tk.call({"grid", crop2, "-row", 2, "-column", 2, "-ipadx", svc_.px(2), "-ipady", svc_.px(2)});
    keep(tk::list_font_follows_box(tk, crop2));
    tk.set_var(crop2V, initial_crop_two(svc_.state().skill_data_dict));
    tk.bind(crop2, "<<ComboboxSelected>>", command([this](const tk::Args&) { 选择作物(); }));

    button = tk::child_path(frameTask, "guide");
    tk.call({"ttk::button", button, "-text", "技术指导", "-style", kButtonStyle, "-command",
             cmd([this](const tk::Args&) { 技术指导窗口(); })});
    tk.call({"grid", button, "-row", 3, "-column", 0, "-columnspan", 3, "-ipadx", svc_.px(2), "-ipady", svc_.px(2), "-padx", svc_.px(2)});

    // The fonts for the window's opening width, so that the first layout is already the right one
    // (the frame's first size report then finds nothing to change).
    frame_resize(860);
}

void 启动界面::选择作物() {
    std::string crop = tk_.get_var(crop2V);
    Json& record = store::ensure_object(svc_.technique_store(), store::kPlantingRecord);
    record["轮种作物"] = crop;
    // The choice is saved before any message, a warning included.
    svc_.save_store();
    CropAdvice advice = 作物建议(crop, svc_.state().易感青枯病作物);
    if (advice.warning) {
        svc_.dialogs.warning(advice.title, advice.message);
    } else {
        svc_.dialogs.info(advice.title, advice.message);
    }
}

void 启动界面::技术指导窗口() {
    int year = svc_.clock.today().year;
    const std::string crop = tk_.get_var(crop2V);
    svc_.set_rotation_crop(crop);
    Json& dict = svc_.technique_store();
    if (!dict.is_object()) dict = Json::object();
    auto record = dict.find(store::kPlantingRecord);
    if (record == dict.end() || !record->is_object()) {
        if (record != dict.end()) store::notify_replace(store::kPlantingRecord);
        dict[store::kPlantingRecord] = store::default_planting_record(crop, year);
    }
    dict[store::kPlantingRecord]["轮种作物"] = crop;
    svc_.nav.open_guidance();
}

void 启动界面::关于() {
    svc_.dialogs.info("信息显示", about_message(svc_.state().app_name, svc_.state().app_abbr));
}

void 启动界面::设置() { svc_.nav.open_settings(); }

void 启动界面::技术编辑() { svc_.nav.open_editor(); }

void 启动界面::frame_resize(int width) {
    int size = start_font_size(width);
    std::vector<std::string> font{"微软雅黑", std::to_string(size), "bold"};
    tk::Interp& tk = tk_;
    tk.call({"ttk::style", "configure", kButtonStyle, "-font", font});
    tk.call({"ttk::style", "configure", kLabelStyle, "-font", font});
    tk.call({crop2, "configure", "-font", font});
    tk.call({crop1, "configure", "-font", font});
    keep_whole(430, {frameTask});
}

}  // namespace ui
