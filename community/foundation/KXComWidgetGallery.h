#pragma once

// The community foundation's pages of the widget gallery (`lingxi --demo`): its widgets in
// their states on one page, and a community list on the embedded backend.
class KXComWidgetGallery {
public:
    KXComWidgetGallery() = delete;

    static void registerPages();
};
