#include "core/print_page.hpp"

#include "core/field_plan_report.hpp"
#include "platform/files.hpp"
#include "platform/picture_codec.hpp"
#include "platform/pictures.hpp"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace core::print {

namespace fs = std::filesystem;

namespace {

// The fonts a Chinese page is set in, the first one the reader's system has: Linux's Noto and
// Source Han, Windows', macOS's, then any sans-serif font.
const char* const kStyle =
    "@page{size:A4;margin:18mm 16mm}"
    "html{-webkit-print-color-adjust:exact;print-color-adjust:exact}"
    "body{font-family:\"Noto Sans CJK SC\",\"Source Han Sans SC\",\"Noto Serif CJK SC\",\"WenQuanYi Micro Hei\","
    "\"Microsoft YaHei\",\"SimSun\",\"PingFang SC\",\"Hiragino Sans GB\",sans-serif;color:#222;background:#fff;"
    "margin:2em auto;max-width:48em;padding:0 1.5em;line-height:1.6;font-size:12pt}"
    "h1{font-size:20pt;text-align:center;margin:0 0 .8em;overflow-wrap:anywhere}"
    ".text{white-space:pre-wrap;overflow-wrap:anywhere;margin:0 0 1.2em}"
    "figure{margin:0;text-align:center;break-inside:avoid;page-break-inside:avoid}"
    "figure img{max-width:100%;max-height:240mm;height:auto;object-fit:contain}"
    "figcaption{font-size:10pt;color:#555;margin-top:.3em;overflow-wrap:anywhere}"
    ".missing{color:#8a4b00;border:1px dashed #c90;padding:.4em .6em;overflow-wrap:anywhere}"
    "@media print{body{margin:0;padding:0;max-width:none}}";

std::string file_name(const fs::path& file) { return platform::to_utf8(file.filename()); }

PagePicture left_out(const fs::path& file, const std::string& why) {
    PagePicture p;
    p.name = file_name(file);
    p.missing = "图片“" + p.name + "”无法读取，未放入打印页：" + why;
    return p;
}

}  // namespace

