#pragma once

// The community foundation's pages of the widget gallery (`lingxi --demo`): its widgets in
// their states on one page, a community list on the embedded backend and the community home.
class KXComWidgetGallery {
public:
    KXComWidgetGallery() = delete;

    static void registerPages();
};
