// What a window may include: the core and the windows layer itself.
#include "core/data_folder.hpp"
#include "ui/services.hpp"
#include "ui/window.hpp"
