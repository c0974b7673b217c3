// Any bytes as a picture file: decoded and scaled, or refused, never a crash or a runaway.
#include "platform/pictures.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        char tmpl[] = "/tmp/tesmir-picture-fuzz-XXXXXX";
        int fd = mkstemp(tmpl);
        if (fd >= 0) close(fd);
        return std::string(tmpl);
    }();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    platform::PictureSource source;
    if (std::optional<platform::PictureSize> s = source.size(path)) {
        if (s->width < 1 || s->height < 1) std::abort();
        for (auto [w, h] : {std::pair{64, 48}, {7, 300}, {1, 1}}) {
            std::optional<platform::Pixels> p = source.render(path, w, h);
            if (p && (p->width != w || p->height != h || p->rgba.size() != std::size_t(w) * h * 4)) std::abort();
        }
    }
    return 0;
}
