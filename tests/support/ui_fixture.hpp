// A running program on temporary folders, with recording seams, for window tests.
#pragma once

#include "app/app.hpp"
#include "app/startup.hpp"
#include "fakes.hpp"
#include "program_files.hpp"
#include "temp_dir.hpp"
#include "tk/tk.hpp"
#include "ui/scale.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace testing_support {

// A small store and herbicide table for a guidance window: peanut's two types without texts, and
// one herbicide peanut and maize share.
inline const char* const kSmallStore = R"({"花生": {"栽培技术": {}, "生育期": {}}})";
inline const char* const kSmallHerbicides = R"({"花生": ["乙草胺"], "玉米": ["乙草胺"]})";

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the data files from the temporary folders and shows the start window.
    void start();
    // Writes these files into the program folder, then starts.
    void start(const ProgramFiles& files);
    // Starts on these program-folder files, picks `crop` in the start window (empty: keeps the crop
    // it shows) and presses "技术指导".
    void open_guidance(const ProgramFiles& files, const std::string& crop = "");
    void update() { tk->update(); }
    // Ends the program and empties the data folder, for the next case of a table: the next start is a
    // first start again, with no dialog recorded.
    void start_over();

    std::string call(const tk::Words& words) { return tk->call(words); }
    // A size in 96-DPI pixels on the test display: the window tests run at 96 DPI and again with
    // the fonts at 120 and 144 DPI (TESMIR_TEST_DPI), where the windows' sizes grow with the fonts.
    int px(int size) const { return ui::scaled(size, state.display_scale); }
    std::string cget(const std::string& widget, const std::string& option) { return call({widget, "cget", option}); }
    // "grid info" / "pack info" as option → value.
    std::map<std::string, std::string> info(const std::string& manager, const std::string& widget);
    std::string style_option(const std::string& style, const std::string& option) {
        return call({"ttk::style", "configure", style, option});
    }

    std::filesystem::path data_folder() const { return home.path() / "QZ_fold" / "Tesmir_data"; }
    std::filesystem::path store_file() const { return data_folder() / "data_bank_dict.txt"; }

    TempDir home, program;
    app::AppState state;
    std::vector<std::string> problems;
    FakeDialogs dialogs;
    FakeClock clock;
    FakeOpener opener;
    std::unique_ptr<tk::Interp> tk;
    std::unique_ptr<app::App> app;
};

}  // namespace testing_support
