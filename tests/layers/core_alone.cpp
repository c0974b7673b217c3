// What the core may include: itself, the store and the platform code without the toolkit.
#include "core/data_folder.hpp"
#include "platform/files.hpp"
#include "store/json_form.hpp"
