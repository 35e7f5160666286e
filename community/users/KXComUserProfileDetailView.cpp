/*
 * Builds a profile header for a community user: a centred round avatar, the name with a gender
 * icon and medals, a follow button beside the avatar, album, topic and score buttons under the
 * name, and a three-column counts strip along the bottom. make creates the view and then runs
 * build, which needs shared_from_this. build places the subviews in dependency order, fills them
 * through reloadSubViewsWithUser, and then adds the strip, the count labels and the medal
 * requests. Taps on the buttons, the avatar and the strip columns are passed to the weakly held
 * `deleagte`. Every closure captures a weak self, so the subviews never keep their own header
 * alive. layoutMedalViews centres the medal row and pushes the three buttons below it.
 */
#include "community/users/KXComUserProfileDetailView.h"

#include <algorithm>

#include "community/foundation/KXComHorizonCollectionCell.h"
#include "community/foundation/KXComHorizonCollectionView.h"
#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComTools.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "services/community/CommunitySession.h"
#include "services/community/CommunityUser.h"

namespace {

constexpr double kProfileAvatarSize = 75;
constexpr double kAvatarY = 25;
constexpr double kNameY = 108;
constexpr double kProfileNameHeight = 30;
constexpr double kDetailButtonWidth = 70;
constexpr double kDetailButtonHeight = 30;
constexpr double kCountHeight = 20;

// One strip column: a resource key, its fallback text, and a pointer to the member of
// CommunityUser that gives the column's count.
struct Column {
    const char* key;
    const char* fallback;
    int CommunityUser::*count;
};

// The array order gives the column indices that userProfileDetailView_clickAtIndex reports: 0
// posts (feed_count), 1 following, 2 fans.
constexpr std::array<Column, 3> kColumns = {{
    {"kx_com_message", "消息", &CommunityUser::feed_count},
    {"kx_com_following", "关注", &CommunityUser::following_count},
    {"kx_com_fans", "粉丝", &CommunityUser::fans_count},
}};

lx::Color selected_colour() {
    return KXComTools::colorWithHexString("#008BEA");
}

lx::Color plain_colour() {
    return KXComTools::colorWithHexString("#A5A5A5");
}

}  // namespace

std::shared_ptr<KXComUserProfileDetailView> KXComUserProfileDetailView::make(
    lx::Rect frame,
    std::shared_ptr<CommunityUser> user) {
    auto header = lx::View::make<KXComUserProfileDetailView>(frame);
    // A null user is replaced by a default one, so user_ is never null once build runs.
    header->user_ = user ? std::move(user) : std::make_shared<CommunityUser>();
    header->build();
    return header;
}

KXComUserProfileDetailView::KXComUserProfileDetailView(lx::Rect frame) : lx::View(frame) {}

