#include "platform/widgets/PictureFailures.h"

#include <algorithm>

namespace lx {

namespace {

std::uint64_t current_round = 0;

}  // namespace

bool PictureFailures::contains(const std::string& url) const {
    return round_ == current_round && std::find(urls_.begin(), urls_.end(), url) != urls_.end();
}

void PictureFailures::remember(const std::string& url) {
    if (round_ != current_round) {
        urls_.clear();
        round_ = current_round;
    }
    if (contains(url))
        return;
    if (urls_.size() == kRemembered)
        urls_.pop_front();
    urls_.push_back(url);
}

void PictureFailures::ask_again() {
    ++current_round;
}

}  // namespace lx
