// A content window's printed page: every text stays text, the picture is embedded in a form a
// browser reads (as the file is, or a scaled PNG copy), a picture that cannot be read is replaced by
// a line saying so, and the folder of a run's pages is its own and cleaned once old.
#include "core/print_page.hpp"
#include "platform/files.hpp"
#include "platform/pictures.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using core::print::PagePicture;
using testing_support::TempDir;

const fs::path kPictures = fs::path(TESMIR_TEST_DATA) / "pictures";

std::string between(const std::string& page, const std::string& open, const std::string& close) {
    const std::size_t from = page.find(open);
    if (from == std::string::npos) return "<missing " + open + ">";
    const std::size_t to = page.find(close, from + open.size());
    return page.substr(from + open.size(), to - from - open.size());
}

// The bytes a data: URI of base64 holds.
std::string decoded_base64(std::string_view text) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        bits = bits << 6 | static_cast<unsigned>(alphabet.find(c));
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

std::vector<std::uint8_t> pixels_of(int width, int height) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5),
                                     static_cast<std::uint8_t>((x + y) * 3), 255});
        }
    }
    return rgba;
}

}  // namespace

TEST(PrintPage, Base64MatchesTheStandardsVectors) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\x00\xff\xfe\x80", 4), "AP/+gA=="},
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(core::print::base64(bytes), expected) << bytes;
}

TEST(PrintPage, TitlesAndTextsAreTextWhateverTheyHold) {
    struct Case {
        std::string title, text;
        std::string escaped_title, escaped_text;
    };
    const std::vector<Case> cases = {
        {"[exec rm -rf ~]", "$HOME {x} [y]", "[exec rm -rf ~]", "$HOME {x} [y]"},
        {"</title><script>alert(1)</script>", "<b>粗</b> & \"引\" '单'",
         "&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;", "&lt;b&gt;粗&lt;/b&gt; &amp; &quot;引&quot; &#39;单&#39;"},
        {"花生 · 选地整地", "第一段\n第二行\n\n　　第二段缩进", "花生 · 选地整地", "第一段\n第二行\n\n　　第二段缩进"},
    };
    for (const Case& c : cases) {
        const std::string page = core::print::page_html(c.title, c.text, std::nullopt);
        EXPECT_EQ(between(page, "<title>", "</title>"), c.escaped_title);
        EXPECT_EQ(between(page, "<h1>", "</h1>"), c.escaped_title);
        // The text as it is, its line breaks and blank lines kept (the style keeps them as written).
        EXPECT_EQ(between(page, "<div class=\"text\">", "</div>"), c.escaped_text);
        EXPECT_EQ(page.find("<script"), std::string::npos);
        EXPECT_EQ(page.find("<figure"), std::string::npos);
    }
    const std::string page = core::print::page_html("题", "文", std::nullopt);
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    for (const char* part : {"<meta charset=\"utf-8\">", "default-src 'none'", "size:A4", "white-space:pre-wrap",
                             "max-width:100%", "Noto Sans CJK SC", "Microsoft YaHei", "sans-serif"}) {
        EXPECT_NE(page.find(part), std::string::npos) << part;
    }
}

TEST(PrintPage, ThePictureIsEmbeddedOrALineSaysWhyNot) {
    const std::string shown =
        core::print::page_html("题", "文", PagePicture{"田<间>.jpg", "data:image/jpeg;base64,AAAA", ""});
    EXPECT_NE(shown.find("<img src=\"data:image/jpeg;base64,AAAA\" alt=\"田&lt;间&gt;.jpg\">"), std::string::npos);
    EXPECT_NE(shown.find("<figcaption>田&lt;间&gt;.jpg</figcaption>"), std::string::npos);

    const std::string missing = core::print::page_html("题", "文", PagePicture{"x.jpg", "", "读不出 <x.jpg>"});
    EXPECT_EQ(missing.find("<img"), std::string::npos);
    EXPECT_NE(missing.find("<p class=\"missing\">读不出 &lt;x.jpg&gt;</p>"), std::string::npos);
}

