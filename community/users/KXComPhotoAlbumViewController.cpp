/*
 * Shows a user's photo album as a three-column grid of thumbnails, with pull-to-refresh and
 * load-more. view_did_load builds a UserAlbumListRequest for the user's uid, the grid, a spinner
 * and a refresh view whose two handlers run the first-page and next-page loads. It then shows the
 * locally cached page, and once that answers asks the server for the first page. Album items are
 * flattened into their image URLs in images_, which backs the grid. have_next_page_ from the
 * latest answer tells the refresh view whether more may load. The controller becomes the grid's
 * delegate and data source in view_will_appear, and clears both in its destructor.
 */
#include "community/users/KXComPhotoAlbumViewController.h"

#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComGridViewerController.h"
#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComLoadStatusView.h"
#include "community/foundation/KXComRefreshView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComTools.h"
#include "community/users/KXComPhotoAlbumCollectionCell.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NetworkActivityIndicator.h"
#include "platform/widgets/ActivityIndicatorView.h"
#include "services/community/CommunityAlbum.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityUser.h"

namespace {

constexpr const char* kHeaderIdentifier = "header";
constexpr const char* kFooterIdentifier = "footView";
// Used for the gap between items, the gap between rows and the inset on all four sides. itemSide's
// 8 is four of these gaps.
constexpr double kSpacing = 2;

}  // namespace

KXComPhotoAlbumViewController::~KXComPhotoAlbumViewController() {
    if (grid_) {
        // The grid was given this controller as delegate and data source in view_will_appear. They
        // are emptied here as the controller goes away.
        grid_->set_delegate({});
        grid_->set_data_source({});
    }
}

std::weak_ptr<KXComPhotoAlbumViewController> KXComPhotoAlbumViewController::weak_self() {
    return std::static_pointer_cast<KXComPhotoAlbumViewController>(shared_from_this());
}

void KXComPhotoAlbumViewController::view_did_load() {
    KXComViewController::view_did_load();
    KXComAddition::setTitleViewWithTitle(*this, KXComResources::string("kx_com_album", "相册"));
    const double w = view()->bounds().width();
    const double h = view()->bounds().height();
    // Without a user, the request is built with an empty uid.
    album_request_ = std::make_shared<UserAlbumListRequest>(pageSize, user ? user->uid : "");

    layout_ = std::make_shared<lx::CollectionViewFlowLayout>();
    layout_->set_scroll_direction(lx::CollectionViewScrollDirection::Vertical);
    layout_->set_minimum_interitem_spacing(kSpacing);
    layout_->set_minimum_line_spacing(kSpacing);
    layout_->set_section_inset({kSpacing, kSpacing, kSpacing, kSpacing});
    layout_->set_header_reference_size({w, headerHeight});
    layout_->set_footer_reference_size({w, footerHeight});

    // The header, which carries the pull-down strip, sits just above the visible top.
    grid_ = lx::View::make<lx::CollectionView>(lx::Rect(0, -headerHeight, w, h + headerHeight),
                                               layout_);
    grid_->set_background_color(lx::Color::white());
    grid_->set_autoresizing_mask(lx::AutoresizingFlexibleWidth | lx::AutoresizingFlexibleHeight);
    grid_->register_cell(KXComPhotoAlbumCollectionCell::reuseIdentifier,
                         [] { return lx::View::make<KXComPhotoAlbumCollectionCell>(); });
    grid_->register_supplementary_view(lx::CollectionView::kSectionHeader, kHeaderIdentifier,
                                       [] { return lx::View::make<lx::CollectionReusableView>(); });
    grid_->register_supplementary_view(lx::CollectionView::kSectionFooter, kFooterIdentifier,
                                       [] { return lx::View::make<lx::CollectionReusableView>(); });
    view()->add_subview(grid_);

    indicator_ =
        lx::View::make<lx::ActivityIndicatorView>(lx::Rect(0, 0, 20, 20), lx::Color::gray());
    indicator_->set_center({w / 2, h / 2});
    indicator_->set_autoresizing_mask(
        lx::AutoresizingFlexibleLeftMargin | lx::AutoresizingFlexibleRightMargin |
        lx::AutoresizingFlexibleTopMargin | lx::AutoresizingFlexibleBottomMargin);
    indicator_->set_hides_when_stopped(true);
    view()->add_subview(indicator_);

    // The refresh view is tied to the grid. Its head and foot views are placed into the header and
    // footer in view_for_supplementary_element.
    refresh_ = std::make_shared<KXComRefreshView>(lx::Rect(0, 0, w, headerHeight), grid_);
    refresh_delegate_ = std::make_shared<KXComRefreshViewDelegate>();
    auto weak = weak_self();
    // finish runs when the load's answer arrives, error or not. If the controller is already gone,
    // it never runs.
    refresh_delegate_->refreshData_loadingFinishHandler =
        [weak](KXComRefreshView&, KXComRefreshViewDelegate::Finish finish) {
            if (auto self = weak.lock())
                self->fecthRemoteImageUrlList([finish](const auto&, const auto&) { finish(); });
        };
    refresh_delegate_->loadMoreData_loadingFinishHandler =
        [weak](KXComRefreshView&, KXComRefreshViewDelegate::Finish finish) {
            if (auto self = weak.lock())
                self->fecthNextPage([finish](const auto&, const auto&) { finish(); });
        };
    refresh_->refreshDelegate = refresh_delegate_;

    // The cached page shows first. The server's first page is requested only after the cache
    // answers, error or not, and then replaces it.
    fecthCoreDataImageUrlList([weak](const auto&, const auto&) {
        if (auto self = weak.lock())
            self->fecthRemoteImageUrlList({});
    });
    // The empty view is added to grid_, so it has to come after the grid is built.
    createEmptyView();
}

