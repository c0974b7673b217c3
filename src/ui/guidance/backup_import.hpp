// Bringing a backup back from the guidance window: the store of a "备份数据(Tesmir)" folder replaces
// the technique store, after the user has seen what it holds and the current store has been kept
// beside itself.
#pragma once

#include "ui/window.hpp"

#include <functional>

namespace ui {

// The menu action of the guidance window: choose, read, ask, keep, replace, save and show. Dropped
// without a word when the window is closed while the chooser or the question is open. `refill`
// fills the window's panel from the new store and saves it (true when saved); it is called only
// while the window is there.
void import_backup(const AfterDialog& after, const std::function<bool()>& refill);

}  // namespace ui