// The system's JPEG encoder read back through the program's own decoder: the same size and about
// the same colours, a transparent part white (as printed), a half-covered one half white.
TEST(PrintPage, AJpegCopyDecodesBackToThePictureLaidOnWhite) {
    TempDir dir;
    for (auto [w, h] : {std::pair{3, 2}, std::pair{96, 64}}) {
        platform::Pixels picture{w, h, pixels_of(w, h)};
        std::vector<std::uint8_t> expected = picture.rgba;
        // The first 16×16 block (or the whole of a small picture) black but transparent, the next
        // one red half covered.
        for (int y = 0; y < std::min(h, 16); ++y) {
            for (int x = 0; x < std::min(w, 32); ++x) {
                const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 4;
                const bool clear = x < 16;
                const std::array<std::uint8_t, 4> colour =
                    clear ? std::array<std::uint8_t, 4>{0, 0, 0, 0} : std::array<std::uint8_t, 4>{255, 0, 0, 128};
                std::copy(colour.begin(), colour.end(), picture.rgba.begin() + static_cast<std::ptrdiff_t>(at));
                const std::array<std::uint8_t, 4> on_white =
                    clear ? std::array<std::uint8_t, 4>{255, 255, 255, 255} : std::array<std::uint8_t, 4>{255, 127, 127, 255};
                std::copy(on_white.begin(), on_white.end(), expected.begin() + static_cast<std::ptrdiff_t>(at));
            }
        }
        std::string why;
        const std::optional<std::string> jpeg = platform::encode_jpeg(picture, core::print::kCopyQuality, &why);
        ASSERT_TRUE(jpeg) << why;
        EXPECT_EQ(jpeg->rfind("\xFF\xD8\xFF", 0), 0u);
        const fs::path file = dir / ("p" + std::to_string(w) + ".jpg");
        testing_support::write_text(file, *jpeg);
        platform::forget_decoded_pictures();
        platform::PictureSource source;
        const std::optional<platform::Pixels> back = source.render(file, w, h);
        ASSERT_TRUE(back) << w;
        ASSERT_EQ(back->width, w);
        ASSERT_EQ(back->height, h);
        ASSERT_EQ(back->rgba.size(), expected.size());
        // JPEG is lossy: close on the whole, and each block's middle close to its colour.
        double difference = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) difference += std::abs(back->rgba[i] - expected[i]);
        EXPECT_LT(difference / static_cast<double>(expected.size()), 6.0) << w << "×" << h;
        const std::vector<std::pair<int, int>> middles = w > 32 ? std::vector<std::pair<int, int>>{{8, 8}, {24, 8}}
                                                                : std::vector<std::pair<int, int>>{{1, 1}};
        for (auto [x, y] : middles) {
            const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 4;
            for (std::size_t c = 0; c < 4; ++c) {
                EXPECT_NEAR(back->rgba[at + c], expected[at + c], 12) << x << "," << y << " channel " << c;
            }
        }
    }
}

