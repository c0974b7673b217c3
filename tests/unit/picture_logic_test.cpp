#include "ui/content/picture_logic.hpp"

#include "platform/files.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using testing_support::TempDir;
using testing_support::write_text;

namespace {

namespace fs = std::filesystem;

// The directory listing gives no particular order; tests compare listings sorted.
std::vector<std::string> sorted(std::vector<std::string> entries) {
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A picture root "<temp>/技术图片/花生" as the program lays it out.
struct PictureRoot {
    TempDir dir;
    fs::path root = dir / "技术图片/花生";

    PictureRoot() { fs::create_directories(root); }

    // The path text the listing gives for an entry of one picture folder: the folder and the name
    // joined as the system writes paths (with "\\" on Windows).
    std::string entry(const std::string& folder, const std::string& name) const {
        return entry_of(root / platform::to_path(folder), name);
    }
    static std::string entry_of(const fs::path& folder, const std::string& name) {
        return platform::to_utf8(folder / platform::to_path(name));
    }
    void file(const std::string& relative) const { write_text(root / platform::to_path(relative), "x"); }
    void folder(const std::string& relative) const { fs::create_directories(root / platform::to_path(relative)); }
};

}  // namespace

// ---------------------------------------------------------------- title

TEST(ContentTitle, NameWithPeanutIsTheWholeTitleOtherwisePeanutTypeAndName) {
    struct Case {
        const char* name;
        const char* type;
        const char* title;
    } cases[] = {
        {"选地整地", "", "花生——选地整地"},
        {"种子发芽岀苗期", "", "花生——种子发芽岀苗期"},
        {"乙草胺", "除草剂", "花生除草剂——乙草胺"},
        {"花育25号", "品种", "花生品种——花育25号"},
        {"花生", "", "花生"},
        {"花生播种", "", "花生播种"},
        {"高油酸花生", "品种", "高油酸花生"},
        {"大花生一号", "除草剂", "大花生一号"},
        {"", "", "花生——"},
        {"花", "", "花生——花"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.type);
        EXPECT_EQ(ui::content_title(c.name, c.type), c.title);
    }
    // The separator is two em dashes (U+2014).
    EXPECT_EQ(ui::content_title("选地整地", ""), "花生\u2014\u2014选地整地");
}

// ---------------------------------------------------------------- listing one picture folder

TEST(PictureFolder, ListsNamesWithADotThatDoNotBeginWithOne) {
    PictureRoot p;
    p.file("选地整地/图1.jpg");
    p.file("选地整地/b.PNG");
    p.file("选地整地/a.b.c");
    p.file("选地整地/notes.docx");
    p.file("选地整地/.hidden.jpg");
    p.file("选地整地/.profile");
    p.file("选地整地/README");
#ifndef _WIN32
    p.file("选地整地/trailing.");  // Windows drops a name's trailing dot
#endif
    p.folder("选地整地/plain");
    p.file("选地整地/plain/deep.jpg");
    p.folder("选地整地/.cache.d");
    // A sub-folder is no picture, whatever its name; its contents are not listed either.
    p.folder("选地整地/x.y");
    p.file("选地整地/x.y/inner.jpg");

    std::vector<std::string> expected = {p.entry("选地整地", "图1.jpg"), p.entry("选地整地", "b.PNG"),
                                         p.entry("选地整地", "a.b.c"), p.entry("选地整地", "notes.docx")};
#ifndef _WIN32
    expected.push_back(p.entry("选地整地", "trailing."));
#endif
    EXPECT_EQ(sorted(ui::list_picture_folder(p.root, "选地整地")), sorted(expected));
}

#ifndef _WIN32
// What holds no picture is left out (a FIFO, a socket-like special file, a link to a folder); a link
// to a file is listed, and so is a link to nothing, which the picture area names as broken.
TEST(PictureFolder, SpecialFilesAreLeftOutLinksToFilesAndToNothingStay) {
    PictureRoot p;
    const fs::path folder = p.root / platform::to_path("选地整地");
    p.file("选地整地/真.jpg");
    ASSERT_EQ(::mkfifo((folder / platform::to_path("管道.jpg")).c_str(), 0600), 0);
    p.folder("别处/图集.d");
    fs::create_symlink(p.root / platform::to_path("别处/图集.d"), folder / platform::to_path("链到文件夹.jpg"));
    fs::create_symlink(folder / platform::to_path("真.jpg"), folder / platform::to_path("链到图.jpg"));
    fs::create_symlink(folder / "gone.jpg", folder / platform::to_path("断.jpg"));
    EXPECT_EQ(sorted(ui::list_picture_folder(p.root, "选地整地")),
              sorted({p.entry("选地整地", "真.jpg"), p.entry("选地整地", "链到图.jpg"), p.entry("选地整地", "断.jpg")}));
}
#endif

TEST(PictureFolder, MissingOrEmptyFolderGivesNothing) {
    PictureRoot p;
    p.folder("空");
    p.file("单文件.jpg");  // a file, not a folder, of the name
    EXPECT_TRUE(ui::list_picture_folder(p.root, "病害防治").empty());
    EXPECT_TRUE(ui::list_picture_folder(p.root, "空").empty());
    EXPECT_TRUE(ui::list_picture_folder(p.root, "单文件.jpg").empty());
    EXPECT_TRUE(ui::list_picture_folder(p.dir / "nowhere", "选地整地").empty());
}

TEST(PictureFolder, WildcardCharactersInTheNameAreTakenLiterally) {
    PictureRoot p;
    // Each name sits beside folders that the name would match as a pattern.
    struct Case {
        const char* name;
        const char* lookalike;
    } cases[] = {
#ifndef _WIN32
        // Windows allows no "*" or "?" in a file name.
        {"病*害", "病虫害"},
        {"a?b", "axb"},
        {"*", "选地整地"},
        {"?", "x"},
#endif
        {"[ab]", "a"},
        {"[", "["},  // a lone bracket has no look-alike; it only has to list its own folder
    };
    for (const auto& c : cases) {
        p.file(std::string(c.name) + "/own.jpg");
        if (std::string(c.lookalike) != c.name) p.file(std::string(c.lookalike) + "/other.jpg");
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::list_picture_folder(p.root, c.name), std::vector<std::string>{p.entry(c.name, "own.jpg")});
    }
}

