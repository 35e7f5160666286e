#pragma once

#include "datascreens/WHeroDetailPage.h"

// The main page of the hero detail screen: the head block (portrait, title, tags, prices and
// the favourite button), then the change log, growth, attributes, related heroes, skins,
// reviews, tips and story. A section without data is left out, header and all.
class WHeroDetailMainPage : public WHeroDetailPage {
public:
    using WHeroDetailPage::WHeroDetailPage;

    const char* class_name() const override { return "WHeroDetailMainPage"; }

    double draw_main_info_view_view(double y, lx::View& parent);
    // The community block once stood here; it draws nothing.
    double draw_sns_view_view(double y, lx::View& parent);
    double draw_chg_info_view_view(double y, lx::View& parent);
    double draw_grow_view_view(double y, lx::View& parent);
    double draw_attribute_view_view(double y, lx::View& parent);
    double draw_relation_view_view(double y, lx::View& parent);
    double draw_skin_view_view(double y, lx::View& parent);
    double draw_dianping_view_view(double y, lx::View& parent);
    double draw_xinde_view_view(double y, lx::View& parent);
    double draw_story_view_view(double y, lx::View& parent);

    // Fills the price line (160 x 13) of the head block.
    void _draw_point_view(lx::View& price_view);

protected:
    double draw_sections() override;

private:
    // Reviews and tips: "name: value" paragraphs under a header.
    double draw_named_paragraphs(double y,
                                 lx::View& parent,
                                 const char* key,
                                 const std::string& title);
};
