// Structured-post cards and their taps (the card part of KXComFeedsTableViewCell). Every part
// goes where KXComDolmCardLayout, which also measures the card, puts it.
#include "community/feeds/KXComFeedsTableViewCell.h"

#include "community/feeds/KXComDolmCardLayout.h"
#include "gamedata/WAppScreens.h"
#include "gamedata/WGlobalDataMng.h"
#include "gamedata/WHeroDataMng.h"
#include "gamedata/WImageMgr.h"
#include "gamedata/WItemDataMng.h"
#include "gamedata/WRuneDataMng.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Text.h"
#include "platform/graphics/ScaledImageCache.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/StyledTextLabel.h"
#include "toolkit/WImageButton.h"

using Part = KXComDolmCardLayout::Part;

namespace {

// kGrey is the base text colour of every styled label and the colour of the grey parts. kAccent
// colours title leads, row values and nickname tails. kBlue colours item-build block-name tails
// and team headings.
constexpr lx::Color kGrey = lx::Color::rgb255(80, 80, 80);
constexpr lx::Color kAccent = lx::Color::rgb255(204, 84, 40);
constexpr lx::Color kBlue = lx::Color::rgb255(0, 67, 124);
// This toast appears for kCopiedSeconds after actionClickCopy has put a button's payload on the
// pasteboard.
constexpr const char* kCopiedText = "复制成功";
constexpr double kCopiedSeconds = 1;

// Label ranges are counted in the UTF-16 units that lx::Text::utf16_length returns, not in the
// bytes of the UTF-8 std::string. For example, two CJK characters take 6 bytes but only 2 units,
// so byte sizes must never reach the range setters.
std::size_t utf16_length(const std::string& text) {
    return lx::Text::utf16_length(text);
}

// Builds the starting label for a part: bold 14, grey, left-aligned over the whole text. Callers
// then restyle ranges of it. lines is passed straight through: Title passes 0, and the rows pass
// 1.
std::shared_ptr<lx::StyledTextLabel> styled_label(const Part& part, int lines) {
    auto label = lx::View::make<lx::StyledTextLabel>(part.frame);
    label->set_background_color(lx::Color::clear());
    label->set_text_color(kGrey);
    label->set_text_alignment(lx::TextAlignment::Left);
    label->set_font(lx::Font::bold_system(14));
    label->set_number_of_lines(lines);
    label->set_text(part.text);
    return label;
}

// Builds a label with a single font and colour and no range styling. Description and the two team
// texts use it; the caller chooses the size from the layout's constants.
std::shared_ptr<lx::Label> plain_label(const Part& part, double size, lx::Color color) {
    auto label = lx::View::make<lx::Label>(part.frame);
    label->set_font(lx::Font::system(size));
    label->set_text_color(color);
    label->set_text(part.text);
    return label;
}

// Splits the label at `at` (UTF-16): one font and colour before, another after.
void style_split(lx::StyledTextLabel& label,
                 std::size_t at,
                 lx::Font before_font,
                 std::optional<lx::Color> before_color,
                 lx::Font after_font,
                 std::optional<lx::Color> after_color) {
    // Clamping at to the text length keeps the second range from underflowing. For example, with a
    // 5-unit text and at = 7, at becomes 5, the ranges are {0,5} and {5,0}, and the whole text
    // takes the before style.
    std::size_t length = utf16_length(label.text());
    at = std::min(at, length);
    label.set_font_for_range({0, at}, std::move(before_font));
    label.set_font_for_range({at, length - at}, std::move(after_font));
    // A nullopt colour leaves that range in the kGrey that styled_label gave the whole text.
    if (before_color)
        label.set_color_for_range({0, at}, *before_color);
    if (after_color)
        label.set_color_for_range({at, length - at}, *after_color);
}

// Picks the image-name scheme that matches what the icon's key refers to. Item builds, skill
// combos and rune pages have their own schemes; PlayTeam, Lineup and any other kind fall through
// to hero images.
std::string icon_file_name(KXComDolmKind kind, const std::string& key) {
    switch (kind) {
        case KXComDolmKind::ItemBuild:
            return WImageMgr::item_image_name(key);
        case KXComDolmKind::SkillCombo:
            return WImageMgr::skill_image_name(key);
        case KXComDolmKind::RunePage:
            return WImageMgr::rune_image_name(key);
        default:
            return WImageMgr::hero_image_name(key);
    }
}

// Where `button` draws its image, in device pixels; nothing while it is off screen.
std::optional<lx::Rect> device_image_rect(const lx::Button& button) {
    // A button with no window has no place on the display, so there is no pixel rect to prepare.
    // The caller then keeps the image it set directly.
    if (!button.window())
        return std::nullopt;
    // image_rect depends on the image currently set. This is why show_icon sets the image before
    // calling here, and an empty rect means nothing would be drawn.
    const lx::Rect image_rect = button.image_rect();
    if (image_rect.is_empty())
        return std::nullopt;
    const double scale = lx::Device::current().scale();
    // The rect is converted to the coordinate space convert_rect_to uses for a null view and then
    // multiplied by the device scale. For example, a 40×40 rect at (10,20) on a scale-3 screen
    // becomes 120×120 at (30,60).
    const lx::Rect shown = button.convert_rect_to(image_rect, nullptr);
    return lx::Rect(shown.x() * scale, shown.y() * scale, shown.width() * scale,
                    shown.height() * scale);
}

// Shows a card's game icon on its button: at once when it is decoded already; otherwise the
// button shows none until the icon worker has decoded it and scaled the copy the button draws,
// so that a post coming into view does neither in the frame that shows it. A card built again
// before then has new buttons, and the old ones' icons go nowhere.
void show_icon(const std::shared_ptr<WImageButton>& button, const std::string& file_name) {
    // Fast path: an image that has already been decoded goes straight onto the button, with no
    // worker round trip and no prescaling.
    if (auto image = WImageMgr::cached_asset_image(file_name)) {
        button->set_image(std::move(image));
        return;
    }
    // The callbacks hold only a weak reference. A button dropped when its card is rebuilt is not
    // kept alive by a pending load, and the failed lock simply discards the icon.
    std::weak_ptr<WImageButton> weak = button;
    WImageMgr::load_asset_image(file_name, [weak](lx::ImageRef image) {
        auto button = weak.lock();
        if (!button || !image)
            return;
        // Where the image goes depends on its size; it is taken off again before any frame.
        button->set_image(image);
        // When there is no device rect (off screen or empty), the image stays set directly and is
        // never prescaled.
        const auto rect = device_image_rect(*button);
        if (!rect)
            return;
        // The image comes off again so the button stays blank until its scaled copy exists. The
        // first closure prepares that copy for the measured rect; the second sets the image again
        // only if the button still lives.
        button->set_image(nullptr);
        WImageMgr::run_on_icon_worker(
            [image, rect = *rect] { lx::ScaledImageCache::shared().prepare_here(*image, rect); },
            [weak, image] {
                if (auto button = weak.lock())
                    button->set_image(image);
            });
    });
}

// Returns the string that button_over stored from Part::payload. A button without a payload, or
// holding another type, yields nullopt, and each click handler treats that case on its own.
std::optional<std::string> payload_of(const WImageButton& button) {
    if (const auto* text = button.o_data_as<std::string>())
        return *text;
    return std::nullopt;
}

}  // namespace

