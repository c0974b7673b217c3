// The technique editor over the peanut record of the technique store.
#pragma once

#include "store/json_form.hpp"
#include "tk/tk.hpp"
#include "ui/text_area.hpp"
#include "ui/window.hpp"

#include <optional>
#include <string>
#include <vector>

namespace ui {

// Whether a stored technique holds anything a user would miss: a text that is not only white space,
// or a value of another kind.
bool holds_text(const store::Json& value);

// The type box's list when the editor opens.
const std::vector<std::string>& editor_fixed_types();

class 技术内容编辑界面 : public WindowBase {
public:
    技术内容编辑界面(Services& services, std::string master);

    void show_skill_text(const std::string& type = "栽培技术", const std::string& name = "选地整地");
    void save_data();
    void skill_type_change();
    void add_skill_type();
    void del_skill_type();
    void skill_name_change();
    void save_技术名称();
    void add_skill();
    void del_skill();
    // Puts the text area's text into the store in memory under the technique it belongs to (saving
    // to disk is save_data).
    void save_skill_crop();
    // The same, when the text area has changed since its text was last taken: run before anything
    // reads or writes the store, changes the technique shown, or closes the editor.
    void take_text();
    void frame_resize(int width);
    void 关闭_技术编辑();

    // Widget paths and text variables, for the handlers and for tests.
    std::string mainmenubar;
    std::string frameTask;
    std::string 技术类型_label, 技术类型, 技术类型V;
    std::string 技术名称_label, 技术名称, 技术名称V;
    std::string add_type_button, del_type_button, add_name_button, del_name_button;
    std::string 技术内容;

    // The technique the text area's text belongs to: the type and name last taken (picked from a
    // list, Return or "+", or shown by the program), whatever the boxes show while a name is typed.
    const std::string& text_type() const { return text_type_; }
    const std::string& text_name() const { return text_name_; }
    // Whether the area shows its text whole (and so can be edited); a text too long to edit is
    // previewed read-only and never taken back from the area.
    bool text_whole() const { return whole_; }
    const TextArea& text_area() const { return area_; }

private:
    void 添加部件();
    void first_selection();
    store::Json& peanut();  // the peanut record, made an empty object when missing
    void ensure_standard_record();  // a missing peanut record comes with the five standard types
    std::vector<std::string> names_of(const std::string& type);
    void set_names(const std::vector<std::string>& names);
    std::string stored_text(const std::string& type, const std::string& name) const;
    // Shows `text` as the text of that technique, with no undo history.
    void show_text_of(const std::string& type, const std::string& name, const std::string& text);
    // Puts the text into the text area in place of what it shows, with no undo history.
    void replace_text(const std::string& text);
    void forget_undo();
    // The text area's content changed (<<Modified>>, whatever changed it).
    void text_modified();
    // Ctrl+Z while a change that made the text too long to edit is previewed: the text before it.
    void undo_long_change();
    std::string type_text() { return tk_.get_var(技术类型V); }
    std::string name_text() { return tk_.get_var(技术名称V); }

    TextArea area_;
    std::string text_type_, text_name_;
    bool whole_ = true;
    // The technique's text before the change that made it too long to edit, for Ctrl+Z.
    std::optional<std::string> before_long_;
};

}  // namespace ui