std::string base64(std::string_view bytes) {
    static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string page_html(std::string_view title, std::string_view text, const std::optional<PagePicture>& picture) {
    using core::plan::html_escaped;
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
        // Nothing in the page runs, and it loads nothing but its own embedded picture.
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; "
        "style-src 'unsafe-inline'\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    out += html_escaped(title);
    out += "</title>\n<style>";
    out += kStyle;
    out += "</style>\n</head>\n<body>\n<h1>";
    out += html_escaped(title);
    out += "</h1>\n<div class=\"text\">";
    out += html_escaped(text);
    out += "</div>\n";
    if (picture) {
        if (!picture->data_uri.empty()) {
            out += "<figure><img src=\"" + picture->data_uri + "\" alt=\"" + html_escaped(picture->name) +
                   "\"><figcaption>" + html_escaped(picture->name) + "</figcaption></figure>\n";
        } else {
            out += "<p class=\"missing\">" + html_escaped(picture->missing) + "</p>\n";
        }
    }
    out += "</body>\n</html>\n";
    return out;
}

PagePicture picture_for_page(const fs::path& file) {
    const std::optional<platform::FileStamp> stamp = platform::file_stamp(file);
    if (!stamp) return left_out(file, platform::exists(file) ? "不是普通文件" : "文件不存在");
    if (stamp->size == 0) return left_out(file, "文件是空的");

    // Decoded first, even when the file goes in as it is: a file whose header is whole but whose
    // data is cut short or damaged would otherwise reach the page as a broken picture, where the
    // window says it cannot be read.
    platform::PictureSource source;
    std::string refusal;
    const std::optional<platform::PictureSize> size = source.size(file, &refusal);
    if (!size) return left_out(file, refusal.empty() ? "不是能读出的图片" : refusal);
    const int longer = std::max(size->width, size->height);
    const double factor = longer > kPrintSide ? static_cast<double>(kPrintSide) / longer : 1.0;
    const int w = std::max(1, static_cast<int>(size->width * factor + 0.5));
    const int h = std::max(1, static_cast<int>(size->height * factor + 0.5));
    const std::optional<platform::Pixels> pixels = source.render(file, w, h);
    if (!pixels || pixels->width < 1 || pixels->height < 1) return left_out(file, "图片无法解码");

    if (stamp->size <= kAsIsBytes) {
        platform::ReadResult read = platform::read_file(file, kAsIsBytes);
        if (!read.ok) return left_out(file, read.error);
        const std::optional<platform::codec::HeaderFields> head = platform::codec::read_header_fields(read.data);
        if (head && head->width <= kAsIsSide && head->height <= kAsIsSide) {
            PagePicture p;
            p.name = file_name(file);
            p.data_uri = std::string("data:image/") + (head->jpeg ? "jpeg" : "png") + ";base64," + base64(read.data);
            return p;
        }
    }
    return copy_for_page(file, *pixels);
}

PagePicture copy_for_page(const fs::path& file, const platform::Pixels& pixels) {
    std::string why;
    const std::optional<std::string> jpeg = platform::encode_jpeg(pixels, kCopyQuality, &why);
    PagePicture p;
    p.name = file_name(file);
    if (jpeg) {
        p.data_uri = "data:image/jpeg;base64," + base64(*jpeg);
    } else {
        p.missing = "图片“" + p.name + "”无法转为打印用的副本，未放入打印页：" + why;
    }
    return p;
}

fs::path temporary_base() {
#ifdef _WIN32
    // As GetTempPathW reads them, without asking that the folder be there: a missing one is told
    // with its name when the page's folder cannot be made in it.
    for (const wchar_t* name : {L"TMP", L"TEMP"}) {
        if (const wchar_t* value = _wgetenv(name); value && *value) return fs::path(value);
    }
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    return ec ? fs::path() : base;
#else
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? fs::path(dir) : fs::path("/tmp");
#endif
}

std::optional<fs::path> make_print_folder(const fs::path& base, std::string& reason) {
    if (base.empty()) {
        reason = "找不到存放临时文件的文件夹";
        return std::nullopt;
    }
    std::string why;
    std::optional<fs::path> folder = platform::create_unique_folder(base, kFolderStem, why);
    if (!folder) reason = "无法在文件夹“" + platform::to_utf8(base) + "”中建立打印用的临时文件夹：" + why;
    return folder;
}

int remove_old_print_folders(const fs::path& base, fs::file_time_type now, std::chrono::hours age) {
    const std::string prefix = std::string(".") + kFolderStem + ".";
    int removed = 0;
    for (const std::string& name : platform::list_folder(base)) {
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        const fs::path folder = base / platform::to_path(name);
        // Only a folder of this user's own: another user's folder of that name (in a shared /tmp)
        // could be swapped for a link to this user's files between the look and the removal.
        if (!platform::is_own_folder(folder)) continue;
        std::error_code ec;
        const fs::file_time_type changed = fs::last_write_time(folder, ec);
        if (ec || now - changed < age) continue;
        const std::vector<std::string> inside = platform::list_folder(folder);
        const bool only_pages = std::all_of(inside.begin(), inside.end(), [&](const std::string& entry) {
            std::error_code e;
            const bool page = entry.size() > 5 && entry.compare(entry.size() - 5, 5, ".html") == 0;
            const bool temporary = entry.find(platform::kTemporaryTag) != std::string::npos;
            return (page || temporary) && fs::symlink_status(folder / platform::to_path(entry), e).type() ==
                                              fs::file_type::regular;
        });
        if (!only_pages) continue;
        for (const std::string& entry : inside) fs::remove(folder / platform::to_path(entry), ec);
        if (fs::remove(folder, ec) && !ec) ++removed;
    }
    return removed;
}

std::string page_file_name(int n) { return "打印-" + std::to_string(n) + ".html"; }

}  // namespace core::print
