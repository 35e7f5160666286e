/*
 * Checks a text against both bounds: its byte budget and its composed-character size.
 */
#include "services/community/common/CommunityTextLimit.h"

#include "platform/foundation/Text.h"

bool CommunityTextLimit::holds(std::string_view text, std::size_t limit) {
    return text.size() <= max_bytes(limit) && !lx::Text::has_outsized_composed(text);
}
