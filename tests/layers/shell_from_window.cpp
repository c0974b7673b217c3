// A window reaching into the shell: must not compile with the windows layer's headers.
#include "ui/window.hpp"
#include "app/app.hpp"
