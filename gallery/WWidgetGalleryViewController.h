#pragma once

#include <memory>

#include "platform/ui/TableViewDataSource.h"
#include "toolkit/WBaseViewController.h"

namespace lx {
class Button;
class TableView;
}  // namespace lx

// The gallery's page of the makers' pieces that no screen of the application uses yet: a
// button that presents a landscape navigation (its screen lists the answers it gives, since the
// host never rotates) and a few plain trial rows of the data screens, which select on a tap.
class WWidgetGalleryViewController : public WBaseViewController, public lx::TableViewDataSource {
public:
    WWidgetGalleryViewController() = default;

    const char* class_name() const override { return "WWidgetGalleryViewController"; }

    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;

    const std::shared_ptr<lx::Button>& landscape_button() const { return landscape_button_; }
    const std::shared_ptr<lx::TableView>& rows() const { return rows_; }

    static constexpr const char* kTitle = "应用控件";
    static constexpr int kRowCount = 3;

protected:
    void view_did_load() override;

private:
    double add_heading(const char* text, double y);
    void present_landscape();

    std::shared_ptr<lx::Button> landscape_button_;
    std::shared_ptr<lx::TableView> rows_;
};
