#pragma once

namespace lx {
class View;
}
class KXComUserProfileDetailView;

// What the profile header reports; every operation is optional.
class KXComUserProfileDetaiViewDelegate {
public:
    virtual ~KXComUserProfileDetaiViewDelegate() = default;
    virtual void userProfileDetailView_clickOnfocuse(KXComUserProfileDetailView&, lx::View&) {}
    virtual void userProfileDetailView_clickOnAlbum(KXComUserProfileDetailView&, lx::View&) {}
    virtual void userProfileDetailView_clickOnFollowTopic(KXComUserProfileDetailView&, lx::View&) {}
    virtual void userProfileDetailView_clickOnScore(KXComUserProfileDetailView&, lx::View&) {}
    virtual void userProfileDetailView_clickOnAvatar(KXComUserProfileDetailView&, lx::View&) {}
    // A column of the counts strip: 0 posts, 1 following, 2 fans.
    virtual void userProfileDetailView_clickAtIndex(KXComUserProfileDetailView&, int) {}
};
