/*
 * Registers three community pages with the demo gallery: the widget page, a list of new posts, and
 * the community home. The list and home makers call useAppKeys first, because those screens need
 * the community keys that the skipped app start-up would set; the widget page does not.
 * GalleryFeedList reuses the request-driven table controller and supplies only its own cells and
 * row height.
 */
#include "gallery/KXComWidgetGallery.h"

#include "community/feeds/KXCommunity.h"
#include "community/foundation/KXComRequestTableViewController.h"
#include "community/foundation/KXComTableViewCell.h"
#include "community/foundation/KXComTools.h"
#include "gallery/DemoGalleryController.h"
#include "gallery/KXComWidgetGalleryController.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/TableView.h"
#include "services/community/CommunityFeed.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunitySession.h"

namespace {

// The newest posts of the embedded community, each row with its time and likes.
class GalleryFeedList : public KXComRequestTableViewController {
public:
    // The request asks for pages of 20 posts.
    GalleryFeedList() : KXComRequestTableViewController(std::make_shared<NewFeedsListRequest>(20)) {
        set_title("社区列表");
    }

    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& path) override {
        static const std::string kIdentifier = "feed";
        // All rows share one identifier, so a new cell is made only when the table has no free
        // one.
        auto cell = table.dequeue_reusable_cell(kIdentifier);
        if (!cell)
            cell =
                lx::View::make<KXComTableViewCell>(lx::TableViewCellStyle::Subtitle, kIdentifier);
        auto feed =
            std::dynamic_pointer_cast<CommunityFeed>(dataArray[static_cast<size_t>(path.row)]);
        // Rows whose item is not a feed are returned without any text being set.
        if (!feed)
            return cell;
        std::string text = feed->text.value_or("");
        // Text starting with "json:" is shown as a fixed card label instead of the raw text.
        cell->text_label()->set_text(text.starts_with("json:") ? "［攻略卡片］" : text);
        // A post without a creator shows an empty author, so the detail line starts with the
        // spaces.
        std::string author = feed->creator ? feed->creator->name : "";
        cell->detail_text_label()->set_text(author + "  " +
                                            timeTextFromDateString(feed->create_time) + "  赞 " +
                                            countTextFromNumber(feed->likes_count));
        return cell;
    }

protected:
    void view_did_load() override {
        KXComRequestTableViewController::view_did_load();
        tableView()->set_row_height(56);
    }
};

// The gallery opens community screens without the app's start-up, which gives the keys.
void useAppKeys() {
    auto& settings = lx::Settings::shared();
    // Keys are set only when the session has none, so a second page opening leaves them as they
    // are.
    if (CommunitySession::shareInstance().appKey().empty())
        KXCommunity::setAppKey_withAppSecret(settings.string("analytics_phone_app_key"),
                                             settings.string("community_app_secret"));
}

}  // namespace

void KXComWidgetGallery::registerPages() {
    lx::DemoGalleryController::add_page(
        "社区控件", [] { return lx::ViewController::make<KXComWidgetGalleryController>(); });
    lx::DemoGalleryController::add_page("社区列表", [] {
        useAppKeys();
        return lx::ViewController::make<GalleryFeedList>();
    });
    lx::DemoGalleryController::add_page("社区首页", [] {
        useAppKeys();
        return KXCommunity::currentViewController();
    });
}