// Pixels the encoder cannot take: the reason says why, and on a page the picture is left out with
// a line that names the file.
TEST(PrintPage, AnEncodingFailureIsALineOnThePage) {
    struct Case {
        platform::Pixels pixels;
        std::string says;
    };
    const std::vector<Case> cases = {
        {platform::Pixels{0, 0, {}}, "不完整"},
        {platform::Pixels{4, 3, std::vector<std::uint8_t>(4 * 2 * 4, 255)}, "不完整"},
        {platform::Pixels{platform::kJpegMaxSide + 1, 1,
                          std::vector<std::uint8_t>(static_cast<std::size_t>(platform::kJpegMaxSide + 1) * 4, 255)},
         std::to_string(platform::kJpegMaxSide)},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(platform::encode_jpeg(c.pixels, core::print::kCopyQuality, &why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        const PagePicture p = core::print::copy_for_page(fs::path("田间") / platform::to_path("样图.png"), c.pixels);
        EXPECT_TRUE(p.data_uri.empty());
        EXPECT_EQ(p.name, "样图.png");
        EXPECT_NE(p.missing.find("“样图.png”"), std::string::npos) << p.missing;
        EXPECT_NE(p.missing.find("未放入打印页"), std::string::npos) << p.missing;
        EXPECT_NE(p.missing.find(why), std::string::npos) << p.missing;
        const std::string page = core::print::page_html("题", "文", p);
        EXPECT_EQ(page.find("<img"), std::string::npos);
        EXPECT_NE(page.find("<p class=\"missing\">"), std::string::npos);
    }
}

TEST(PrintPage, ASmallJpegOrPngIsEmbeddedAsTheFileIs) {
    for (auto [name, type] : {std::pair{"small.png", "png"}, std::pair{"wide.jpg", "jpeg"}}) {
        const PagePicture p = core::print::picture_for_page(kPictures / name);
        EXPECT_EQ(p.name, name);
        EXPECT_TRUE(p.missing.empty()) << p.missing;
        const std::string prefix = std::string("data:image/") + type + ";base64,";
        ASSERT_EQ(p.data_uri.rfind(prefix, 0), 0u) << p.data_uri.substr(0, 40);
        EXPECT_EQ(p.data_uri.substr(prefix.size()), core::print::base64(testing_support::read_text(kPictures / name)));
    }
}

TEST(PrintPage, ALargePictureIsEmbeddedAsAScaledJpegCopy) {
    TempDir dir;
    const int w = core::print::kAsIsSide + 200, h = 40;
    const std::optional<std::string> wide = platform::encode_jpeg(platform::Pixels{w, h, pixels_of(w, h)}, 95);
    ASSERT_TRUE(wide);
    const fs::path file = dir / "宽.jpg";
    testing_support::write_text(file, *wide);
    const PagePicture p = core::print::picture_for_page(file);
    const std::string prefix = "data:image/jpeg;base64,";
    ASSERT_EQ(p.data_uri.rfind(prefix, 0), 0u) << p.missing;
    const std::string bytes = decoded_base64(std::string_view(p.data_uri).substr(prefix.size()));
    const fs::path copy = dir / "copy.jpg";
    testing_support::write_text(copy, bytes);
    platform::PictureSource source;
    const std::optional<platform::PictureSize> size = source.size(copy);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, core::print::kPrintSide);
    EXPECT_EQ(size->height, (h * core::print::kPrintSide + w / 2) / w);
    // Compressed: well under the three bytes a pixel the pixels themselves take.
    EXPECT_LT(bytes.size(), static_cast<std::size_t>(size->width) * size->height);
}

TEST(PrintPage, APictureThatCannotBeReadIsLeftOutWithALine) {
    TempDir dir;
    // A header that is whole over data cut short: small enough to go in as the file is, if it were
    // not decoded first.
    const std::string png = testing_support::read_text(kPictures / "small.png");
    testing_support::write_text(dir / "半张.png", png.substr(0, png.size() / 2));
    struct Case {
        fs::path file;
        std::string says;
    };
    const std::vector<Case> cases = {
        {kPictures / "text.jpg", "不是能读出的图片"},
        {kPictures / "empty.jpg", "文件是空的"},
        {dir / "不在.jpg", "文件不存在"},
        {dir.path(), "不是普通文件"},
        {kPictures / "huge.png", "huge.png"},  // refused for its size, the refusal naming the file
        {kPictures / "truncated.jpg", "无法"},
        {dir / "半张.png", "无法"},
    };
    for (const Case& c : cases) {
        const PagePicture p = core::print::picture_for_page(c.file);
        EXPECT_TRUE(p.data_uri.empty()) << c.file;
        EXPECT_NE(p.missing.find("未放入打印页"), std::string::npos) << p.missing;
        EXPECT_NE(p.missing.find(c.says), std::string::npos) << p.missing;
    }
}

TEST(PrintPage, EachRunHasAFolderOfItsOwn) {
    TempDir dir;
    std::string reason;
    const std::optional<fs::path> a = core::print::make_print_folder(dir.path(), reason);
    const std::optional<fs::path> b = core::print::make_print_folder(dir.path(), reason);
    ASSERT_TRUE(a && b) << reason;
    EXPECT_NE(*a, *b);
    EXPECT_TRUE(fs::is_directory(*a) && fs::is_directory(*b));
    EXPECT_EQ(platform::to_utf8(a->parent_path()), platform::to_utf8(dir.path()));

    // A place where no folder can be made: the reason names it.
    testing_support::write_text(dir / "文件", "x");
    EXPECT_FALSE(core::print::make_print_folder(dir / "文件", reason));
    EXPECT_NE(reason.find(platform::to_utf8(dir / "文件")), std::string::npos) << reason;
}

TEST(PrintPage, OnlyOldFoldersOfPagesAreRemoved) {
    TempDir dir;
    std::string reason;
    auto folder_with = [&](const std::vector<std::string>& names) {
        const fs::path f = *core::print::make_print_folder(dir.path(), reason);
        for (const auto& n : names) testing_support::write_text(f / platform::to_path(n), "<p>");
        return f;
    };
    const fs::path old_pages = folder_with({"打印-1.html", "打印-2.html", ".打印-3.html.tesmir-tmp-abc123"});
    const fs::path old_empty = folder_with({});
    const fs::path old_other = folder_with({"打印-1.html", "笔记.txt"});
    const fs::path not_ours = dir / "tesmir-print";
    fs::create_directory(not_ours);
    fs::file_time_type last_old = fs::file_time_type::min();
    for (const fs::path& f : {old_pages, old_empty, old_other, not_ours}) last_old = std::max(last_old, fs::last_write_time(f));
    // A folder's time cannot be set on every system (Windows refuses it for folders), so the clock
    // is moved instead: "now" is a day after the old folders were last written, and the fresh folder
    // is written once the file system's clock has passed theirs.
    const fs::path fresh = folder_with({"打印-1.html"});
    for (int n = 2; fs::last_write_time(fresh) <= last_old; ++n) {
        testing_support::write_text(fresh / platform::to_path(core::print::page_file_name(n)), "<p>");
    }
    const auto now = last_old + std::chrono::hours(24);

    EXPECT_EQ(core::print::remove_old_print_folders(dir.path(), now, std::chrono::hours(24)), 2);
    EXPECT_FALSE(fs::exists(old_pages));
    EXPECT_FALSE(fs::exists(old_empty));
    EXPECT_TRUE(fs::exists(old_other / platform::to_path("笔记.txt")));
    EXPECT_TRUE(fs::exists(fresh / platform::to_path("打印-1.html")));
    EXPECT_TRUE(fs::exists(not_ours));
}

// A text of a megabyte, its lines ended as every system ends them: the page holds all of it, each
// line end as written (the browser takes "\r\n" and a lone "\r" as one line break each).
TEST(PrintPage, ALongTextIsOnThePageWhole) {
    const std::string unit = "第一行<b>\r\n第二行 & \r第三行\n";
    std::string text;
    std::size_t units = 0;
    for (; text.size() < 1024 * 1024; ++units) text += unit;
    const std::string page = core::print::page_html("题", text, std::nullopt);
    const std::string body = between(page, "<div class=\"text\">", "</div>");
    // Each unit's "<b>" and "&" written as entities, nothing else changed.
    EXPECT_EQ(body.size(), text.size() + units * (std::string("&lt;b&gt;&amp;").size() - 4));
    EXPECT_EQ(body.rfind("第一行&lt;b&gt;\r\n第二行 &amp; \r第三行\n", 0), 0u);
}
