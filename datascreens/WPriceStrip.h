#pragma once

#include <nlohmann/json.hpp>

#include "platform/ui/View.h"

// The price line under a hero tile: one or two prices with their currency icons, or a note in
// place of a price ("即将上线"). Rows are refilled on every reuse while the list scrolls, so the
// strip keeps what it shows and builds its views again only when the price or its width changes.
class WPriceStrip : public lx::View {
public:
    explicit WPriceStrip(lx::Rect frame = {});

    const char* class_name() const override { return "WPriceStrip"; }

    // A {"gold", "points", "diamond"} object of texts.
    const nlohmann::json& price() const { return price_; }
    void set_price(const nlohmann::json& price);

private:
    void rebuild();
    void add_pair(const char* first_icon,
                  const std::string& first,
                  const std::string& second_icon,
                  const std::string& second);
    void add_single(const std::string& icon_name, const std::string& value);

    nlohmann::json price_;
    // The width the views were laid out for; negative before the first build.
    double built_width_ = -1;
};
