#pragma once

#include "datascreens/WHeroDetailPage.h"

// The skill page of the hero detail screen: one block per skill, merged entry by entry from
// the online detail's "skill" list and the record's "ability" list (online values first), then
// the recommended orders in which to raise the skills.
class WHeroDetailSkillPage : public WHeroDetailPage {
public:
    using WHeroDetailPage::WHeroDetailPage;

    const char* class_name() const override { return "WHeroDetailSkillPage"; }

    double draw_skill_view_view(double y, lx::View& parent);
    double draw_add_point_view_view(double y, lx::View& parent);

    // The list that drives the skill blocks: the longer one, the online one when both are as
    // long. Either may be null.
    static const nlohmann::json* _get_skill_main_local(const nlohmann::json* online,
                                                       const nlohmann::json* local);
    // The online entry's value for the key when it has one, else the built-in entry's; either
    // entry may be null.
    static const nlohmann::json* _get_skill_info_local_key(const nlohmann::json* online,
                                                           const nlohmann::json* local,
                                                           const char* key);
    double _draw_one_skill_local_fy_view_idx(const nlohmann::json* online,
                                             const nlohmann::json* local,
                                             double y,
                                             lx::View& parent,
                                             std::size_t index);

protected:
    double draw_sections() override;
};