// Makes the card's container at frame inside parent, tags it, and fills it through draw_dolm_view.
// The tag also chooses the fallback colour, which is kFeedCardTag's or another.
void KXComFeedsTableViewCell::add_card(const nlohmann::json& dolm,
                                       lx::View& parent,
                                       lx::Rect frame,
                                       int tag) {
    auto container = lx::View::make(frame);
    container->set_tag(tag);
    // A kind no drawer knows stays an empty coloured box of its measured height.
    container->set_background_color(tag == kFeedCardTag ? lx::Color::rgb(1, 1, 0)
                                                        : lx::Color::rgb(0, 1, 0));
    parent.add_subview(container);
    draw_dolm_view(dolm, *container);
}

// Dispatches on the kind found in the JSON. None draws nothing, so the container keeps the
// fallback colour it got in add_card.
void KXComFeedsTableViewCell::draw_dolm_view(const nlohmann::json& dolm, lx::View& container) {
    switch (KXComDolmCardLayout::kind_of(dolm)) {
        case KXComDolmKind::ItemBuild:
            _draw_dolm_item_view(dolm, container);
            break;
        case KXComDolmKind::SkillCombo:
            _draw_dolm_skill_view(dolm, container);
            break;
        case KXComDolmKind::RunePage:
            _draw_dolm_rune_view(dolm, container);
            break;
        case KXComDolmKind::PlayTeam:
            _draw_dolm_playteam_view(dolm, container);
            break;
        case KXComDolmKind::Lineup:
            _draw_dolm_team_view(dolm, container);
            break;
        case KXComDolmKind::None:
            break;
    }
}

// Each _draw_dolm_*_view only forwards its kind to draw_card, so every known kind is drawn by the
// same loop over layout parts.
void KXComFeedsTableViewCell::_draw_dolm_item_view(const nlohmann::json& dolm,
                                                   lx::View& container) {
    draw_card(KXComDolmKind::ItemBuild, dolm, container);
}

void KXComFeedsTableViewCell::_draw_dolm_skill_view(const nlohmann::json& dolm,
                                                    lx::View& container) {
    draw_card(KXComDolmKind::SkillCombo, dolm, container);
}

