#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/Control.h"

namespace lx {

class TextBlock;

// A row of equal segments with titles, one of them selected, drawn in the tint colour: an
// outlined rounded box with the selected segment filled. A tap on another segment selects it
// and sends ControlEventValueChanged. Title fonts and colours may be set per state (normal,
// selected); unset ones take the platform's look. Each title stays laid out until its font or
// its segment's size changes.
class SegmentedControl : public Control {
public:
    struct TitleAttributes {
        std::optional<Font> font;
        std::optional<Color> color;
        friend bool operator==(const TitleAttributes&, const TitleAttributes&) = default;
    };

    explicit SegmentedControl(std::vector<std::string> items = {}, Rect frame = {});
    ~SegmentedControl() override;
    const char* class_name() const override { return "SegmentedControl"; }

    int number_of_segments() const { return static_cast<int>(items_.size()); }
    std::string title_for_segment(int index) const;

    // -1 when none is selected. Setting it sends no event.
    int selected_segment_index() const { return selected_; }
    void set_selected_segment_index(int index);

    Color tint_color() const { return tint_; }
    void set_tint_color(Color color);

    // For ControlStateNormal or ControlStateSelected.
    TitleAttributes title_text_attributes(unsigned state) const;
    void set_title_text_attributes(TitleAttributes attributes, unsigned state);

    // The font and colour a segment's title is drawn with.
    Font title_font(int index) const;
    Color title_color(int index) const;
    Rect segment_rect(int index) const;

    void touches_ended(const Touch& touch) override;
    void draw(Painter& painter) override;
    std::string visible_text() const override;

    static constexpr double kCornerRadius = 4;

private:
    // A segment's title as last laid out, and what it was laid out for.
    struct TitleLayout {
        std::unique_ptr<TextBlock> block;
        Font font;
        Size size;
    };
    const TextBlock& title_block(int index, const Font& font, Size size);

    std::vector<std::string> items_;
    // One per segment; Pango objects of the main thread, like every view.
    std::vector<TitleLayout> title_layouts_;
    int selected_ = -1;
    Color tint_ = Color::rgb255(0, 122, 255);
    std::map<unsigned, TitleAttributes> attributes_;
};

}  // namespace lx
