/*
 * Keeps a bounded list of failed addresses in arrival order: a repeat is ignored, and once full
 * the oldest is dropped.
 */
#include "platform/widgets/PictureFailures.h"

#include <algorithm>

namespace lx {

bool PictureFailures::contains(const std::string& url) const {
    return std::find(urls_.begin(), urls_.end(), url) != urls_.end();
}

void PictureFailures::remember(const std::string& url) {
    if (contains(url))
        return;
    if (urls_.size() == kRemembered)
        urls_.pop_front();
    urls_.push_back(url);
}

}  // namespace lx
