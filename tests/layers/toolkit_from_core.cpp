// The core reaching into the toolkit binding: must not compile with the core layer's headers.
#include "core/data_folder.hpp"
#include "tk/tk.hpp"