// Order matters here. The gender view and the buttons take their positions from the name label's
// frame, and the follow button takes its position from the avatar's frame. reloadSubViewsWithUser
// runs before menu_view_ exists, so its strip reload is skipped on this first pass.
void KXComUserProfileDetailView::build() {
    const double w = bounds().width();
    const double h = bounds().height();
    std::weak_ptr<KXComUserProfileDetailView> weak =
        std::static_pointer_cast<KXComUserProfileDetailView>(shared_from_this());

    avatar_ = KXComImageView::imageViewClassName()(
        lx::Rect(w / 2 - kProfileAvatarSize / 2, kAvatarY, kProfileAvatarSize, kProfileAvatarSize));
    avatar_->set_clips_to_bounds(true);
    avatar_->set_user_interaction_enabled(true);
    avatar_->set_corner_radius(kProfileAvatarSize / 2);
    avatar_->add_gesture_recognizer(
        std::make_shared<lx::TapGestureRecognizer>([weak](lx::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->tapOnAvatar();
        }));
    add_subview(avatar_);

    // Starts 80 points wide and centred; reloadSubViewsWithUser narrows it to the name's text.
    name_label_ = lx::View::make<lx::Label>(lx::Rect(0, kNameY, 80, kProfileNameHeight));
    name_label_->set_font(KXComResources::font(14));
    name_label_->set_center({w / 2, name_label_->center().y});
    add_subview(name_label_);

    gender_view_ = lx::View::make<lx::ImageView>(
        lx::Rect(name_label_->frame().max_x() + 10, name_label_->frame().y(), 20, 20));
    add_subview(gender_view_);

    createMedalViews();

    // The three 70-point buttons span from -143 to 143 points around the centre, with 38-point
    // gaps between them. Their y is provisional until layoutMedalViews moves them under the medal
    // row.
    const double buttons_y = name_label_->frame().max_y();
    album_button_ = createNewButtonWithImageName_title_action_frame(
        "kx_forum_user_album", KXComResources::string("kx_com_album", "相册"),
        &KXComUserProfileDetailView::clickOnAlbumButton,
        lx::Rect(w / 2 - 143, buttons_y, kDetailButtonWidth, kDetailButtonHeight));
    topic_button_ = createNewButtonWithImageName_title_action_frame(
        "kx_forum_user_topic", KXComResources::string("kx_com_topic", "话题"),
        &KXComUserProfileDetailView::clickOnTopicButton,
        lx::Rect(w / 2 - 35, buttons_y, kDetailButtonWidth, kDetailButtonHeight));
    score_button_ = createNewButtonWithImageName_title_action_frame(
        "kx_forum_user_score", "", &KXComUserProfileDetailView::clickOnScoreButton,
        lx::Rect(w / 2 + 73, buttons_y, kDetailButtonWidth, kDetailButtonHeight));
    score_button_->set_enabled(false);

    const lx::Rect avatar = avatar_->frame();
    // Sits 26 points to the right of the avatar, and its 30-point height is centred on the
    // avatar's middle (avatar.y + 37.5 - 15).
    focuse_button_ = createNewButtonWithImageName_title_action_frame(
        "", "", &KXComUserProfileDetailView::clickOnFocuseButton,
        lx::Rect(avatar.x() + kProfileAvatarSize + 26, avatar.y() + kProfileAvatarSize / 2 - 15, 80,
                 30));
    focuse_button_->set_background_image(KXComResources::image("kx_forum_user_focuse"));

    reloadSubViewsWithUser(user_);
    set_background_color(KXComTools::colorWithHexString("#FAFBFD"));

    menu_view_ = KXComHorizonCollectionView::initWithFrame_itemCount(
        lx::Rect(0, h - stripHeight, w, stripHeight), static_cast<int>(kColumns.size()));
    menu_delegate_ = std::make_shared<KXComHorizonCollectionViewDelegate>();
    menu_delegate_->horizonCollectionView_reloadCell_atIndexPath =
        [weak](KXComHorizonCollectionView& strip, KXComHorizonCollectionCell& cell,
               const lx::IndexPath& path) {
            if (auto self = weak.lock())
                self->horizonCollectionView_reloadCell_atIndexPath(strip, cell, path);
        };
    menu_delegate_->horizonCollectionView_didSelectedColumn =
        [weak](KXComHorizonCollectionView& strip, int column) {
            if (auto self = weak.lock())
                self->horizonCollectionView_didSelectedColumn(strip, column);
        };
    menu_view_->cellDelegate = menu_delegate_;
    menu_view_->setItemSpace(0);
    menu_view_->setBottomLineHeight(1);
    const lx::Color line = KXComTools::colorWithHexString("#EEEFF3");
    menu_view_->topLine()->set_background_color(line);
    menu_view_->bottomLine()->set_background_color(line);
    menu_view_->setIndicatorLineHeight(3);
    menu_view_->scrollIndicatorView()->set_background_color(selected_colour());
    // Indicator sizes are scaled from a 375-point screen: width 32 and left edge 47 there, about
    // 35.3 and 51.9 on a 414-point screen.
    menu_view_->setIndicatorLineWidth(32 * lx::Screen::width() / 375);
    menu_view_->setIndicatorLineLeftEdge(47 * lx::Screen::width() / 375);
    menu_view_->set_scroll_enabled(false);
    add_subview(menu_view_);

    createLabelList();
    // Earlier requests are cleared before new ones are made; the request call sets
    // cur_medal_count_ and lays the medals out.
    clearRequestForMedalViews();
    requestIMGForMedalViews(*user_);
}

std::shared_ptr<lx::Button>
KXComUserProfileDetailView::createNewButtonWithImageName_title_action_frame(
    const std::string& image,
    const std::string& title,
    void (KXComUserProfileDetailView::*action)(),
    lx::Rect frame) {
    auto button = lx::View::make<lx::Button>(frame);
    button->set_background_color(lx::Color::clear());
    std::weak_ptr<KXComUserProfileDetailView> weak =
        std::static_pointer_cast<KXComUserProfileDetailView>(shared_from_this());
    // Runs the given member function on the header through a weak pointer, so a tap after the
    // header is gone does nothing.
    button->add_action(lx::ControlEventTouchUpInside, [weak, action](lx::Control&) {
        if (auto self = weak.lock())
            ((*self).*action)();
    });
    button->set_title_font(KXComResources::font(13));
    button->set_title_color(KXComTools::colorWithHexString("#9CD0F3"));
    button->set_title(title);
    if (!image.empty())
        button->set_image(KXComResources::image(image));
    // The picture keeps to the button's left end, the title follows it.
    button->set_image_edge_insets({5, 5, 5, frame.width() - 40});
    add_subview(button);
    return button;
}

