// The guidance window: planting panel, technique buttons, pickers and the current advice.
#pragma once

#include "core/carry_over.hpp"
#include "tk/tk.hpp"
#include "ui/guidance/technique_buttons.hpp"
#include "ui/tooltip.hpp"
#include "ui/window.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class 查找界面;
class 生育期日历界面;
class 按钮技术内容显示界面;

class 技术界面 : public WindowBase {
public:
    技术界面(Services& services, std::string master);
    ~技术界面();

    // Fills the panel from the store's planting-parameter record and saves the store; true when saved.
    bool 显示种植参数();
    // The same without the save.
    void 填入种植参数();
    // After an import: the panel, the crop and an open search from the imported store.
    bool 换上导入的数据();
    void label_resize(int width);
    void helptext();
    void 关闭_技术指导窗口();

    // The actions of the buttons and pickers. Each opens a content window, with the pictures of the
    // folders its name gives, and returns it.
    std::string get_skill(const std::string& crop, const std::string& name) const;
    std::string get_period(const std::string& stage) const;
    按钮技术内容显示界面& 显示栽培措施(const std::string& name);
    按钮技术内容显示界面& 显示生育期措施(const std::string& stage);
    按钮技术内容显示界面& 显示除草剂使用方法(const std::string& name);
    按钮技术内容显示界面& 显示品种信息(const std::string& name);
    // The pictures of the picture folders of a name.
    std::vector<std::string> get_pic_path_list(const std::string& skill_name) const;
    // What a technique button does, by the kind of its row; none when the current advice finds no
    // date to go by.
    按钮技术内容显示界面* press(const TechniqueButton& button);
    // A technique the search found by its name: a button's action when a button shows it, else the
    // stored text (the current advice's button shows a stage, not the text stored under its label).
    按钮技术内容显示界面* open_technique(const std::string& name);
    按钮技术内容显示界面& 化学除草();
    按钮技术内容显示界面& 轮作模式();
    // The generated texts as "化学除草" and "轮作模式" write them (and the search finds them): for the
    // rotation crop, with the warnings of herbicide residues that concern it.
    std::string chemical_weeding_text() const;
    std::string rotation_pattern_text() const;
    // The text a button of this kind generates, or none for a kind that shows a stored text.
    std::optional<std::string> generated_text(TechniqueKind kind) const;
    按钮技术内容显示界面* 当前建议();
    void 花生品种_select();
    void 除草剂_select();
    void show_peanut_period();
    void 导出数据();
    void 导入数据();
    // "查找": opens the search window, or brings the open one to the front.
    void 查找();
    void 关闭查找();
    std::unique_ptr<查找界面> search_ui;
    // "生育期日历": opens the season calendar for the sowing date in the panel, or draws the open one
    // anew and brings it to the front; a date that cannot be read is told as the current advice
    // tells it, and no calendar opens for it.
    void 生育期日历();
    void 关闭日历();
    std::unique_ptr<生育期日历界面> calendar_ui;
    // The sowing date as the panel's entry shows it.
    std::string sowing_entry() const { return text(花生播种日期V); }

    // Widget paths and text variables, for the handlers and for tests.
    std::string mainmenubar;
    std::string title_soft;
    std::string 生育期_frame;
    std::string show_frame, button_text_frame, function_frame;
    std::string 轮种作物, 种植地点, 花生品种, 目标产量, 种植规模, 除草剂, 花生播种日期, 花生发育阶段;
    std::string 轮种作物V, 种植地点V, 花生品种V, 目标产量V, 种植规模V, 除草剂V, 花生播种日期V, 花生发育阶段V;
    std::vector<std::string> labels;          // the eight labels of the panel
    std::map<std::string, std::string> buttons;  // button text → widget
    // Where the crop stands, over the stage box and the "当前建议" button.
    std::unique_ptr<Tooltip> stage_tooltip, advice_tooltip;

    // The services, for the search window it opens.
    Services& services() { return svc_; }

    // Whether the panel's number field for "规模" or "目标产量" shows its text as not taken (it is
    // not a whole number, and the record keeps its number).
    bool field_refused(const std::string& key) const;

private:
    void 添加部件();
    // The panel's fields the user edits, by the record's key: each change the user makes is written
    // to the planting-parameter record in memory (saved when the window closes, with the sowing date).
    struct PanelField {
        std::string key, widget, var, label;
        tk::Command trace;  // runs when the field's variable is written
    };
    std::vector<PanelField> panel_fields_;
    bool filling_ = false;  // the program itself is filling the panel
    void watch_panel_fields();
    void take_field(const PanelField& field);
    // Shows a number field's text as taken or not.
    void mark_field(const PanelField& field, bool refused);
    // The sowing date typed in the panel, into the record (as the window's close takes it).
    void take_sowing_date();
    // Before the window closes: true when every number field holds a whole number, or the user
    // chooses to close all the same (the record keeping its numbers).
    bool may_close();
    // The herbicide table as the panel was last filled from it (crop → herbicide names).
    store::Json herbicide_table_ = store::Json::object();
    // The carry-over interval table read with it: the months the residue warnings name.
    std::vector<core::CarryOverRow> carry_over_rows_;
    std::string text(const std::string& var) const { return tk_.get_var(var); }
};

}  // namespace ui
