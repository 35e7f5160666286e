#pragma once

#include <nlohmann/json.hpp>

class WPickSkillViewController;

// Hears the choice made in a WPickSkillViewController, and pops it.
class WPickSkillDelegate {
public:
    virtual ~WPickSkillDelegate() = default;

    // The picker and the tapped skill row: a copy of one of the hero's skills, or the normal
    // attack.
    virtual void didPickSkill_skill(WPickSkillViewController& picker,
                                    const nlohmann::json& skill) = 0;
};
