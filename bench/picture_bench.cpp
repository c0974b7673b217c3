// Showing a large photo in a content window's picture area: decode, scale and hand to Tk; then a
// sash drag, 30 size reports of the same picture between 300 and 890 pixels wide, and Tk's own
// floor for those 30 sizes (the pictures ready in memory, only handed to the photo).
//
// usage: tesmir_picture_bench --picture=FILE [google benchmark flags]   (needs an X display)
#include "platform/pictures.hpp"
#include "tk/tk.hpp"
#include "ui/content/picture_logic.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string g_picture;
tk::Interp* g_tk = nullptr;
std::string g_image;        // a photo no widget shows
std::string g_shown_image;  // a photo a label shows: Tk then also makes its form for the display

const std::string& drag_image(const benchmark::State& state) { return state.range(0) ? g_shown_image : g_image; }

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

// A sash drag after the first show: 30 size reports, each shown as the window shows a size report,
// the copy behind the picture resampled for the moment into a buffer kept for the drag.
void BM_SashDrag30(benchmark::State& state) {
    // The picture shown once first, outside the time and once for all iterations: decoding on
    // libvips' threads would otherwise still be winding down while the drag is timed.
    platform::forget_decoded_pictures();
    platform::PictureSource source;
    show(source, 500, 300);
    std::shared_ptr<const platform::DecodedPicture> copy = source.decoded();
    std::vector<std::uint8_t> buffer;
    for (auto _ : state) {
        for (int i = 0; i < kDragSteps; ++i) {
            ui::ShownSize shown = ui::scaled_size(copy->upright.width, copy->upright.height, drag_width(i), 300);
            copy->preview_into(buffer, shown.width, shown.height);
            tk::put_photo(*g_tk, drag_image(state), buffer.data(), shown.width, shown.height);
        }
    }
}

// Tk's own floor for the same drag: the picture ready in memory at each of the 30 sizes, handed to
// the same photo image as the window hands it (blanked, its size set, the block put in the photo's
// own pixel layout: blanking first spares Tk redrawing the old picture at the new size). No picture
// of those sizes reaches the screen with less work.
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
    for (auto _ : state) {
        for (const platform::Pixels& p : ready) {
            // Each picture read once before it is handed over, outside the time: the floor pays
            // for no memory traffic the drag, which makes each picture where it uses it, does not.
            state.PauseTiming();
            unsigned sum = 0;
            for (std::size_t i = 0; i < p.rgba.size(); i += 64) sum += p.rgba[i];
            benchmark::DoNotOptimize(sum);
            state.ResumeTiming();
            tk::put_photo(*g_tk, drag_image(state), p.rgba.data(), p.width, p.height);
        }
    }
}
BENCHMARK(BM_TkFloor30)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
BENCHMARK(BM_SashDrag30)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    // The drag and the floor each run twice (argument 0 and 1): into a photo no widget shows, and
    // into one a label shows, as a picture area shows it.
    g_shown_image = tk.call({"image", "create", "photo"});
    tk.call({"wm", "geometry", ".", "1000x700+0+0"});
    tk.call({"label", ".picture", "-image", g_shown_image, "-borderwidth", 0});
    tk.call({"pack", ".picture"});
    tk.call({"tkwait", "visibility", ".picture"});
    std::string reason;
    if (!platform::pictures_available(&reason)) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return 1;
    }
    // The photos taken through every size of the drag once first: the memory allocator then holds
    // the photos' buffers as it does in a program that has been running for a while (the first
    // large buffers come fresh from the system, page by page), whichever benchmark runs first.
    {
        std::vector<std::uint8_t> warm(static_cast<std::size_t>(drag_width(kDragSteps - 1)) * 700 * 4, 128);
        for (const std::string& image : {g_image, g_shown_image}) {
            for (int i = 0; i < kDragSteps; ++i) tk::put_photo(tk, image, warm.data(), drag_width(i), drag_width(i) * 3 / 4);
        }
        tk.update();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
