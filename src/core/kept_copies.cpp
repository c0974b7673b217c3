#include "core/kept_copies.hpp"

#include "platform/files.hpp"

#include <cerrno>

namespace core {

using platform::Presence;
using platform::to_utf8;

std::string quoted(const fs::path& path) { return "“" + to_utf8(path) + "”"; }

std::string backup_folder_name(const std::string& short_name) { return "备份数据(" + short_name + ")"; }

fs::path 创建文件夹路径(const fs::path& home, const std::string& short_name) {
    return home / "QZ_fold" / platform::to_path(short_name + "_data");
}

fs::path kept_copy_name(const fs::path& file, const std::string& tag, int n) {
    fs::path name = file;
    std::string suffix(".");
    suffix.append(tag);
    if (n > 1) suffix.append("-").append(std::to_string(n));
    name += suffix;
    return name;
}

fs::path damaged_name(const fs::path& file, int n) { return kept_copy_name(file, kDamagedTag, n); }

namespace {
constexpr int kMaxKeptNames = 1000;
}

KeptCopy keep_copy(const fs::path& file, const std::string& tag, const std::string& bytes, KeepMode mode) {
    for (int n = 1; n <= kMaxKeptNames; ++n) {
        fs::path copy = kept_copy_name(file, tag, n);
        Presence there = platform::presence(copy);
        if (there.state == Presence::State::Present) {
            if (mode == KeepMode::ReuseIdentical) {
                platform::ReadResult existing = platform::read_file(copy);
                if (existing.ok && existing.data == bytes) return {copy, true, {}};
            }
            continue;
        }
        if (there.state == Presence::State::Unknown && mode == KeepMode::AlwaysNew) {
            return {std::nullopt, false, to_utf8(copy) + "：" + there.error};
        }
        if (auto err = platform::write_file_atomic(copy, bytes)) return {std::nullopt, false, to_utf8(copy) + "：" + *err};
        return {copy, false, {}};
    }
    return {std::nullopt, false, to_utf8(kept_copy_name(file, tag, 1)) + " 等名称都已被占用"};
}

std::string keep_damaged_copy(const fs::path& file, const std::string& bytes) {
    KeptCopy kept = keep_copy(file, kDamagedTag, bytes, KeepMode::ReuseIdentical);
    if (!kept.at) return "无法为损坏的文件保存副本（" + kept.error + "），下次保存时它会被覆盖。";
    if (kept.earlier) return "损坏的文件已保存过一份副本：" + to_utf8(*kept.at) + "。";
    return "损坏的文件已另存为 " + to_utf8(*kept.at) + "，可以从中找回内容。";
}

MovedAside move_aside(const fs::path& file) {
    for (int n = 1; n <= kMaxKeptNames; ++n) {
        fs::path to = damaged_name(file, n);
        auto err = platform::rename_no_replace(file, to);
        if (!err) return {to, {}};
        if (*err != platform::describe_errno(EEXIST)) return {std::nullopt, *err};
    }
    return {std::nullopt, platform::describe_errno(EEXIST)};
}

}  // namespace core
