#pragma once

#include <memory>
#include <optional>

#include "community/users/KXComMedalImageView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"

class KXComImageView;
namespace lx {
class ImageView;
class Label;
}  // namespace lx

// The login user at a glance: avatar, name with the first medal, level, fans, following and
// score; a login tip while nobody is logged in, or why not while the client store cannot be
// opened. It does not follow logins by itself: its owner calls refresh after making it and after
// each login, and adds its own tap handling. Once it has been in a window it refreshes itself
// when the user changes their profile ("update user profile success!"), so a new avatar shows at
// once. Main thread only.
class KXComUserInfoBar : public lx::View, public KXComImageViewDelegate {
public:
    static constexpr double height = 80;

    // The bar for a width; make it with lx::View::make.
    explicit KXComUserInfoBar(double width);
    ~KXComUserInfoBar() override;
    const char* class_name() const override { return "KXComUserInfoBar"; }

    void refresh();
    void hideInfoSubviews(bool hide);

    void createMedalViews();
    void requestIMGForMedalViews(const CommunityUser& user);
    void clearRequestForMedalViews();
    lx::Size computeMedalViewSize(KXComImageView* view) const;
    // Narrows the name to its text, leaving room for the medals and a 10-point margin, and
    // places the medals 5 points after it.
    void layoutMedalViews();

    void kxcomImageViewLoadedImage(KXComImageView&) override { layoutMedalViews(); }

    void did_move_to_window() override;

    const std::shared_ptr<KXComImageView>& avatar() const { return avatar_; }
    const std::shared_ptr<lx::Label>& name() const { return name_; }
    const std::shared_ptr<lx::Label>& status() const { return status_; }
    const std::shared_ptr<lx::Label>& follower() const { return follower_; }
    const std::shared_ptr<lx::Label>& folowing() const { return folowing_; }
    const std::shared_ptr<lx::Label>& score() const { return score_; }
    const std::shared_ptr<lx::Label>& loginTip() const { return login_tip_; }
    const std::shared_ptr<lx::ImageView>& accessoryView() const { return accessory_; }
    const KXComMedalImageView::Views& medalViewArray() const { return medal_views_; }
    int curMedalCount() const { return cur_medal_count_; }

private:
    std::weak_ptr<KXComImageViewDelegate> self_listener();
    // The tip while nobody is logged in: why, when the client store cannot be opened; else the
    // invitation to log in.
    void showLoginTip();
    void stopObservingProfile();

    std::optional<lx::NotificationCenter::Token> profile_observer_;

    std::shared_ptr<KXComImageView> avatar_;
    std::shared_ptr<lx::Label> name_;
    std::shared_ptr<lx::Label> status_;
    std::shared_ptr<lx::Label> follower_;
    std::shared_ptr<lx::Label> folowing_;
    std::shared_ptr<lx::Label> score_;
    std::shared_ptr<lx::Label> login_tip_;
    std::shared_ptr<lx::ImageView> accessory_;
    KXComMedalImageView::Views medal_views_;
    int cur_medal_count_ = 0;
};
