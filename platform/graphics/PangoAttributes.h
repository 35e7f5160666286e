#pragma once

#include <pango/pango.h>

#include <cstddef>

namespace lx {

// What the text types that lay out through Pango share when they build an attribute list.

// A colour component (0...1, clamped) as Pango's 16-bit channel.
guint16 pango_channel(double component);

// Adds the attribute over the bytes [start, end) of the text; the list takes it over.
void insert_pango_attribute(PangoAttrList* list,
                            PangoAttribute* attribute,
                            std::size_t start,
                            std::size_t end);

}  // namespace lx
