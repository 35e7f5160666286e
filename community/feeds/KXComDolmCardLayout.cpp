/*
 * Turns a structured post's JSON into positioned card parts and a card height for one width.
 * kind_of reads the kind from "type_key", and for team posts also from "title_pre". lay_out_as
 * then adds the title and hands each object in "blocks" to add_team_block for a team-up call or to
 * add_block otherwise; both pass the block's "items" to add_icons. Two running values thread
 * through these steps: y_, where the next part is drawn, and height_, the card's measure, which
 * grows by measured sizes that may differ from the drawn ones. A skill combo's hero key, found
 * from its title, is kept for its icons.
 */
#include "community/feeds/KXComDolmCardLayout.h"

#include "gamedata/WHeroDataMng.h"
#include "gamedata/WItemDataMng.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/TextLayout.h"

using lx::Record;
using nlohmann::json;

namespace {

constexpr double kUnknownKindHeight = 100;
constexpr double kGap = 3;
constexpr double kIconSide = 30;
constexpr double kRuneWidth = 25;

// The height of a text in the system font of `size`, wrapped within the width; a missing
// text measures 0.
double text_height(const std::optional<std::string>& text, double size, double width) {
    // An absent or empty text is not laid out and measures 0, but its caller may still add a
    // zero-height part for it.
    if (!text || text->empty())
        return 0;
    return lx::TextLayout::measure(*text, lx::Font::system(size), width).height;
}

std::string string_or_empty(const json& object, const char* key) {
    // A key that Record::string does not yield becomes the empty string, so callers can
    // concatenate without checks.
    return Record::string(object, key).value_or("");
}

// The word whose leading hero name a hero-bound kind's "title_pre" carries.
const char* kind_word(KXComDolmKind kind) {
    // Only the three hero-bound kinds have a word; the null return makes add_title skip the hero
    // button.
    switch (kind) {
        case KXComDolmKind::ItemBuild:
            return "出装";
        case KXComDolmKind::SkillCombo:
            return "连招";
        case KXComDolmKind::RunePage:
            return "符文";
        default:
            return nullptr;
    }
}

// The sum of the items' prices; an unknown item or one without a price adds 0.
long long total_price(const json& items) {
    long long total = 0;
    // Entries that are not strings, and keys the item data does not know, add nothing.
    for (const json& key : items) {
        if (!key.is_string())
            continue;
        auto item = WItemDataMng::shareInstance().get_item(key.get<std::string>());
        if (!item)
            continue;
        // An integer "price" is used first; otherwise a string price counts by its leading
        // integer.
        if (auto price = Record::integer(*item, "price"))
            total += *price;
        else if (auto text = Record::string(*item, "price"))
            total += lx::Text::leading_integer(*text);
    }
    return total;
}

}  // namespace

KXComDolmKind KXComDolmCardLayout::kind_of(const json& dolm) {
    auto type = Record::string(dolm, "type_key");
    if (!type)
        return KXComDolmKind::None;
    if (*type == "globe_share_item")
        return KXComDolmKind::ItemBuild;
    if (*type == "globe_share_skill")
        return KXComDolmKind::SkillCombo;
    if (*type == "globe_share_rune")
        return KXComDolmKind::RunePage;
    // Both team kinds share one type key: a "title_pre" equal to kPlayTeamTitle makes a team-up
    // call, and any other or absent one makes a lineup.
    if (*type == "globe_share_team")
        return Record::string(dolm, "title_pre") == kPlayTeamTitle ? KXComDolmKind::PlayTeam
                                                                   : KXComDolmKind::Lineup;
    return KXComDolmKind::None;
}

KXComDolmCardLayout KXComDolmCardLayout::lay_out(const json& dolm, double width) {
    return lay_out_as(kind_of(dolm), dolm, width);
}

KXComDolmCardLayout KXComDolmCardLayout::lay_out_as(KXComDolmKind kind,
                                                    const json& dolm,
                                                    double width) {
    KXComDolmCardLayout layout;
    layout.kind_ = kind;
    // A None card stops before the title, so it has no parts and a fixed height of 100.
    if (layout.kind_ == KXComDolmKind::None) {
        layout.height_ = kUnknownKindHeight;
        return layout;
    }
    layout.add_title(dolm, width);
    // Without a "blocks" array the card is just its title; blocks that are not objects are
    // skipped.
    if (const json* blocks = Record::array(dolm, "blocks")) {
        for (const json& block : *blocks) {
            if (!block.is_object())
                continue;
            if (layout.kind_ == KXComDolmKind::PlayTeam)
                layout.add_team_block(block, width);
            else
                layout.add_block(block, width);
        }
    }
    return layout;
}

void KXComDolmCardLayout::add(Part::Kind kind,
                              lx::Rect frame,
                              std::string text,
                              std::string lead,
                              std::optional<std::string> payload,
                              double corner_radius) {
    parts_.push_back(
        {kind, frame, std::move(text), std::move(lead), std::move(payload), corner_radius});
}