void KXComFeedsTableViewCell::_draw_dolm_team_view(const nlohmann::json& dolm,
                                                   lx::View& container) {
    draw_card(KXComDolmKind::Lineup, dolm, container);
}

void KXComFeedsTableViewCell::_draw_dolm_rune_view(const nlohmann::json& dolm,
                                                   lx::View& container) {
    draw_card(KXComDolmKind::RunePage, dolm, container);
}

void KXComFeedsTableViewCell::_draw_dolm_playteam_view(const nlohmann::json& dolm,
                                                       lx::View& container) {
    draw_card(KXComDolmKind::PlayTeam, dolm, container);
}

// The parts the card layout places for the kind, as labels and buttons; the container's
// colour was only there for a kind no drawer knows.
void KXComFeedsTableViewCell::draw_card(KXComDolmKind kind,
                                        const nlohmann::json& dolm,
                                        lx::View& container) {
    // The layout is computed for the container's own width, so the frames of the parts are already
    // relative to the container they are added to.
    auto layout = KXComDolmCardLayout::lay_out_as(kind, dolm, container.frame().width());
    container.set_background_color(lx::Color::clear());
    // Makes a WImageButton over a part's frame, stores the part's payload on it, and routes its
    // tap to a member handler of this cell. The lambda captures container by reference and is used
    // only inside this function.
    auto button_over = [&](const Part& part,
                           void (KXComFeedsTableViewCell::*action)(WImageButton&)) {
        auto button = lx::View::make<WImageButton>(part.frame);
        if (part.payload)
            button->set_o_data(*part.payload);
        button->add_action(lx::ControlEventTouchUpInside, [this, action](lx::Control& sender) {
            (this->*action)(static_cast<WImageButton&>(sender));
        });
        container.add_subview(button);
        return button;
    };
    for (const Part& part : layout.parts()) {
        switch (part.kind) {
            case Part::Kind::Title: {
                // A Title uses bold 13 accent for the lead and system 12 grey for the rest. For
                // example, a 4-unit lead in a 10-unit title gives {0,4} bold accent and {4,6}
                // plain grey.
                auto label = styled_label(part, 0);
                style_split(*label, utf16_length(part.lead), lx::Font::bold_system(13), kAccent,
                            lx::Font::system(12), std::nullopt);
                container.add_subview(label);
                break;
            }
            // This button carries the hero's name, not its key. actionClickHeroName resolves the
            // name to a key before opening anything.
            case Part::Kind::HeroNameButton:
                button_over(part, &KXComFeedsTableViewCell::actionClickHeroName);
                break;
            case Part::Kind::BlockName: {
                auto label = styled_label(part, 1);
                // Only item builds split block names, into a bold grey lead and a small blue tail.
                // Every other kind sets the whole text to bold 12 and keeps it grey.
                if (kind == KXComDolmKind::ItemBuild)
                    style_split(*label, utf16_length(part.lead), lx::Font::bold_system(12), kGrey,
                                lx::Font::system(10), kBlue);
                else
                    label->set_font_for_range({0, utf16_length(part.text)},
                                              lx::Font::bold_system(12));
                container.add_subview(label);
                break;
            }
            case Part::Kind::Icon: {
                // The tap handler follows the card kind. Item builds and rune pages have their own
                // handlers; skill combos and team cards fall through to the hero handler.
                auto action =
                    kind == KXComDolmKind::ItemBuild  ? &KXComFeedsTableViewCell::actionClickItem
                    : kind == KXComDolmKind::RunePage ? &KXComFeedsTableViewCell::actionClickRune
                                                      : &KXComFeedsTableViewCell::actionClickHero;
                auto button = button_over(part, action);
                button->set_corner_radius(part.corner_radius);
                // The part's text is the game-data key, which icon_file_name turns into the asset
                // name to load.
                show_icon(button, icon_file_name(kind, part.text));
                break;
            }
            case Part::Kind::Description: {
                auto label =
                    plain_label(part, KXComDolmCardLayout::kDescriptionSize, lx::Color::black());
                // The description wraps within the frame that the layout sized for it.
                label->set_number_of_lines(0);
                container.add_subview(label);
                break;
            }
            case Part::Kind::TeamHeading:
                container.add_subview(plain_label(part, KXComDolmCardLayout::kTeamTextSize, kBlue));
                break;
            case Part::Kind::TeamDescription:
                container.add_subview(plain_label(part, KXComDolmCardLayout::kTeamTextSize, kGrey));
                break;
            case Part::Kind::NicknameRow: {
                auto label = styled_label(part, 1);
                // The bold range covers the lead plus one more unit, and everything after that is
                // system 12. The accent starts b units further on, b being kCopyMark's length. For
                // example, a 3-unit lead and a 2-unit mark give bold {0,4} and accent from unit 6.
                std::size_t a = utf16_length(part.lead) + 1;
                std::size_t b = utf16_length(KXComDolmCardLayout::kCopyMark);
                style_split(*label, a, lx::Font::bold_system(12), std::nullopt,
                            lx::Font::system(12), std::nullopt);
                label->set_color_for_range({a + b, utf16_length(part.text)}, kAccent);
                container.add_subview(label);
                break;
            }
            // The payload of this button is the text that actionClickCopy copies.
            case Part::Kind::CopyButton:
                button_over(part, &KXComFeedsTableViewCell::actionClickCopy);
                break;
            case Part::Kind::TeamRow: {
                // The lead is bold in the base grey, and the value after it is set in the accent
                // colour.
                auto label = styled_label(part, 1);
                style_split(*label, utf16_length(part.lead), lx::Font::bold_system(12),
                            std::nullopt, lx::Font::system(12), kAccent);
                container.add_subview(label);
                break;
            }
        }
    }
}