TEST(PictureFolder, NamesThatWouldLeaveThePictureFoldersListNothing) {
    PictureRoot p;
    // Each of these names would reach a folder holding a picture if it were followed.
    p.file("top.jpg");                             // "." and "" would list the root itself
    write_text(p.root.parent_path() / "up.jpg", "x");  // ".." would list the parent
    p.file("a/b/deep.jpg");                        // "a/b"
    p.file("a\\b/literal.jpg");                    // a folder literally named "a\b"
    p.file("c/inner.jpg");
    for (const char* name : {"", ".", "..", "a/b", "a\\b", "../花生", "./c", "c/", "/c", "\\c", "..\\花生"}) {
        SCOPED_TRACE(std::string("name \"") + name + "\"");
        EXPECT_TRUE(ui::list_picture_folder(p.root, name).empty());
    }
    // The ordinary folder beside them still lists.
    EXPECT_EQ(ui::list_picture_folder(p.root, "c"), std::vector<std::string>{p.entry("c", "inner.jpg")});
}

TEST(PictureFolder, RealPicturesAreListedByTheirFullPath) {
    const fs::path data_pictures = fs::path(TESMIR_TEST_DATA) / "pictures";
    const auto listed = sorted(ui::list_picture_folder(data_pictures.parent_path(), "pictures"));
    std::vector<std::string> expected;
    for (const auto& e : fs::directory_iterator(data_pictures)) {
        const auto name = platform::to_utf8(e.path().filename());
        if (name[0] != '.' && name.find('.') != std::string::npos) expected.push_back(PictureRoot::entry_of(data_pictures, name));
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(listed, sorted(expected));
}

// ---------------------------------------------------------------- refilling the shared list

TEST(PictureList, DataFolderEntriesFirstThenProgramFolderEntriesEachOnce) {
    std::vector<std::string> list;
    ui::refill_picture_list(list, {"/data/选地整地/b.jpg", "/data/选地整地/a.jpg"},
                            {"/prog/选地整地/a.jpg", "/data/选地整地/a.jpg", "/prog/选地整地/c.jpg"});
    EXPECT_EQ(list, (std::vector<std::string>{"/data/选地整地/b.jpg", "/data/选地整地/a.jpg", "/prog/选地整地/a.jpg",
                                              "/prog/选地整地/c.jpg"}));
}

TEST(PictureList, DataFolderThatIsTheProgramFolderListsEachPictureOnce) {
    const std::vector<std::string> entries = {"/same/花生/x.jpg", "/same/花生/y.jpg", "/same/花生/z.png"};
    std::vector<std::string> list;
    ui::refill_picture_list(list, entries, entries);
    EXPECT_EQ(list, entries);
}

TEST(PictureList, RefilledInPlaceAndEmptiedFirst) {
    // Every content window reads the same list object, so a refill must change that object's
    // contents: nothing of the previous request may stay, and a path that was listed before
    // takes the place the new listings give it.
    std::vector<std::string> list = {"/old/1.jpg", "/prog/p.jpg", "/old/2.jpg", "/data/d.jpg"};
    const std::vector<std::string>* const shared = &list;
    ui::refill_picture_list(list, {"/data/d.jpg", "/data/e.jpg"}, {"/prog/p.jpg"});
    EXPECT_EQ(shared, &list);
    EXPECT_EQ(*shared, (std::vector<std::string>{"/data/d.jpg", "/data/e.jpg", "/prog/p.jpg"}));

    ui::refill_picture_list(list, {}, {});
    EXPECT_TRUE(shared->empty());
}

TEST(PictureList, WorksOnListingsOfRealFolders) {
    // The same file name in both folders gives two entries, the data folder's first.
    TempDir data, program;
    for (const auto* dir : {&data, &program}) write_text(*dir / "技术图片/花生/播种施肥/种.jpg", "x");
    write_text(program / "技术图片/花生/播种施肥/肥.jpg", "x");
    const auto data_entries = ui::list_picture_folder(data / "技术图片/花生", "播种施肥");
    const auto program_entries = ui::list_picture_folder(program / "技术图片/花生", "播种施肥");

    std::vector<std::string> list = {"stale"};
    ui::refill_picture_list(list, data_entries, program_entries);
    ASSERT_EQ(list.size(), 3u);
    const fs::path data_folder = data / "技术图片/花生" / platform::to_path("播种施肥");
    const fs::path program_folder = program / "技术图片/花生" / platform::to_path("播种施肥");
    EXPECT_EQ(list[0], PictureRoot::entry_of(data_folder, "种.jpg"));
    EXPECT_EQ(sorted({list[1], list[2]}), sorted({PictureRoot::entry_of(program_folder, "种.jpg"),
                                                  PictureRoot::entry_of(program_folder, "肥.jpg")}));
}

// ---------------------------------------------------------------- shown size

TEST(ScaledSize, WidePicturesTakeTheWidthTallOnesTheHeightTruncated) {
    struct Case {
        const char* name;
        int picture_w, picture_h, area_w, area_h;
        int width, height;
    } cases[] = {
        {"landscape", 800, 400, 500, 300, 500, 250},
        {"portrait", 400, 800, 500, 300, 150, 300},
        {"square takes the width and overflows", 600, 600, 500, 300, 500, 500},
        {"quotient first, then truncated", 100, 50, 226, 300, 226, 112},
        {"enlarged", 100, 50, 1000, 300, 1000, 500},
        {"portrait truncated", 3, 7, 500, 100, 42, 100},
        {"portrait wider than the area", 900, 1000, 500, 900, 810, 900},
        {"landscape below one pixel high", 1000, 1, 500, 300, 500, 0},
        {"portrait below one pixel wide", 1, 1000, 500, 300, 0, 300},
        {"one-pixel square", 1, 1, 226, 300, 226, 226},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto size = ui::scaled_size(c.picture_w, c.picture_h, c.area_w, c.area_h);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

// ---------------------------------------------------------------- picture-name label

TEST(PictureLabel, NameCutBeforeItsFirstDotWithCountAndPosition) {
    struct Case {
        const char* path;
        std::size_t count;
        int index;
        const char* label;
    } cases[] = {
        {"/home/u/QZ_fold/技术图片/花生/选地整地/a.b.jpg", 3, 0, "a(3-1)"},
        {"/home/u/QZ_fold/技术图片/花生/选地整地/深耕.JPG", 7, 4, "深耕(7-5)"},
        {"/prog/技术图片/花生/选地整地/README", 2, 1, "README(2-2)"},
        {"/prog/技术图片/花生.JPG", 0, 0, "花生(0-1)"},
        {"/prog/v1.2/技术图片/花生/x.y/pic.jpg", 12, 11, "pic(12-12)"},
        {"/prog/技术图片/花生/选地整地/trailing.", 1, 0, "trailing(1-1)"},
        {"relative.png", 1, 0, "relative(1-1)"},
#ifdef _WIN32
        // A folder written with Windows' separators, the file joined with "/" or "\\".
        {"C:\\Users\\u\\技术图片\\花生\\选地整地/深耕.JPG", 7, 4, "深耕(7-5)"},
        {"C:\\Program Files\\Tesmir\\技术图片\\花生.JPG", 0, 0, "花生(0-1)"},
        {"D:\\v1.2\\x.y\\pic.jpg", 2, 1, "pic(2-2)"},
#else
        // Elsewhere a backslash is part of the file name.
        {"/prog/技术图片/花生/选地整地/a\\b.jpg", 1, 0, "a\\b(1-1)"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ui::picture_label(c.path, c.count, c.index), c.label);
    }
}

// ---------------------------------------------------------------- what cannot be shown

// Told from the file system without opening the entry: a FIFO answers at once.
TEST(PictureFileProblem, NamesWhatHoldsNoPictureToDecode) {
    PictureRoot p;
    const fs::path folder = p.root / platform::to_path("选地整地");
    p.file("选地整地/有.jpg");
    write_text(folder / platform::to_path("空.jpg"), "");
    p.folder("选地整地/夹.jpg");
    struct Case {
        const char* name;
        std::optional<std::string> problem;
    } cases[] = {
        {"有.jpg", std::nullopt},
        {"空.jpg", "文件是空的"},
        {"夹.jpg", "这是一个文件夹，不是图片"},
        {"无.jpg", "文件已不存在"},
#ifndef _WIN32
        {"断.jpg", "链接指向的文件不存在"},
        {"管道.jpg", "不是普通文件（可能是管道或设备文件）"},
        {"链到空.jpg", "文件是空的"},
#endif
    };
#ifndef _WIN32
    fs::create_symlink(folder / "gone.jpg", folder / platform::to_path("断.jpg"));
    ASSERT_EQ(::mkfifo((folder / platform::to_path("管道.jpg")).c_str(), 0600), 0);
    fs::create_symlink(folder / platform::to_path("空.jpg"), folder / platform::to_path("链到空.jpg"));
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::picture_file_problem(folder / platform::to_path(c.name)), c.problem);
    }
    // The text the picture area shows names the file, not its folders.
    EXPECT_EQ(ui::unshowable_text(platform::to_utf8(folder / platform::to_path("空.jpg")), "文件是空的"),
              "无法显示图片“空.jpg”：文件是空的");
}
