// Showing a large photo in a content window's picture area: decode, scale and hand to Tk; then a
// sash drag, 30 size reports of the same picture between 300 and 890 pixels wide, and Tk's own
// floor for those 30 sizes (the pictures ready in memory, only handed to the photo).
//
// usage: tesmir_picture_bench --picture=FILE [google benchmark flags]   (needs an X display)
#include "platform/pictures.hpp"
#include "tk/tk.hpp"
#include "ui/content/picture_logic.hpp"

#include <benchmark/benchmark.h>
#include <tk.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string g_picture;
tk::Interp* g_tk = nullptr;
std::string g_image;

// One show as the content window does it: size, scaled size for the area, render, into the photo.
void show(platform::PictureSource& source, int area_width, int area_height, bool quick = false) {
    auto size = source.size(g_picture);
    if (!size) throw std::runtime_error("not a picture: " + g_picture);
    ui::ShownSize shown = ui::scaled_size(size->width, size->height, area_width, area_height);
    auto pixels = source.render(g_picture, shown.width, shown.height, quick);
    if (!pixels) throw std::runtime_error("cannot render " + g_picture);
    tk::put_photo(*g_tk, g_image, pixels->rgba.data(), pixels->width, pixels->height);
}

// A new window's first show: nothing decoded yet.
void BM_ShowPicture(benchmark::State& state) {
    for (auto _ : state) {
        platform::forget_decoded_pictures();  // decoded copies are shared between windows
        platform::PictureSource source;
        show(source, 500, 300);
    }
}
BENCHMARK(BM_ShowPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

// The drag's widths: 30 size reports from 300 to 890 pixels, the area 300 pixels high.
constexpr int kDragSteps = 30;
int drag_width(int step) { return 300 + 20 * step; }

// A sash drag after the first show: 30 size reports, each shown as the window shows a size report
// (a smaller decoded copy may be enlarged for the moment).
void BM_SashDrag30(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        platform::forget_decoded_pictures();
        platform::PictureSource source;
        show(source, 500, 300);
        state.ResumeTiming();
        for (int i = 0; i < kDragSteps; ++i) show(source, drag_width(i), 300, true);
    }
}

// Tk's own floor for the same drag: the picture ready in memory at each of the 30 sizes, handed to
// the same photo image (its size set, the block put in the photo's own pixel layout). No picture of
// those sizes reaches the screen with less work.
void BM_TkFloor30(benchmark::State& state) {
    platform::forget_decoded_pictures();
    platform::PictureSource source;
    auto size = source.size(g_picture);
    if (!size) throw std::runtime_error("not a picture: " + g_picture);
    std::vector<platform::Pixels> ready;
    for (int i = 0; i < kDragSteps; ++i) {
        ui::ShownSize shown = ui::scaled_size(size->width, size->height, drag_width(i), 300);
        auto pixels = source.render(g_picture, shown.width, shown.height, true);
        if (!pixels) throw std::runtime_error("cannot render " + g_picture);
        ready.push_back(std::move(*pixels));
    }
    Tk_PhotoHandle photo = Tk_FindPhoto(g_tk->raw(), g_image.c_str());
    for (auto _ : state) {
        for (const platform::Pixels& p : ready) {
            Tk_PhotoImageBlock block{};
            block.pixelPtr = const_cast<unsigned char*>(p.rgba.data());
            block.width = p.width;
            block.height = p.height;
            block.pitch = p.width * 4;
            block.pixelSize = 4;
            block.offset[0] = 0;
            block.offset[1] = 1;
            block.offset[2] = 2;
            block.offset[3] = 3;
            if (Tk_PhotoSetSize(g_tk->raw(), photo, p.width, p.height) != TCL_OK ||
                Tk_PhotoPutBlock(g_tk->raw(), photo, &block, 0, 0, p.width, p.height, TK_PHOTO_COMPOSITE_SET) !=
                    TCL_OK) {
                throw std::runtime_error("Tk_PhotoPutBlock failed");
            }
        }
    }
}
BENCHMARK(BM_TkFloor30)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sharp picture that follows once the drag has stopped, at the widest size.
void BM_SharpAfterDrag(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        platform::forget_decoded_pictures();
        platform::PictureSource source;
        show(source, 500, 300);
        show(source, 890, 300, true);
        state.ResumeTiming();
        show(source, 890, 300);
    }
}
BENCHMARK(BM_SharpAfterDrag)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SashDrag30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--picture=", 10) == 0) g_picture = argv[i] + 10;
    }
    if (g_picture.empty()) {
        std::fprintf(stderr, "usage: %s --picture=FILE [benchmark flags]\n", argv[0]);
        return 2;
    }
    tk::Interp::init_library(argv[0]);
    tk::Interp tk;
    g_tk = &tk;
    g_image = tk.call({"image", "create", "photo"});
    // The photo is shown, as a picture area shows it: Tk then keeps its form for the display too.
    tk.call({"wm", "geometry", ".", "1000x700+0+0"});
    tk.call({"label", ".picture", "-image", g_image, "-borderwidth", 0});
    tk.call({"pack", ".picture"});
    tk.call({"tkwait", "visibility", ".picture"});
    std::string reason;
    if (!platform::pictures_available(&reason)) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