void KXComDolmCardLayout::add_title(const json& dolm, double width) {
    std::string title_pre = string_or_empty(dolm, "title_pre");
    // The colon is always there, so a post with neither title still draws ":".
    std::string title = title_pre + ":" + string_or_empty(dolm, "title");
    double title_height = text_height(title, kTitleMeasureSize, width);
    lx::Rect frame(0, 0, width, title_height);
    add(Part::Kind::Title, frame, title, title_pre);
    if (const char* word = kind_word(kind_)) {
        auto found = title_pre.find(word);
        if (found != std::string::npos) {
            // The hero's name is whatever precedes the first occurrence of the kind word, e.g. "X"
            // followed by the item-build word gives "X". If the word opens title_pre, the name is
            // empty but the button is still added.
            std::string hero_name = title_pre.substr(0, found);
            // The button takes the title's whole frame, so a tap anywhere on the title reaches it.
            add(Part::Kind::HeroNameButton, frame, {}, {}, hero_name);
            if (kind_ == KXComDolmKind::SkillCombo) {
                // If no hero has that name, the key stays absent and the combo's icons carry no
                // payload.
                if (auto hero = WHeroDataMng::shareInstance().get_hero_by_name(hero_name))
                    skill_hero_key_ = Record::string(*hero, "key");
            }
        }
    }
    // A title 16 high puts both the next part and the measure at 19.
    height_ = title_height + kGap;
    y_ = height_;
}

double KXComDolmCardLayout::add_icons(const json& block, double top) {
    const json* items = Record::array(block, "items");
    if (!items)
        return 0;
    bool runes = kind_ == KXComDolmKind::RunePage;
    int index = 0;
    for (const json& entry : *items) {
        // Worked position: the tenth entry (index 9) is column 2, row 1, so it sits at x 70 and
        // top + 35; on a rune page x is 60 and the width 25.
        int column = index % kIconsPerRow;
        int row = index / kIconsPerRow;
        ++index;
        lx::Rect frame(column * (runes ? kRuneColumnPitch : kIconPitch), top + row * kIconPitch,
                       runes ? kRuneWidth : kIconSide, kIconSide);
        std::optional<std::string> key;
        // A skill icon's payload is the title's hero key, not its own entry; other kinds use the
        // entry string. A non-string entry still takes a slot, with no payload and an empty image
        // key.
        if (kind_ == KXComDolmKind::SkillCombo)
            key = skill_hero_key_;
        else if (entry.is_string())
            key = entry.get<std::string>();
        // The skill icon's image is the entry's own key; it rides in `text`.
        std::string image_key = entry.is_string() ? entry.get<std::string>() : std::string();
        // A corner radius of half the width makes each icon round: 15 for icons, 12.5 for runes.
        add(Part::Kind::Icon, frame, image_key, {}, key, (runes ? kRuneWidth : kIconSide) / 2);
    }
    // Rows round up: 8 entries make 2 rows, which advance the card 66 while being placed 35 apart.
    int rows = (index + kIconsPerRow - 1) / kIconsPerRow;
    return rows * kIconRowAdvance;
}

void KXComDolmCardLayout::add_block(const json& block, double width) {
    auto name = Record::string(block, "name");
    double name_height = text_height(name, kBlockNameSize, width);
    std::string label = name.value_or("");
    // Only item builds get the total appended, e.g. a block named "A" with items priced 100 and
    // 250 is labelled "A:总价350".
    if (kind_ == KXComDolmKind::ItemBuild) {
        const json* items = Record::array(block, "items");
        label += ":总价" + std::to_string(items ? total_price(*items) : 0);
    }
    add(Part::Kind::BlockName, lx::Rect(0, y_, width, name_height), label, name.value_or(""));
    double y = y_ + name_height + kGap;
    const double rows = add_icons(block, y);
    y += rows;
    auto des = Record::string(block, "des");
    double des_height = text_height(des, kDescriptionSize, width);
    add(Part::Kind::Description, lx::Rect(0, y, width, des_height), des.value_or(""));
    // y_ moves by the description as drawn at 11 points.
    y_ = y + des_height + kGap;
    // The measure uses 12 points, except for a lineup, whose measure equals what is drawn.
    const double des_measure = kind_ == KXComDolmKind::Lineup
                                   ? des_height
                                   : text_height(des, kDescriptionMeasureSize, width);
    // This lets height_ run ahead of y_ by the difference between the description measures.
    height_ += name_height + kGap + rows + des_measure + kGap;
}

void KXComDolmCardLayout::add_team_block(const json& block, double width) {
    std::string name = string_or_empty(block, "name");
    std::string des = string_or_empty(block, "des");
    double y = y_;
    // Every team block adds 15 to the measure up front, whatever its name.
    height_ += kTeamRowPitch;
    if (name == kGoodHeroesName) {
        add(Part::Kind::TeamHeading, lx::Rect(0, y, width, text_height(name, kTeamTextSize, width)),
            name);
        y += kTeamRowPitch;
        const double rows = add_icons(block, y);
        y += rows;
        double des_height = text_height(des, kTeamTextSize, width);
        add(Part::Kind::TeamDescription, lx::Rect(0, y, width, des_height), des);
        // The rows after it start below the whole text, however many lines it takes.
        y_ = y + std::max(kTeamRowPitch, des_height + kGap);
        // On top of that 15, the measure adds the icon rows, the text measured at 13 points, and
        // 3.
        height_ += rows + text_height(des, kGoodHeroesMeasureSize, width) + kGap;
        return;
    }
    // Only the nickname row carries the copy mark between name and nickname; other rows are name,
    // a space, then des.
    std::string text =
        name == kNicknameName ? name + " " + kCopyMark + " " + des : name + " " + des;
    lx::Rect frame(0, y, width, text_height(text, kTeamTextSize, width));
    if (name == kNicknameName) {
        add(Part::Kind::NicknameRow, frame, text, name);
        // The copy button covers the whole row and carries the bare nickname, not the styled text.
        add(Part::Kind::CopyButton, frame, {}, {}, des);
    } else {
        add(Part::Kind::TeamRow, frame, text, name);
    }
    // A plain row advances by a fixed 15, whether or not its text wraps.
    y_ = y + kTeamRowPitch;
}
