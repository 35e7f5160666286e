/*
 * Keeps the pages added for the gallery in one process-wide list, built on first use and never
 * freed, in the order they were added.
 */
#include "platform/host/demo/DemoGalleryPages.h"

namespace lx {

namespace {

std::vector<DemoGalleryPages::Page>& pages() {
    static auto* list = new std::vector<DemoGalleryPages::Page>();
    return *list;
}

}  // namespace

void DemoGalleryPages::add(Page page) {
    pages().push_back(std::move(page));
}

const std::vector<DemoGalleryPages::Page>& DemoGalleryPages::all() {
    return pages();
}

}  // namespace lx
