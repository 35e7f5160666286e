#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace lx {

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType {
    None,
    DisclosureIndicator,
    DetailDisclosureButton,
    Checkmark
};

// One row of a table. Content goes into content_view (or the built-in text label, detail label
// and image view of the style, made when first asked for). A selected or highlighted cell
// shows its selected background unless its selection style is None. The table tells each
// cell whether and how to draw its separator line.
class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           std::string reuse_identifier = {});

    const char* class_name() const override { return "TableViewCell"; }

    TableViewCellStyle style() const { return style_; }
    const std::string& reuse_identifier() const { return reuse_identifier_; }

    const std::shared_ptr<View>& content_view() const { return content_view_; }
    std::shared_ptr<Label> text_label();
    // Nothing for the default style, which has no detail.
    std::shared_ptr<Label> detail_text_label();
    std::shared_ptr<ImageView> image_view();

    TableViewCellAccessoryType accessory_type() const { return accessory_type_; }
    void set_accessory_type(TableViewCellAccessoryType type);
    const std::shared_ptr<View>& accessory_view() const { return accessory_view_; }
    void set_accessory_view(std::shared_ptr<View> view);

    TableViewCellSelectionStyle selection_style() const { return selection_style_; }
    void set_selection_style(TableViewCellSelectionStyle style);
    bool is_selected() const { return selected_; }
    virtual void set_selected(bool selected, bool animated = false);
    bool is_highlighted() const { return highlighted_; }
    virtual void set_highlighted(bool highlighted, bool animated = false);

    const std::shared_ptr<View>& background_view() const { return background_view_; }
    void set_background_view(std::shared_ptr<View> view);
    // A plain grey view unless set.
    std::shared_ptr<View> selected_background_view();
    void set_selected_background_view(std::shared_ptr<View> view);

    // Called by the table before it hands out a queued cell again.
    virtual void prepare_for_reuse() {}

    // Separator, set by the table.
    struct Separator {
        bool bottom = false;
        bool top = false;
        double left_inset = 0;
        double right_inset = 0;
        Color color;

        friend bool operator==(const Separator&, const Separator&) = default;
    };
    void set_separator(const Separator& separator);
    const Separator& separator() const { return separator_; }

    void layout_subviews() override;
    void draw(Painter& painter) override;

    static constexpr double kSeparatorThickness = 0.5;

private:
    void update_selection_look();
    double accessory_width() const;

    TableViewCellStyle style_;
    std::string reuse_identifier_;
    std::shared_ptr<View> content_view_;
    std::shared_ptr<Label> text_label_;
    std::shared_ptr<Label> detail_text_label_;
    std::shared_ptr<ImageView> image_view_;
    std::shared_ptr<View> accessory_view_;
    std::shared_ptr<View> background_view_;
    std::shared_ptr<View> selected_background_view_;
    TableViewCellAccessoryType accessory_type_ = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle selection_style_ = TableViewCellSelectionStyle::Default;
    bool selected_ = false;
    bool highlighted_ = false;
    Separator separator_;
};

}  // namespace lx
