// The search window of the guidance window: a query entry over a list of every advice text whose
// name or text holds the query; a row opens its text as its own button or picker would.
#pragma once

#include "tk/tk.hpp"
#include "ui/guidance/search.hpp"
#include "ui/window.hpp"

#include <string>
#include <vector>

namespace ui {

class 技术界面;

class 查找界面 : public WindowBase {
public:
    // Makes the window (a toplevel of the program's own class) and its widgets.
    查找界面(Services& services, 技术界面& guidance);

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

    // Widget paths and the entry's variable, for the handlers and for tests; `window` is its toplevel.
    std::string window;
    std::string entry, entryV;
    std::string tree;

private:
    技术界面& guidance_;
    SearchIndex index_;
};

}  // namespace ui
