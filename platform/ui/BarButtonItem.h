#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Image.h"

namespace lx {

class View;

// One entry of a navigation bar's left or right side: a titled or pictured button, a view of
// the caller's own, or a fixed space (a negative width pulls the next item towards the edge).
class BarButtonItem {
public:
    enum class Kind { Title, Image, CustomView, FixedSpace };

    explicit BarButtonItem(Kind kind) : kind_(kind) {}

    static std::shared_ptr<BarButtonItem> with_title(std::string title,
                                                     std::function<void()> action);
    static std::shared_ptr<BarButtonItem> with_image(ImageRef image, std::function<void()> action);
    static std::shared_ptr<BarButtonItem> with_custom_view(std::shared_ptr<View> view);
    static std::shared_ptr<BarButtonItem> fixed_space(double width);

    Kind kind() const { return kind_; }
    const std::string& title() const { return title_; }
    void set_title(std::string title) { title_ = std::move(title); }
    const ImageRef& image() const { return image_; }
    void set_image(ImageRef image) { image_ = std::move(image); }
    const std::shared_ptr<View>& custom_view() const { return custom_view_; }
    void set_custom_view(std::shared_ptr<View> view) { custom_view_ = std::move(view); }
    // A fixed space's width; for buttons, a width to use instead of the natural one (0: natural).
    double width() const { return width_; }
    void set_width(double width) { width_ = width; }
    bool is_enabled() const { return enabled_; }
    void set_enabled(bool enabled) { enabled_ = enabled; }

    void set_action(std::function<void()> action) { action_ = std::move(action); }
    // Runs the action of an enabled item.
    void trigger() const;

private:
    Kind kind_;
    std::string title_;
    ImageRef image_;
    std::shared_ptr<View> custom_view_;
    double width_ = 0;
    bool enabled_ = true;
    std::function<void()> action_;
};

using BarButtonItemRef = std::shared_ptr<BarButtonItem>;

}  // namespace lx
