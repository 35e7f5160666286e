#pragma once

#include <string_view>

namespace lx {
class View;
}

namespace lx::test {

// Whether the view, drawn alone at scale 2, shows the box of a picture that will not come saying
// `text` (MissingPicture) and nothing else, pixel for pixel: what a player sees of it, where the
// view tree holds only its text.
bool shows_missing_picture(View& view, std::string_view text);

}  // namespace lx::test
