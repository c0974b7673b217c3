#include "app/data_files.hpp"

#include "platform/files.hpp"

#include <cerrno>

namespace app {

using platform::to_utf8;

std::string quoted(const fs::path& path) { return "“" + to_utf8(path) + "”"; }

fs::path damaged_name(const fs::path& file, int n) {
    fs::path name = file;
    name += n <= 1 ? std::string(".damaged") : ".damaged-" + std::to_string(n);
    return name;
}

namespace {
constexpr int kMaxDamagedNames = 1000;
}

KeptCopy keep_copy(const fs::path& file, const std::string& bytes) {
    for (int n = 1; n <= kMaxDamagedNames; ++n) {
        fs::path copy = damaged_name(file, n);
        if (platform::presence(copy).state == platform::Presence::State::Present) {
            platform::ReadResult existing = platform::read_file(copy);
            if (existing.ok && existing.data == bytes) return {copy, true, {}};
            continue;
        }
        if (auto err = platform::write_file_atomic(copy, bytes)) return {std::nullopt, false, to_utf8(copy) + "：" + *err};
        return {copy, false, {}};
    }
    return {std::nullopt, false, to_utf8(damaged_name(file, 1)) + " 等名称都已被占用"};
}

std::string keep_damaged_copy(const fs::path& file, const std::string& bytes) {
    KeptCopy kept = keep_copy(file, bytes);
    if (!kept.at) return "无法为损坏的文件保存副本（" + kept.error + "），下次保存时它会被覆盖。";
    if (kept.earlier) return "损坏的文件已保存过一份副本：" + to_utf8(*kept.at) + "。";
    return "损坏的文件已另存为 " + to_utf8(*kept.at) + "，可以从中找回内容。";
}

MovedAside move_aside(const fs::path& file) {
    for (int n = 1; n <= kMaxDamagedNames; ++n) {
        fs::path to = damaged_name(file, n);
        auto err = platform::rename_no_replace(file, to);
        if (!err) return {to, {}};
        if (*err != platform::describe_errno(EEXIST)) return {std::nullopt, *err};
    }
    return {std::nullopt, platform::describe_errno(EEXIST)};
}

}  // namespace app
