// The search window of the guidance window: a query entry over a list of every advice text whose
// name or text holds the query; a row opens its text as its own button or picker would.
#pragma once

#include "app/app.hpp"
#include "tk/tk.hpp"
#include "ui/guidance/search.hpp"

#include <string>
#include <vector>

namespace ui {

class 技术界面;

class 查找界面 {
public:
    // Makes the window (a toplevel of the program's own class) and its widgets.
    查找界面(app::App& app, 技术界面& guidance);

    // Reads the texts again (the store or the panel may have changed) and shows the query's rows anew.
    void refresh();
    // Fills the list for the entry's current query.
    void show_results();
    // Opens the text of a row ("r" and the entry's number); other rows do nothing.
    void open_row(const std::string& item);
    // Opens the selected row, or the first one when none is selected.
    void open_selected();
    void raise();

    // How many rows the list shows at most; a last row tells how many more matched.
    static constexpr std::size_t kShownRows = 200;

    // Widget paths and the entry's variable, for the handlers and for tests.
    std::string window;
    std::string entry, entryV;
    std::string tree;

private:
    app::App& app_;
    技术界面& guidance_;
    SearchIndex index_;
    std::vector<tk::Command> commands_;
    tk::Command close_cmd_;
};

}  // namespace ui
