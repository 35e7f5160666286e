#pragma once

#include <memory>

#include "platform/ui/CollectionReusableView.h"

namespace lx {

// An item of a collection view. Content goes into content_view, which fills the cell; the
// selected background view shows behind it while the cell is selected or highlighted.
class CollectionViewCell : public CollectionReusableView {
public:
    explicit CollectionViewCell(Rect frame = {});

    const char* class_name() const override { return "CollectionViewCell"; }

    const std::shared_ptr<View>& content_view() const { return content_view_; }

    const std::shared_ptr<View>& background_view() const { return background_view_; }
    void set_background_view(std::shared_ptr<View> view);
    const std::shared_ptr<View>& selected_background_view() const {
        return selected_background_view_;
    }
    void set_selected_background_view(std::shared_ptr<View> view);

    bool is_selected() const { return selected_; }
    virtual void set_selected(bool selected);
    bool is_highlighted() const { return highlighted_; }
    virtual void set_highlighted(bool highlighted);

    void layout_subviews() override;

private:
    void update_selection_look();

    std::shared_ptr<View> content_view_;
    std::shared_ptr<View> background_view_;
    std::shared_ptr<View> selected_background_view_;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace lx
