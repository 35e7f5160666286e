/*
 * Creates a font map and a context in it through FontSystem, and releases the context before the
 * map.
 */
#include "platform/graphics/FontMap.h"

#include "platform/graphics/FontSystem.h"

namespace lx {

FontMap::FontMap() : map_(FontSystem::new_font_map()), context_(FontSystem::new_context(map_)) {}

FontMap::~FontMap() {
    g_object_unref(context_);
    g_object_unref(map_);
}

}  // namespace lx
