// Writing a file atomically, the same on every system: a temporary file beside the target, written
// in pieces, flushed to the disk and moved over the target, so that a crash or a full disk leaves
// either the old file or the new one, never a truncated one. The steps themselves are the
// system's (files_internal.hpp).
#include "platform/files.hpp"
#include "platform/files_internal.hpp"

#include <cerrno>

namespace platform {

namespace {

WriteFaultHook g_write_fault_hook = nullptr;

// Written in pieces, so that a failure part-way is a real possibility the seam can stage.
constexpr std::size_t kPiece = 256 * 1024;

// The error number the test seam makes a step fail with, 0 for none.
int staged_fault(WriteStep step, std::size_t written) { return g_write_fault_hook ? g_write_fault_hook(step, written) : 0; }

// Creates the temporary file of a write of `target` under a free name of the form
// remove_stale_temporaries looks for: "." + target + ".tesmir-tmp-" + six letters or digits.
std::optional<std::string> create_temporary_beside(const detail::WriteTarget& target, detail::TempFile& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path name(".");
        name += target.path.filename();
        name += kTemporaryTag;
        name += detail::random_suffix();
        temp.path = target.folder / name;
        bool taken = false;
        auto why = detail::create_temporary(target, temp, taken);
        if (!why) return std::nullopt;
        if (!taken) return why;
    }
    return describe_errno(EEXIST);
}

}  // namespace

void set_write_fault_hook(WriteFaultHook hook) { g_write_fault_hook = hook; }

std::optional<std::string> write_file_atomic(const fs::path& link_or_path, std::string_view data) {
    using detail::WriteTarget;
    // Never a file the program could not read again.
    if (auto why = too_large_to_write(data.size())) return why;
    // Written through a link, so that the link keeps pointing at the current file.
    WriteTarget target;
    if (auto why = detail::find_write_target(link_or_path, target)) return why;
    if (target.kind == WriteTarget::Kind::Folder) return describe_errno(EISDIR);
    // Through a link, only a regular file is replaced: never a device or a pipe somewhere else.
    if (target.kind == WriteTarget::Kind::Other && target.through_link) return "链接指向的不是普通文件";
    target.folder = target.path.parent_path();
    if (target.folder.empty()) target.folder = ".";

    if (int e = staged_fault(WriteStep::Create, 0)) return describe_errno(e);
    detail::TempFile temp;
    if (auto why = create_temporary_beside(target, temp)) {
        // The system names a missing file; what the user needs is why the folder is not there.
        if (!platform::is_directory(target.folder)) return describe_missing_folder(target.folder);
        return why;
    }

    auto fail = [&](std::string why) -> std::optional<std::string> {
        detail::remove_temporary(temp);
        return why;
    };
    std::size_t written = 0;
    while (written < data.size()) {
        if (int e = staged_fault(WriteStep::Write, written)) return fail(describe_errno(e));
        std::size_t n = 0;
        if (auto why = detail::write_piece(temp, data.substr(written, kPiece), n)) return fail(*why);
        written += n;
    }
    if (int e = staged_fault(WriteStep::Sync, written)) return fail(describe_errno(e));
    if (auto why = detail::flush_temporary(temp)) return fail(*why);
    if (auto why = detail::close_temporary(temp)) return fail(*why);
    if (int e = staged_fault(WriteStep::Rename, written)) return fail(describe_errno(e));
    if (auto why = detail::replace_target(temp, target)) return fail(*why);
    return std::nullopt;
}

std::optional<std::string> check_writable(const fs::path& folder) {
    detail::WriteTarget target;
    target.path = folder / kWriteCheckName;
    target.folder = folder;
    if (int e = staged_fault(WriteStep::Create, 0)) return describe_errno(e);
    detail::TempFile temp;
    if (auto why = create_temporary_beside(target, temp)) return why;
    detail::remove_temporary(temp);
    return std::nullopt;
}

}  // namespace platform
