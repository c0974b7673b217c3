// Looking a picture up among the copies the picture areas share, without reading the file.
#pragma once

#include "platform/pictures.hpp"

#include <filesystem>
#include <functional>
#include <memory>

namespace platform {

// The picture scaled for an area, when the shared copies already hold it: its header read and the
// picture scaled to the size `shown` gives for its upright size, both made while the file had the
// size and modification time it has now. Nothing otherwise, and for a file refused or not a
// picture. Only the file's status is asked for; the file is never opened.
std::shared_ptr<const DecodedPicture> ready_picture(const std::filesystem::path& file,
                                                    const std::function<PictureSize(PictureSize upright)>& shown);

}  // namespace platform
