/*
 * Turns colour components into Pango's 16-bit channels and places attributes over byte ranges of a
 * Pango attribute list, for the text types that build one.
 */
#include "platform/graphics/PangoAttributes.h"

#include <algorithm>
#include <cmath>

namespace lx {

guint16 pango_channel(double component) {
    // Out-of-range components clamp to 0 or 65535 first; 0.5 gives lround(32767.5) = 32768.
    return guint16(std::lround(std::clamp(component, 0.0, 1.0) * 65535));
}

void insert_pango_attribute(PangoAttrList* list,
                            PangoAttribute* attribute,
                            std::size_t start,
                            std::size_t end) {
    attribute->start_index = guint(start);
    attribute->end_index = guint(end);
    pango_attr_list_insert(list, attribute);
}

}  // namespace lx
