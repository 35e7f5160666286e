#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/graphics/Geometry.h"

// The kinds of structured post, by "type_key" and "title_pre".
enum class KXComDolmKind { None, ItemBuild, SkillCombo, RunePage, Lineup, PlayTeam };

// Where every part of a structured post's card goes inside its container, for a card width,
// and the card's height. The feed layout takes the height from here and the feed cell draws
// exactly these parts. Icons sit in rows of seven at a 35-point pitch while each row advances
// the card by 33 points, and descriptions are drawn at 11 points but measured at the size of
// their kind (12, a lineup's 11, a team-up's good heroes 13), so a card may end a little below
// its last text. Rows of icons that advance less than they are placed apart catch up on the
// icons from the third row on: the last row of a block of three reaches 1 point into the text
// below it, and each further row 2 points more. Values of the wrong type count as absent.
class KXComDolmCardLayout {
public:
    struct Part {
        enum class Kind {
            Title,            // styled "title_pre:title"; `lead` is title_pre
            HeroNameButton,   // over the title; `payload` is the hero's name
            BlockName,        // styled block heading; `lead` is the block's name
            Icon,             // a game-data icon; `payload` is its key (may be absent)
            Description,      // plain text at description_font_size()
            TeamHeading,      // "擅长英雄" of a team-up call, blue
            TeamDescription,  // the good-heroes block's text, grey
            NicknameRow,      // styled "name [点击复制] nickname"; `lead` is the name
            CopyButton,       // over the nickname row; `payload` is the nickname
            TeamRow,          // styled "name des"; `lead` is the name
        };
        Kind kind = Kind::Title;
        lx::Rect frame;
        std::string text;
        std::string lead;
        std::optional<std::string> payload;
        double corner_radius = 0;
    };

    static constexpr double kIconPitch = 35;
    static constexpr double kIconRowAdvance = 33;
    static constexpr double kRuneColumnPitch = 30;
    static constexpr int kIconsPerRow = 7;
    static constexpr double kTitleMeasureSize = 13;
    static constexpr double kBlockNameSize = 12;
    static constexpr double kDescriptionSize = 11;
    static constexpr double kDescriptionMeasureSize = 12;
    static constexpr double kGoodHeroesMeasureSize = 13;
    static constexpr double kTeamTextSize = 12;
    static constexpr double kTeamRowPitch = 15;
    static constexpr const char* kPlayTeamTitle = "开黑";
    static constexpr const char* kGoodHeroesName = "擅长英雄";
    static constexpr const char* kNicknameName = "玩家昵称";
    static constexpr const char* kCopyMark = "[点击复制]";

    static KXComDolmKind kind_of(const nlohmann::json& dolm);
    // The parts of the card; a kind that no card knows has none and measures 100.
    static KXComDolmCardLayout lay_out(const nlohmann::json& dolm, double width);
    // The parts of the card laid out as the given kind, whatever the post says it is; None has
    // none and measures 100.
    static KXComDolmCardLayout lay_out_as(KXComDolmKind kind,
                                          const nlohmann::json& dolm,
                                          double width);

    KXComDolmKind kind() const { return kind_; }
    const std::vector<Part>& parts() const { return parts_; }
    double height() const { return height_; }

private:
    void add_title(const nlohmann::json& dolm, double width);
    void add_block(const nlohmann::json& block, double width);
    void add_team_block(const nlohmann::json& block, double width);
    // Icons of a block from `top`; returns what their rows advance the card.
    double add_icons(const nlohmann::json& block, double top);
    void add(Part::Kind kind,
             lx::Rect frame,
             std::string text,
             std::string lead = {},
             std::optional<std::string> payload = std::nullopt,
             double corner_radius = 0);

    KXComDolmKind kind_ = KXComDolmKind::None;
    std::vector<Part> parts_;
    // The card's measure, and the top of the next part drawn.
    double height_ = 0;
    double y_ = 0;
    // The hero key of a skill combo's title, carried by each of its skill icons.
    std::optional<std::string> skill_hero_key_;
};