// The labels are only created here. Each is attached to its strip cell the first time that cell is
// reloaded.
void KXComUserProfileDetailView::createLabelList() {
    const double w = bounds().width();
    for (auto& label : count_labels_) {
        label = lx::View::make<lx::Label>(lx::Rect(0, 0, w / 3, kCountHeight));
        label->set_background_color(lx::Color::white());
        label->set_font(KXComResources::font(12));
        label->set_text_color(plain_colour());
        label->set_text_alignment(lx::TextAlignment::Center);
    }
}

void KXComUserProfileDetailView::reloadSubViewsWithUser(
    const std::shared_ptr<CommunityUser>& user) {
    // A null user is ignored, and the previous user and content stay.
    if (!user)
        return;
    const double w = bounds().width();

    const std::string score = countTextFromNumber(user->point);
    score_button_->set_title(score);
    const double title_width = lx::TextLayout::measure_line(score, KXComResources::font(13)).width;
    lx::Rect score_frame = score_button_->frame();
    // The score button is resized to its text: a title 40 points wide gives an 80-point button,
    // and the last image inset grows with the title.
    score_frame.size.width = title_width + 30;
    score_button_->set_frame(score_frame);
    score_button_->set_image_edge_insets({5, 5, 5, title_width + 5});

    user_ = user;
    const std::string& avatar = user->icon_url.small_url_string;
    avatar_->setImageURL_placeHolderImage(
        avatar.empty() ? std::nullopt : std::optional<std::string>(avatar),
        KXComResources::image("male"));
    if (avatar.empty())
        avatar_->setImageURL({});

    // An empty uid never counts as the logged-in user. The follow button is hidden on the user's
    // own profile and for official accounts.
    const bool own = !user->uid.empty() && user->uid == CommunitySession::shareInstance().uid();
    focuse_button_->set_hidden(own || user->atype == CommunityUser::Official);
    if (!focuse_button_->is_hidden()) {
        // relation 3 shows the mutual-follow picture, 1 the already-followed picture, and any
        // other value the follow picture.
        const char* picture = user->relation == 3   ? "kx_forum_user_interfocuse"
                              : user->relation == 1 ? "kx_forum_user_hasfocused"
                                                    : "kx_forum_user_focuse";
        focuse_button_->set_background_image(KXComResources::image(picture));
    }

    name_label_->set_text(user->name);
    double name_width = 0;
    // The name is measured with its label's font, capped at the header width, and recentred. With
    // an empty name, name_width stays 0 and the label keeps its last frame.
    if (!user->name.empty()) {
        name_width = std::min(w, lx::TextLayout::measure(user->name, name_label_->font(), w).width);
        lx::Rect name = name_label_->frame();
        name_label_->set_frame(lx::Rect(0, name.y(), name_width, name.height()));
        name_label_->set_center({w / 2, name_label_->center().y});
        gender_view_->set_hidden(false);
    }
    // The gender icon's centre sits 20 points past the right end of the name.
    gender_view_->set_center({name_label_->frame().x() + name_width + 20, name_label_->center().y});
    gender_view_->set_image(KXComResources::image(user->gender != 0 ? "kx_forum_user_mangender"
                                                                    : "kx_forum_user_ladygender"));
    // menu_view_ is null during build's first call, so the strip reload happens only on later
    // calls.
    if (menu_view_)
        menu_view_->reload_data();
}

// Strip

void KXComUserProfileDetailView::horizonCollectionView_reloadCell_atIndexPath(
    KXComHorizonCollectionView& strip,
    KXComHorizonCollectionCell& cell,
    const lx::IndexPath& path) {
    // The column comes from the row of the index path; any index outside the three columns is
    // ignored.
    const int column = path.row;
    if (column < 0 || column >= static_cast<int>(kColumns.size()))
        return;
    const auto& count = count_labels_[static_cast<std::size_t>(column)];
    // The count label moves into this cell only when it is not already there, and is placed at the
    // title's x, 2 points from the top.
    if (count->superview() != cell.content_view()) {
        cell.content_view()->add_subview(count);
        count->set_frame(lx::Rect(cell.label()->frame().x(), 2, count->frame().width(),
                                  count->frame().height()));
    }
    // The title sits under the count.
    cell.setLabelInsets({2 + kCountHeight, 0, 4 - 1, 0});

    const Column& column_info = kColumns[static_cast<std::size_t>(column)];
    // With no user the count shows 0.
    count->set_text(countTextFromNumber(user_ ? (*user_).*column_info.count : 0));
    cell.label()->set_text(KXComResources::string(column_info.key, column_info.fallback));
    // The strip's current column gets the highlight colour on both texts, and the other columns
    // get the grey.
    const lx::Color colour = strip.currentIndex() == column ? selected_colour() : plain_colour();
    cell.label()->set_text_color(colour);
    count->set_text_color(colour);
    cell.label()->set_font(KXComResources::font(16));
    cell.label()->set_background_color(lx::Color::white());
    cell.label()->set_text_alignment(lx::TextAlignment::Center);
}

