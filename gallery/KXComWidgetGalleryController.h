#pragma once

#include <memory>

#include "community/foundation/KXComViewController.h"

struct KXComHorizonCollectionViewDelegate;

namespace lx {
class ScrollView;
class View;
}  // namespace lx

// One scrolling page that shows the community foundation's widgets: toasts (the follow and
// account ones among them) and the sliding tip, the footer and refresh strips in their states,
// page controls, the one-row menu and add tiles, the topic rows and the two-item menu, the tab
// strip, the segmented control and search bar, grid rows and the time, count and distance texts.
// Some of these widgets no screen of the application uses yet; this page is where they show.
class KXComWidgetGalleryController : public KXComViewController {
public:
    KXComWidgetGalleryController();
    const char* class_name() const override { return "KXComWidgetGalleryController"; }

protected:
    void view_did_load() override;

private:
    double add_heading(const std::string& text, double y);
    double add_toasts(double y);
    double add_account_toasts(double y);
    double add_status_views(double y);
    double add_page_controls(double y);
    double add_menus(double y);
    double add_topic_rows(double y);
    double add_menu_control(double y);
    double add_strip(double y);
    double add_controls(double y);
    double add_grid(double y);
    double add_texts(double y);

    std::shared_ptr<lx::ScrollView> scroll_;
    std::shared_ptr<KXComHorizonCollectionViewDelegate> strip_delegate_;
};
