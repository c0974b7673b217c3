#include "platform/shell_open.hpp"

#include <string>

namespace platform {

std::string describe_open_status(int exit_status) {
    switch (exit_status) {
        case 2: return "文件不存在";
        case 3: return "系统中没有可以打开这类文件的应用程序";
        case 4: return "打开文件的应用程序未能启动";
        default: return "打开失败（返回值 " + std::to_string(exit_status) + "）";
    }
}

}  // namespace platform