void KXComPhotoAlbumViewController::view_will_appear(bool animated) {
    KXComViewController::view_will_appear(animated);
    auto self = std::static_pointer_cast<KXComPhotoAlbumViewController>(shared_from_this());
    // Attached again on every appearance. The item size is recomputed from the current width
    // before the reload.
    grid_->set_delegate(std::static_pointer_cast<lx::CollectionViewDelegate>(self));
    grid_->set_data_source(std::static_pointer_cast<lx::CollectionViewDataSource>(self));
    const double side = itemSide();
    layout_->set_item_size({side, side});
    grid_->reload_data();
}

double KXComPhotoAlbumViewController::itemSide() {
    // Three columns: 2 + item + 2 + item + 2 + item + 2.
    return (view()->bounds().width() - 8) / 3;
}

// Loading

void KXComPhotoAlbumViewController::fecthCoreDataImageUrlList(Completion completion) {
    indicator_->start_animating();
    auto weak = weak_self();
    album_request_->fetchLocalPage(
        [weak, completion = std::move(completion)](std::optional<CommunityItems> data,
                                                   std::optional<lx::Error> error) {
            auto self = weak.lock();
            if (!self)
                return;
            if (!error && data) {
                self->images_ = imageModelsWithData(*data);
                // The spinner stops here only when the cache held items. Otherwise it keeps
                // turning until the server answers.
                if (!data->empty())
                    self->indicator_->stop_animating();
            }
            self->grid_->reload_data();
            if (completion)
                completion(data, error);
        });
}

void KXComPhotoAlbumViewController::fecthRemoteImageUrlList(Completion completion) {
    // The network activity is ended first thing when the answer arrives, even if the controller is
    // gone.
    auto activity = std::make_shared<lx::NetworkActivityIndicator::Activity>(
        lx::NetworkActivityIndicator::begin());
    auto weak = weak_self();
    album_request_->fetchFirstPage(
        [weak, activity, completion = std::move(completion)](
            std::optional<CommunityItems> data, bool has_next, std::optional<lx::Error> error) {
            activity->end();
            auto self = weak.lock();
            if (!self)
                return;
            KXComShowToast::showFetchResultTipWithError(error);
            // The empty view shows only for a successful, empty answer; an error or missing data
            // leaves it hidden. number_of_items_in_section also sets it from images_.
            self->empty_view_->set_hidden(error || !data || !data->empty());
            self->indicator_->stop_animating();
            self->have_next_page_ = has_next;
            if (!error && data)
                self->images_ = imageModelsWithData(*data);
            self->grid_->reload_data();
            if (completion)
                completion(data, error);
        });
}

void KXComPhotoAlbumViewController::fecthNextPage(Completion completion) {
    auto weak = weak_self();
    album_request_->fetchNextPage(
        [weak, completion = std::move(completion)](std::optional<CommunityItems> data,
                                                   bool has_next, std::optional<lx::Error> error) {
            auto self = weak.lock();
            if (!self)
                return;
            KXComShowToast::showFetchResultTipWithError(error);
            self->have_next_page_ = has_next;
            if (!error && data) {
                auto more = imageModelsWithData(*data);
                // Next pages are appended, so images_ keeps the order in which pages arrive.
                self->images_.insert(self->images_.end(), more.begin(), more.end());
            }
            self->grid_->reload_data();
            if (completion)
                completion(data, error);
        });
}

std::vector<CommunityImageUrl> KXComPhotoAlbumViewController::imageModelsWithData(
    const CommunityItems& data) {
    std::vector<CommunityImageUrl> images;
    for (const auto& item : data) {
        // Each album adds all its URLs in order, so albums of 3 and 2 images give 5 cells. Items
        // that are not albums add nothing.
        if (auto album = std::dynamic_pointer_cast<CommunityAlbum>(item))
            images.insert(images.end(), album->image_urls.begin(), album->image_urls.end());
    }
    return images;
}

