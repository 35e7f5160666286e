/*
 * Finds the community picture views in a view tree whose image address starts with a prefix. The
 * entry point lays the tree out first, then a depth-first walk visits each view before its
 * children and collects the matches in that order.
 */
#include "tests/support/CommunityImageViews.h"

namespace lx::test {

namespace {

void collect(const std::shared_ptr<View>& view,
             std::string_view prefix,
             std::vector<std::shared_ptr<CommunityRemoteImageView>>& found) {
    auto image = std::dynamic_pointer_cast<CommunityRemoteImageView>(view);
    if (image && image->imageURL().starts_with(prefix))
        found.push_back(image);
    // Recursion goes parent first, then each child in subview order.
    for (const auto& child : view->subviews())
        collect(child, prefix, found);
}

}  // namespace

std::vector<std::shared_ptr<CommunityRemoteImageView>> community_image_views(
    const std::shared_ptr<View>& root,
    std::string_view prefix) {
    root->layout_if_needed();
    std::vector<std::shared_ptr<CommunityRemoteImageView>> found;
    collect(root, prefix, found);
    return found;
}

}  // namespace lx::test
