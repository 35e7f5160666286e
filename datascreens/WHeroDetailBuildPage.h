#pragma once

#include <vector>

#include "datascreens/WHeroDetailPage.h"

// The build page of the hero detail screen: the recommended item builds with their total
// price, then the recommended rune pages with each rune's name and first four properties.
// The online detail's lists come first, the record's are the fallback.
class WHeroDetailBuildPage : public WHeroDetailPage {
public:
    using WHeroDetailPage::WHeroDetailPage;

    const char* class_name() const override { return "WHeroDetailBuildPage"; }

    double draw_equipment_view_view(double y, lx::View& parent);
    double draw_rune_view_view(double y, lx::View& parent);

    // The sum of the items' prices; a key without an item or a price adds 0.
    static long long total_price(const std::vector<std::string>& item_keys);

protected:
    double draw_sections() override;

private:
    // The builds: online "play", else the record's "play", else its "recommend_items".
    const nlohmann::json* item_builds() const;
    // A rune page whose "order" is a non-empty array.
    double draw_rune_page(double y, lx::View& parent, const nlohmann::json& page);
};