void KXComUserProfileDetailView::horizonCollectionView_didSelectedColumn(
    KXComHorizonCollectionView& strip,
    int column) {
    // lastIndex is taken from the strip before the delegate is told. The reload then recolours the
    // columns for the new selection.
    lastIndex = strip.lastIndex();
    if (auto delegate = deleagte.lock())
        delegate->userProfileDetailView_clickAtIndex(*this, column);
    strip.reload_data();
}

// Taps

void KXComUserProfileDetailView::clickOnAlbumButton() {
    if (auto delegate = deleagte.lock())
        delegate->userProfileDetailView_clickOnAlbum(*this, *album_button_);
}

void KXComUserProfileDetailView::clickOnTopicButton() {
    if (auto delegate = deleagte.lock())
        delegate->userProfileDetailView_clickOnFollowTopic(*this, *topic_button_);
}

void KXComUserProfileDetailView::clickOnScoreButton() {
    if (auto delegate = deleagte.lock())
        delegate->userProfileDetailView_clickOnScore(*this, *score_button_);
}

void KXComUserProfileDetailView::clickOnFocuseButton() {
    if (auto delegate = deleagte.lock())
        delegate->userProfileDetailView_clickOnfocuse(*this, *focuse_button_);
}

void KXComUserProfileDetailView::tapOnAvatar() {
    if (auto delegate = deleagte.lock())
        delegate->userProfileDetailView_clickOnAvatar(*this, *avatar_);
}

// Medals

void KXComUserProfileDetailView::createMedalViews() {
    medal_views_ = KXComMedalImageView::createMedalViews(*this);
}

void KXComUserProfileDetailView::requestIMGForMedalViews(const CommunityUser& user) {
    std::weak_ptr<KXComImageViewDelegate> listener =
        std::static_pointer_cast<KXComUserProfileDetailView>(shared_from_this());
    cur_medal_count_ = KXComMedalImageView::requestIMGForMedalViews(medal_views_, user, listener);
    layoutMedalViews();
}

void KXComUserProfileDetailView::clearRequestForMedalViews() {
    KXComMedalImageView::clearRequestForMedalViews(medal_views_);
    cur_medal_count_ = 0;
}

lx::Size KXComUserProfileDetailView::computeMedalViewSize(KXComImageView* view) const {
    // The medal size is bounded by the name label's height and the header's width.
    return KXComMedalImageView::computeMedalViewSize(view, name_label_->frame().height(),
                                                     bounds().width());
}

// Works in two passes over the first cur_medal_count_ medals, skipping hidden ones. The first pass
// sums the widths plus spacing, takes the tallest height and notes whether any medal is still
// loading. The second pass places the medals left to right with the row centred. For example,
// medals 20 and 30 wide with spacing s make a row 50 + s wide that starts at (w - 50 - s) / 2.
void KXComUserProfileDetailView::layoutMedalViews() {
    double row_width = 0;
    double row_height = 0;
    bool first = true;
    bool loading = false;
    for (int i = 0; i < cur_medal_count_; ++i) {
        const auto& view = medal_views_[static_cast<std::size_t>(i)];
        if (view->is_hidden())
            continue;
        const lx::Size size = computeMedalViewSize(view.get());
        row_width += size.width + (first ? 0 : KXComMedalImageView::spaceBetweenMedalViews());
        first = false;
        row_height = std::max(row_height, size.height);
        loading = loading || !view->loadedImage();
    }
    // A medal still loading takes no room: the buttons stay under the name until it shows.
    if (loading)
        row_height = 0;
    const double y = name_label_->frame().max_y();
    double x = (bounds().width() - row_width) / 2;
    for (int i = 0; i < cur_medal_count_; ++i) {
        const auto& view = medal_views_[static_cast<std::size_t>(i)];
        if (view->is_hidden())
            continue;
        const lx::Size size = view->bounds().size;
        view->set_frame(lx::Rect(x, y, size.width, size.height));
        x += size.width + KXComMedalImageView::spaceBetweenMedalViews();
    }
    // The buttons go just below the medal row, or directly under the name while the row height is
    // 0.
    for (const auto& button : {album_button_, topic_button_, score_button_}) {
        lx::Rect frame = button->frame();
        frame.origin.y = y + row_height;
        button->set_frame(frame);
    }
}
