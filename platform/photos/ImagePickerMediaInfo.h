#pragma once

#include <optional>

#include "platform/graphics/OrientedImage.h"

namespace lx {

// What an image picker hands its owner for one picture: the picture as taken or stored, and,
// when the picker let the user edit it, the part the user chose.
struct ImagePickerMediaInfo {
    OrientedImage originalImage;
    std::optional<OrientedImage> editedImage;
};

}  // namespace lx