// The chain runs from payload name to hero record (looked up by name) to that record's "key"
// string, and a missing link at any step stops the tap. The delegate is asked first; the cell
// opens the hero itself only if there is no live delegate or the delegate declines by returning
// false.
void KXComFeedsTableViewCell::actionClickHeroName(WImageButton& button) {
    auto name = payload_of(button);
    auto hero = name ? WHeroDataMng::shareInstance().get_hero_by_name(*name) : nullptr;
    auto key = hero ? lx::Record::string(*hero, "key") : std::nullopt;
    if (!key)
        return;
    auto target = live_delegate();
    if (!target || !target->customObj_click_hero_key(*this, button, key))
        _customObj_click_hero_key(key);
}

// Icon payloads are keys already. They go to the delegate first, even when nullopt, and the
// fallback below ignores nullopt.
void KXComFeedsTableViewCell::actionClickHero(WImageButton& button) {
    auto target = live_delegate();
    if (!target || !target->customObj_click_hero_key(*this, button, payload_of(button)))
        _customObj_click_hero_key(payload_of(button));
}

void KXComFeedsTableViewCell::actionClickItem(WImageButton& button) {
    auto target = live_delegate();
    if (!target || !target->customObj_click_item_key(*this, button, payload_of(button)))
        _customObj_click_item_key(payload_of(button));
}

void KXComFeedsTableViewCell::actionClickRune(WImageButton& button) {
    auto target = live_delegate();
    if (!target || !target->customObj_click_rune_key(*this, button, payload_of(button)))
        _customObj_click_rune_key(payload_of(button));
}

// A button without a payload copies an empty string, and the toast shows either way.
void KXComFeedsTableViewCell::actionClickCopy(WImageButton& button) {
    lx::Pasteboard::general().set_string(payload_of(button).value_or(""));
    lx::ProgressHUD::showInfo_duration(kCopiedText, kCopiedSeconds);
}

// Opens the hero detail for key, looked up through the hero data manager. The lambda captures key
// by reference, which is fine because push_game_data_detail calls make before it returns.
void KXComFeedsTableViewCell::_customObj_click_hero_key(const std::optional<std::string>& key) {
    if (key)
        push_game_data_detail([&](WAppScreens& app) {
            return app.make_hero_detail_screen(WHeroDataMng::shareInstance().get_hero(*key));
        });
}

void KXComFeedsTableViewCell::_customObj_click_item_key(const std::optional<std::string>& key) {
    if (key)
        push_game_data_detail([&](WAppScreens& app) {
            return app.make_item_detail_screen(WItemDataMng::shareInstance().get_item(*key));
        });
}

void KXComFeedsTableViewCell::_customObj_click_rune_key(const std::optional<std::string>& key) {
    if (key)
        push_game_data_detail([&](WAppScreens& app) {
            return app.make_rune_detail_screen(WRuneDataMng::shareInstance().get_rune(*key));
        });
}

// The game-data details are the application's screens: it makes them (WAppScreens), the cell
// pushes them onto its list's navigation. A key that matches no record opens nothing.
void KXComFeedsTableViewCell::push_game_data_detail(
    const std::function<std::shared_ptr<lx::ViewController>(WAppScreens&)>& make) {
    // The cell reaches navigation through its weak parent_vc. With no parent, no navigation
    // controller or no app delegate, the tap does nothing.
    auto parent = parent_vc.lock();
    auto navigation = parent ? parent->navigation_controller() : nullptr;
    auto app = WGlobalDataMng::shareInstance().get_app_delegate();
    if (!navigation || !app)
        return;
    if (auto detail = make(*app))
        navigation->push(detail, true);
}
