#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "datascreens/WHeroDetailPageDelegate.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ScrollView.h"

namespace lx {
class Label;
}
class WImageButton;

// What a page of the hero detail screen draws from: the hero record, the hero's online detail
// entry (null when the online configuration has none) and the record's key.
struct WHeroDetailSource {
    std::shared_ptr<const nlohmann::json> dic_hero;
    std::shared_ptr<const nlohmann::json> dic_KX_hero_detail;
    std::string hero_key;
};

// Base of the three pages of the hero detail screen: a vertical scroll view drawn once, top to
// bottom, each drawing step taking the y to start at and returning the y below what it drew.
// It holds the data, the shared colours and the drawing helpers every section uses; taps go to
// the screen through the delegate.
class WHeroDetailPage : public lx::ScrollView {
public:
    WHeroDetailPage(lx::Rect frame,
                    WHeroDetailSource source,
                    std::weak_ptr<WHeroDetailPageDelegate> delegate);

    const char* class_name() const override { return "WHeroDetailPage"; }

    // Draws every section; the content size becomes (page width, final y + 40).
    void draw_page();

    // The section header: an accent bar and the title, at (10, y) in the parent. Every section
    // calls it at its start y + 10 and starts its content at start y + 35.
    static void _draw_section_fy_view(const std::string& title, double y, lx::View& parent);

    static constexpr lx::Color kTextGrey = lx::Color::rgb255(80, 80, 80);
    static constexpr lx::Color kAccent = lx::Color::rgb255(204, 84, 40);
    static constexpr lx::Color kLinkBlue = lx::Color::rgb255(0, 67, 124);
    static constexpr lx::Color kPaleBar = lx::Color::rgb255(245, 221, 212);

    const WHeroDetailSource& source() const { return source_; }

protected:
    // Draws the sections from y = 0 and answers the final y.
    virtual double draw_sections() = 0;

    // The page width W.
    double page_w() const { return frame().width(); }
    const nlohmann::json& hero() const { return *source_.dic_hero; }
    // The online entry's array under the key, else the record's, else null.
    const nlohmann::json* online_or_record_array(const char* key) const;
    std::shared_ptr<WHeroDetailPageDelegate> delegate() const { return delegate_.lock(); }

    // A clear, left-aligned label added to the parent.
    static std::shared_ptr<lx::Label> add_label(lx::View& parent,
                                                lx::Rect frame,
                                                const std::string& text,
                                                const lx::Font& font,
                                                lx::Color color,
                                                int lines = 1);
    // A label of unlimited lines at (x, y), as high as its text needs at the width; answers its
    // height.
    static double add_multiline_label(lx::View& parent,
                                      double x,
                                      double y,
                                      double width,
                                      const std::string& text,
                                      const lx::Font& font,
                                      lx::Color color);
    // A picture button with rounded corners, calling `tap` with itself.
    std::shared_ptr<WImageButton> add_image_button(
        lx::View& parent,
        lx::Rect frame,
        std::any data,
        lx::ImageRef image,
        double corner_radius,
        void (WHeroDetailPageDelegate::*tap)(WImageButton&));

    // The text under the key made plain (markup removed; empty when absent).
    static std::string plain(const nlohmann::json& record, const char* key);
    // The text under the key as it is (empty when absent).
    static std::string text(const nlohmann::json& record, const char* key);
    // The whole number a value stands for: a JSON number, or the digits a text starts with
    // (after an optional sign); 0 otherwise.
    static long long int_value(const nlohmann::json* value);
    // Whole rows needed for `count` things in `columns` columns.
    static int rows_for(std::size_t count, int columns);

private:
    WHeroDetailSource source_;
    std::weak_ptr<WHeroDetailPageDelegate> delegate_;
};
