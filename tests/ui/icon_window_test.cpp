#include "icon_files.hpp"
#include "ui/start/start_window.hpp"
#include "ui_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using testing_support::IconEntry;
using testing_support::png_file;
using testing_support::png_icon;
using testing_support::UiTest;
using testing_support::write_text;

namespace {

class ProgramIcon : public UiTest {
protected:
    // The sizes of the photos the program made for its icon, largest first.
    std::vector<int> icon_photo_sides() {
        std::vector<int> sides;
        for (const std::string& image : tk->call_list({"image", "names"})) {
            // The toolkit's own message-box icons are photos too.
            if (image.rfind("::tk::", 0) == 0 || call({"image", "type", image}) != "photo") continue;
            sides.push_back(tk->call_int({"image", "width", image}));
        }
        std::sort(sides.rbegin(), sides.rend());
        return sides;
    }
};

}  // namespace

// An icon the X server cannot take in one request used to end the program before any window
// showed (the toolkit exits on the X error). Now the oversized entries are left out.
TEST_F(ProgramIcon, AnOversizedIconNeverStopsTheStart) {
#ifdef _WIN32
    GTEST_SKIP() << "an X11 request-size fault: the Windows edition hands the .ico file itself to the "
                    "window and makes no photos of it";
#endif
    std::vector<IconEntry> many;
    for (int i = 0; i < 70; ++i) many.push_back({0, 0, png_file(256, 256)});
    many.push_back({48, 48, png_file(48, 48)});
    struct Case {
        const char* name;
        std::string ico;
        std::vector<int> handed;
    } cases[] = {
        {"one 2048×2048 entry", png_icon({2048}), {}},
        {"2048×2048 beside a 32×32 bitmap",
         testing_support::ico_file({{0, 0, png_file(2048, 2048)}, {32, 32, testing_support::bitmap_entry(32)}}), {32}},
        {"seventy 256×256 entries", testing_support::ico_file(many), {256, 48}},
        {"a PNG stated 16×16 in the directory, 2048×2048 in its header",
         testing_support::ico_file({{16, 16, png_file(2048, 2048)}, {16, 16, png_file(16, 16)}}), {16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_text(program / "tb.ico", c.ico);
        start();  // shows the start window, handing it the icon
        EXPECT_EQ(call({"winfo", "ismapped", app->start_window}), "1");
        EXPECT_EQ(icon_photo_sides(), c.handed);
        // Every other window takes the same icon.
        call({app->start_ui->mainmenubar, "invoke", 1});
        update();
        EXPECT_EQ(call({"winfo", "ismapped", app->skill_edit_window}), "1");
        app.reset();
        tk.reset();
    }
}
