/*
 * Declares a picture grid screen that acts as its own collection view data source and delegate, so
 * the grid's counts, cells, sizes, taps and scroll events all come back into this class. The
 * loaded picture addresses sit in one list, which the grid's cells read and imageModelsArray()
 * exposes. Each fetch method reports through a Completion that carries optional community items
 * and an optional error, and imageModelsWithData turns such items into the picture addresses that
 * list holds. The getters hand out the grid, the spinner, the empty-state view and the refresh
 * control as they stand.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "community/foundation/KXComViewController.h"
#include "platform/foundation/Error.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "services/community/CommunityImageUrl.h"
#include "services/community/CommunityObject.h"

class CommunityUser;
class KXComRefreshView;
struct KXComRefreshViewDelegate;
class UserAlbumListRequest;
namespace lx {
class ActivityIndicatorView;
class CollectionView;
class CollectionViewFlowLayout;
}  // namespace lx

// Every picture one user has posted, three square thumbnails a row, newest entries first: the
// stored page at once, then the server's first page; pull down to refresh, pull up for the next
// page; a tap opens the full-screen viewer. The opener sets `user` before pushing it. Main
// thread only.
class KXComPhotoAlbumViewController : public KXComViewController,
                                      public lx::CollectionViewDataSource,
                                      public lx::CollectionViewDelegate {
public:
    using Completion = std::function<void(const std::optional<CommunityItems>& data,
                                          const std::optional<lx::Error>& error)>;

    KXComPhotoAlbumViewController() = default;
    ~KXComPhotoAlbumViewController() override;
    const char* class_name() const override { return "KXComPhotoAlbumViewController"; }

    static constexpr int pageSize = 20;
    // The grid never shows fewer cells than this.
    static constexpr int minimumCellCount = 20;
    // Heights of the grid's supplementary header and footer views, in the layout's units.
    static constexpr double headerHeight = 60;
    static constexpr double footerHeight = 50;
    // Seven days in seconds: 7 × 24 × 3600 = 604800.
    static constexpr double viewerCacheSeconds = 604800;

    // Shared with the opener, so the user object stays alive while either side holds it.
    std::shared_ptr<CommunityUser> user;

    const std::vector<CommunityImageUrl>& imageModelsArray() const { return images_; }
    bool haveNextPage() const { return have_next_page_; }
    const std::shared_ptr<lx::CollectionView>& albumCollectionView() const { return grid_; }
    const std::shared_ptr<lx::ActivityIndicatorView>& indicatorView() const { return indicator_; }
    const std::shared_ptr<lx::View>& emptyView() const { return empty_view_; }
    KXComRefreshView* refreshViewController() const { return refresh_.get(); }

    void fecthCoreDataImageUrlList(Completion completion);
    void fecthRemoteImageUrlList(Completion completion);
    void fecthNextPage(Completion completion);
    static std::vector<CommunityImageUrl> imageModelsWithData(const CommunityItems& data);

    int number_of_items_in_section(lx::CollectionView&, int) override;
    std::shared_ptr<lx::CollectionViewCell> cell_for_item_at(lx::CollectionView& view,
                                                             const lx::IndexPath& path) override;
    std::shared_ptr<lx::CollectionReusableView> view_for_supplementary_element(
        lx::CollectionView& view,
        const std::string& kind,
        const lx::IndexPath& path) override;
    void did_select_item_at(lx::CollectionView&, const lx::IndexPath& path) override;
    std::optional<lx::Size> size_for_item_at(lx::CollectionView&,
                                             lx::CollectionViewFlowLayout&,
                                             const lx::IndexPath&) override;
    void scroll_view_did_scroll(lx::ScrollView& scroll) override;
    void scroll_view_did_end_dragging(lx::ScrollView& scroll, bool will_decelerate) override;

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;

private:
    // A non-owning handle to this screen, for callbacks that must not keep it alive.
    std::weak_ptr<KXComPhotoAlbumViewController> weak_self();
    void createEmptyView();
    double itemSide();

    // Held as a member, so the album request lives as long as the screen keeps this pointer.
    std::shared_ptr<UserAlbumListRequest> album_request_;
    std::vector<CommunityImageUrl> images_;
    // Starts false; haveNextPage() returns it unchanged.
    bool have_next_page_ = false;
    std::shared_ptr<lx::CollectionViewFlowLayout> layout_;
    std::shared_ptr<lx::CollectionView> grid_;
    std::shared_ptr<KXComRefreshView> refresh_;
    // Owned here beside the refresh view, which keeps the delegate object alive for as long as the
    // screen holds it.
    std::shared_ptr<KXComRefreshViewDelegate> refresh_delegate_;
    std::shared_ptr<lx::ActivityIndicatorView> indicator_;
    std::shared_ptr<lx::View> empty_view_;
};