void KXComPhotoAlbumViewController::createEmptyView() {
    empty_view_ = lx::View::make<lx::View>(view()->bounds());
    auto label = lx::View::make<lx::Label>(
        lx::Rect(0, (view()->bounds().height() - 40) / 2, view()->bounds().width(), 40));
    label->set_text(KXComResources::string("kx_com_emptyData", "暂时没有内容哦!"));
    label->set_text_alignment(lx::TextAlignment::Center);
    label->set_font(KXComResources::font(20));
    label->set_text_color(KXComTools::colorWithHexString("#A5A5A5"));
    label->set_background_color(lx::Color::white());
    label->set_alpha(1);
    empty_view_->add_subview(label);
    empty_view_->set_hidden(true);
    grid_->add_subview(empty_view_);
}

// Grid

int KXComPhotoAlbumViewController::number_of_items_in_section(lx::CollectionView&, int) {
    if (empty_view_)
        empty_view_->set_hidden(!images_.empty());
    // Each count query also updates the empty view from images_. At least minimumCellCount cells
    // are reported; slots past images_ get blank cells and do not open the viewer.
    return std::max(static_cast<int>(images_.size()), minimumCellCount);
}

std::shared_ptr<lx::CollectionViewCell> KXComPhotoAlbumViewController::cell_for_item_at(
    lx::CollectionView& view,
    const lx::IndexPath& path) {
    // A static cast is used because this identifier is registered only for album cells.
    auto cell = std::static_pointer_cast<KXComPhotoAlbumCollectionCell>(
        view.dequeue_reusable_cell(KXComPhotoAlbumCollectionCell::reuseIdentifier, path));
    const auto& thumbnail = cell->imageView();
    if (path.row >= 0 && path.row < static_cast<int>(images_.size())) {
        thumbnail->setImageURL_placeHolderImage(
            images_[static_cast<std::size_t>(path.row)].small_url_string,
            KXComResources::image("image-placeholder"));
    } else {
        // A blank slot clears its URL and placeholder, so a reused cell drops its earlier
        // thumbnail.
        thumbnail->setImageURL({});
        thumbnail->setImageURL_placeHolderImage(std::nullopt, nullptr);
    }
    return cell;
}

std::shared_ptr<lx::CollectionReusableView>
KXComPhotoAlbumViewController::view_for_supplementary_element(lx::CollectionView& view,
                                                              const std::string& kind,
                                                              const lx::IndexPath& path) {
    const bool header = kind == lx::CollectionView::kSectionHeader;
    auto holder = view.dequeue_reusable_supplementary_view(
        kind, header ? kHeaderIdentifier : kFooterIdentifier, path);
    // Without a holder or a refresh view, the holder is returned bare.
    if (!holder || !refresh_)
        return holder;
    if (header) {
        const auto& head = refresh_->headView();
        // The head and foot views move into whichever holder is shown, and are re-added only when
        // they sit somewhere else.
        if (head->superview() != holder)
            holder->add_subview(head);
        // The head is aligned to the header's bottom: a 60-point header and a 40-high head put it
        // at y 20.
        head->set_frame(lx::Rect(0, headerHeight - head->frame().height(), view.bounds().width(),
                                 head->frame().height()));
    } else {
        const auto& foot = refresh_->footView();
        if (foot->superview() != holder)
            holder->add_subview(foot);
        foot->set_frame(lx::Rect(0, 0, view.bounds().width(), foot->frame().height()));
    }
    return holder;
}

void KXComPhotoAlbumViewController::did_select_item_at(lx::CollectionView&,
                                                       const lx::IndexPath& path) {
    if (path.row < 0 || path.row >= static_cast<int>(images_.size()))
        return;
    // The viewer gets the whole image list and starts at the tapped row.
    auto viewer = lx::ViewController::make<KXComGridViewerController>(images_, path.row);
    viewer->setCacheSecondes(viewerCacheSeconds);
    present(viewer, true);
}

std::optional<lx::Size> KXComPhotoAlbumViewController::size_for_item_at(
    lx::CollectionView&,
    lx::CollectionViewFlowLayout&,
    const lx::IndexPath&) {
    const double side = itemSide();
    return lx::Size{side, side};
}

void KXComPhotoAlbumViewController::scroll_view_did_scroll(lx::ScrollView& scroll) {
    if (refresh_)
        refresh_->refreshScrollViewDidScroll_haveNextPage(scroll, have_next_page_);
}

void KXComPhotoAlbumViewController::scroll_view_did_end_dragging(lx::ScrollView& scroll, bool) {
    if (refresh_)
        refresh_->refreshScrollViewDidEndDragging_haveNextPage(scroll, have_next_page_);
}
