#pragma once

#include <array>
#include <memory>
#include <string>

#include "community/users/KXComMedalImageView.h"
#include "community/users/KXComUserProfileDetaiViewDelegate.h"
#include "platform/ui/View.h"

class CommunityUser;
class KXComHorizonCollectionCell;
class KXComHorizonCollectionView;
struct KXComHorizonCollectionViewDelegate;
namespace lx {
class Button;
class ImageView;
class Label;
struct IndexPath;
}  // namespace lx

// The top of a user centre: round avatar, name with gender and medal, the album, topics and
// score buttons, the follow button, and a strip of the post, following and fans counts that
// chooses the centre's page. It draws one user and reports every tap to its delegate; it sends
// no request. Make it with make(). Main thread only.
class KXComUserProfileDetailView : public lx::View, public KXComImageViewDelegate {
public:
    static constexpr double stripHeight = 48;

    // Builds the subviews, draws the user and loads the medal.
    static std::shared_ptr<KXComUserProfileDetailView> make(lx::Rect frame,
                                                            std::shared_ptr<CommunityUser> user);
    explicit KXComUserProfileDetailView(lx::Rect frame);
    const char* class_name() const override { return "KXComUserProfileDetailView"; }

    // Redraws everything that depends on the user but the medal.
    void reloadSubViewsWithUser(const std::shared_ptr<CommunityUser>& user);

    std::weak_ptr<KXComUserProfileDetaiViewDelegate> deleagte;
    // The strip column that was selected before the last column tap.
    int lastIndex = 0;

    const std::shared_ptr<CommunityUser>& user() const { return user_; }
    const std::shared_ptr<KXComImageView>& avatarImageView() const { return avatar_; }
    const std::shared_ptr<lx::Label>& nameLabel() const { return name_label_; }
    const std::shared_ptr<lx::ImageView>& genderView() const { return gender_view_; }
    const std::shared_ptr<lx::Button>& albumButton() const { return album_button_; }
    const std::shared_ptr<lx::Button>& topicButton() const { return topic_button_; }
    const std::shared_ptr<lx::Button>& scoreButton() const { return score_button_; }
    const std::shared_ptr<lx::Button>& focuseButton() const { return focuse_button_; }
    const std::shared_ptr<KXComHorizonCollectionView>& menuView() const { return menu_view_; }
    const std::array<std::shared_ptr<lx::Label>, 3>& countLabelList() const {
        return count_labels_;
    }
    const KXComMedalImageView::Views& medalViewArray() const { return medal_views_; }
    int curMedalCount() const { return cur_medal_count_; }

    // The medal row: made once, loaded for a user, cleared, sized against the name's height and
    // laid out centred under the name with the buttons moved below it.
    void createMedalViews();
    void requestIMGForMedalViews(const CommunityUser& user);
    void clearRequestForMedalViews();
    lx::Size computeMedalViewSize(KXComImageView* view) const;
    void layoutMedalViews();

    void kxcomImageViewLoadedImage(KXComImageView&) override { layoutMedalViews(); }

    void horizonCollectionView_reloadCell_atIndexPath(KXComHorizonCollectionView& strip,
                                                      KXComHorizonCollectionCell& cell,
                                                      const lx::IndexPath& path);
    void horizonCollectionView_didSelectedColumn(KXComHorizonCollectionView& strip, int column);

private:
    void build();
    std::shared_ptr<lx::Button> createNewButtonWithImageName_title_action_frame(
        const std::string& image,
        const std::string& title,
        void (KXComUserProfileDetailView::*action)(),
        lx::Rect frame);
    void createLabelList();
    void clickOnAlbumButton();
    void clickOnTopicButton();
    void clickOnScoreButton();
    void clickOnFocuseButton();
    void tapOnAvatar();

    std::shared_ptr<CommunityUser> user_;
    std::shared_ptr<KXComImageView> avatar_;
    std::shared_ptr<lx::Label> name_label_;
    std::shared_ptr<lx::ImageView> gender_view_;
    std::shared_ptr<lx::Button> album_button_;
    std::shared_ptr<lx::Button> topic_button_;
    std::shared_ptr<lx::Button> score_button_;
    std::shared_ptr<lx::Button> focuse_button_;
    std::shared_ptr<KXComHorizonCollectionView> menu_view_;
    std::shared_ptr<KXComHorizonCollectionViewDelegate> menu_delegate_;
    std::array<std::shared_ptr<lx::Label>, 3> count_labels_;
    KXComMedalImageView::Views medal_views_;
    int cur_medal_count_ = 0;
};
