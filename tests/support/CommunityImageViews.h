#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/View.h"
#include "services/community/CommunityRemoteImageView.h"

namespace lx::test {

// The community picture views under `root` whose address starts with `prefix`, in view order,
// once `root` is laid out as a frame would lay it out.
std::vector<std::shared_ptr<CommunityRemoteImageView>> community_image_views(
    const std::shared_ptr<View>& root,
    std::string_view prefix);

}  // namespace lx::test
