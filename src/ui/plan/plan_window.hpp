// The rotation plan's window: the grower's fields, the seasons of the selected field, the checks of
// its planned seasons, the next crops ranked for it, and the report of the whole plan. Every value
// is taken when the user leaves it (or presses Return, or picks it from a list) and the plan is saved
// at once. A value that cannot be taken stays typed in its box, marked, and is named in the status
// line; it stays with its field (season) when the user goes to another one, and is shown again,
// marked and named, on coming back. Closing with such text asks first.
#pragma once

#include "core/field_plan.hpp"
#include "core/field_plan_rules.hpp"
#include "tk/tk.hpp"
#include "ui/plan/rotation_chart.hpp"
#include "ui/window.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// The checks of the field's planned seasons, as the window shows them.
std::string planned_checks_text(const core::plan::Field& field, const core::plan::Knowledge& knowledge);
// The next crops ranked for the field, each with its reasons, as the window shows them.
std::string ranking_text(const core::plan::Field& field, const core::plan::Knowledge& knowledge);

class 轮作计划界面 : public WindowBase {
public:
    轮作计划界面(Services& services, std::string master);

    // What the buttons and boxes do.
    void add_field();
    void delete_field();
    void add_season();
    void delete_season();
    // Takes what the field's (the season's) boxes hold into the selected field (season) and saves.
    void apply_field();
    void apply_season();
    void save_report();
    // The plan in memory was replaced: the window shows it, the boxes dropping what they held for
    // the plan before (it is no longer the plan the program works on).
    void show_replaced_plan();
    // Before the window closes (`quitting`: with the program): takes what the boxes hold, then, when
    // any text typed could not be taken, asks whether to drop it. True when the window may close.
    bool may_close(bool quitting);
    // Whether text typed for some field or season could not be taken and waits to be put right.
    bool has_refused() const { return !refused_fields_.empty() || !refused_seasons_.empty(); }
    // Why the carry-over table cannot be used (no carry-over check is made), or "".
    const std::string& carry_over_problem() const { return carry_over_problem_; }

    // The selected field and season, as indexes into the plan.
    std::optional<std::size_t> selected_field() const { return field_; }
    std::optional<std::size_t> selected_season() const { return season_; }

    // Widget paths and text variables, for the handlers and for tests.
    std::string body;
    std::string fields_tree, seasons_tree;
    std::string field_name, field_area, field_region, field_soil, field_note;
    std::string field_nameV, field_areaV, field_regionV, field_soilV, field_noteV;
    std::string add_field_button, delete_field_button;
    std::string season_year, season_season, season_crop, season_herbicides, season_problems;
    std::string season_yearV, season_seasonV, season_cropV, season_herbicidesV, season_problemsV;
    std::string herbicide_pick, problem_pick, herbicide_pickV, problem_pickV;
    std::string season_planned, season_plannedV;
    std::string add_season_button, delete_season_button;
    std::string checks_text, ranking_area;
    std::string status, statusV;
    std::string report_button;
    // The rotation chart of every field, below the lists.
    RotationChart& chart() { return *chart_; }

private:
    void build();
    void build_chart(int row);
    // The chart shows the plan as it is now (after every edit).
    void refresh_chart();
    // A click on the chart: that field and season selected, what was typed taken first.
    void pick_from_chart(std::size_t field, std::optional<std::size_t> season);
    std::string labelled(const std::string& frame, const std::string& name, const std::string& text, int row);
    void on_field_selected();
    void on_season_selected();
    // `list_changed`: fields were added, removed or replaced, and the list is made again.
    void select_field(std::optional<std::size_t> index, bool list_changed = true);
    void select_season(std::optional<std::size_t> index);
    void fill_field_boxes();
    void fill_season_boxes();
    void refresh_fields();
    void refresh_seasons();
    void refresh_advice();
    void put_text(const std::string& area, const std::string& text);
    // Adds the name picked from `pick` to the names typed in the box of `var`.
    void add_picked(const std::string& pickV, const std::string& var);
    // Saves the plan; false when the window went away while a failure was told.
    bool save();
    void tell(const std::string& message);

    // Text typed that could not be taken: the boxes' variables with what they held, and why.
    struct Refused {
        std::vector<std::pair<std::string, std::string>> typed;
        std::string message;
    };
    // Puts the refused text of the selected field and season back in its boxes, marks those boxes
    // and says why in the status line (the carry-over table's problem when nothing is refused).
    void show_refused();
    // Records what `apply_field` (`apply_season` when `season`) refused for the selected field
    // (season): nothing typed in `refused` when all was taken.
    void keep_refused(bool season, Refused refused);
    // The refused text of a field (a season) that goes, the others' indexes following the plan's.
    void forget_field(std::size_t index);
    void forget_season(std::size_t field, std::size_t index);
    // Every refused text as one list for a question: "“东大块”的面积“-3”：……".
    std::string refused_list() const;

    core::plan::FieldPlan& plan() { return svc_.field_plan(); }

    core::plan::Knowledge knowledge_;
    std::optional<std::size_t> field_, season_;
    std::unique_ptr<RotationChart> chart_;
    int chart_row_ = 0, chart_least_ = 0;  // the chart's row of the grid and the least height it has now
    bool applying_ = false;  // a value is being taken (a save failure's box takes the focus)
    bool asking_close_ = false;  // the question before closing is open
    std::string carry_over_problem_;
    // By field index, and by field and season index.
    std::map<std::size_t, Refused> refused_fields_;
    std::map<std::pair<std::size_t, std::size_t>, Refused> refused_seasons_;
};

}  // namespace ui
