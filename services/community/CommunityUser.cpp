/*
 * Chooses a user's avatar address, preferring the requested size and falling back to the nearest
 * size that has an address.
 */
#include "services/community/CommunityUser.h"

#include <algorithm>
#include <array>

std::string CommunityUser::iconUrlStrWithType(int type) const {
    const std::array<const std::string*, 3> sizes = {
        &icon_url.small_url_string, &icon_url.middle_url_string, &icon_url.large_url_string};
    // Out-of-range types are clamped, so type 5 asks for large and -1 asks for small.
    const int wanted = std::clamp(type, 0, 2);
    // The wanted size, then the ones nearest to it.
    for (int distance = 0; distance < 3; ++distance) {
        // At each distance the smaller size is tried first: for type 1 with only small and large
        // set, small wins.
        for (int index : {wanted - distance, wanted + distance}) {
            if (index >= 0 && index < 3 && !sizes[static_cast<size_t>(index)]->empty())
                return *sizes[static_cast<size_t>(index)];
        }
    }
    return "";
}
