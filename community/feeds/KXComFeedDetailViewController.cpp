/*
 * The post detail screen. Section 0 holds the post: the HTML body cell draws it when it is rich
 * text, and otherwise the list's post cell draws it, reshaped. Section 1 has a header strip of
 * forward, like and comment columns, followed by the rows of the chosen list. requestPostData
 * fetches the post by id, replaces feed_ and rebuilds its layout. Comment and like pages arrive
 * through the base controller's fetchRequest, which didSelectColumn points at one of two requests
 * made on first use; filePage files each page into commentArray_ or likeArray_, and show then
 * copies the chosen list into dataArray. The bottom action bar sits on the key window, so the bar
 * and the notification observers are added when the screen appears and removed when it leaves.
 */
#include "community/feeds/KXComFeedDetailViewController.h"

#include <cfloat>
#include <cmath>

#include "community/feeds/KXComCommentTableViewCell.h"
#include "community/feeds/KXComFeedDetailViewHtmlBodyCell.h"
#include "community/feeds/KXComFeedsTableViewCell.h"
#include "community/feeds/KXComHtmlFeedStyle.h"
#include "community/feeds/KXComMicLikeUserTableViewCell.h"
#include "community/feeds/KXComMutiText.h"
#include "community/foundation/KXComAddition.h"
#include "community/foundation/KXComHorizonCollectionCell.h"
#include "community/foundation/KXComHorizonCollectionView.h"
#include "community/foundation/KXComImageView.h"
#include "community/foundation/KXComResources.h"
#include "community/foundation/KXComShowToast.h"
#include "community/foundation/KXComTools.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "services/community/CommunityComment.h"
#include "services/community/CommunityLike.h"
#include "services/community/CommunityListRequests.h"
#include "services/community/CommunityService.h"
#include "services/community/CommunityUser.h"

namespace {

// May be null when no window is key; callers check for this.
std::shared_ptr<lx::Window> key_window() {
    return lx::Application::shared()->key_window();
}

}  // namespace

// Without a feed the id stays empty, and requestPostData sends nothing.
KXComFeedDetailViewController::KXComFeedDetailViewController(std::shared_ptr<CommunityFeed> feed,
                                                             int show_type)
    : showType(show_type), feed_(std::move(feed)) {
    if (feed_)
        feedId_ = feed_->feedID;
}

// The feed argument is not used: the screen starts without a post, and the id is taken from the
// extra's "feed_id" only when that is a string. The extra is kept and sent with the post request.
std::shared_ptr<KXComFeedDetailViewController>
KXComFeedDetailViewController::initWithFeed_viewExtra(const std::shared_ptr<CommunityFeed>&,
                                                      const nlohmann::json& extra) {
    auto screen = lx::ViewController::make<KXComFeedDetailViewController>(nullptr);
    if (extra.is_object()) {
        screen->viewExtra_ = extra;
        if (auto id = extra.find("feed_id"); id != extra.end() && id->is_string())
            screen->feedId_ = id->get<std::string>();
    }
    return screen;
}

KXComFeedDetailViewController::~KXComFeedDetailViewController() {
    // The bar sits on the window, which outlives the screen, so it is taken off here as well as
    // when the screen disappears.
    for (auto token : observers_)
        lx::NotificationCenter::default_center().remove_observer(token);
    if (menuView_)
        menuView_->remove_from_superview();
}

std::shared_ptr<KXComFeedDetailViewController> KXComFeedDetailViewController::detail_ptr() {
    // The cast holds because shared_from_this returns this same object.
    return std::static_pointer_cast<KXComFeedDetailViewController>(shared_from_this());
}

void KXComFeedDetailViewController::reloadTable() {
    if (tableView())
        tableView()->reload_data();
}

// Lifecycle ------------------------------------------------------------------------------------

void KXComFeedDetailViewController::view_did_load() {
    KXComFeedTableViewController::view_did_load();
    doNotShowNodataNote = true;
    // The bar on the window covers the bottom of the table.
    tableView()->set_content_inset({0, 0, kMenuHeight, 0});
    KXComAddition::setTitleViewWithTitle(
        *this, KXComResources::string("kx_com_feedDetailTitle", "正文内容"));
    auto navigation = navigation_controller();
    // A back button is set only when the screen is the root of its navigation stack or has no
    // stack at all.
    if (!navigation || navigation->view_controllers().size() < 2)
        KXComAddition::setLeftButtonWithImageName_action(*this, "Backx");
    commentArray_.clear();
    likeArray_.clear();
    // The request runs whether or not a feed was given; a given feed is laid out at once and
    // replaced when the reply comes.
    requestPostData();
    if (feed_)
        rebuildFeedLayout();
    createTopBarItems();
}

void KXComFeedDetailViewController::view_will_appear(bool animated) {
    KXComFeedTableViewController::view_will_appear(animated);
    std::weak_ptr<KXComFeedDetailViewController> weak = detail_ptr();
    auto& center = lx::NotificationCenter::default_center();
    // Observers are added on each appearance, and view_will_disappear removes and forgets the
    // whole set.
    observers_.push_back(center.add_observer(kPostFeedResultNotification, [weak](const auto&) {
        if (auto self = weak.lock())
            self->postFeedCompleteSucceed();
    }));
    observers_.push_back(center.add_observer(CommunityService::feedDeletedNotification,
                                             [weak](const lx::Notification& notification) {
                                                 if (auto self = weak.lock())
                                                     self->feedDeletedCompletion(notification);
                                             }));
}

void KXComFeedDetailViewController::postFeedCompleteSucceed() {
    reloadTable();
}

void KXComFeedDetailViewController::view_did_appear(bool animated) {
    KXComFeedTableViewController::view_did_appear(animated);
    auto navigation = navigation_controller();
    auto bar = navigation ? navigation->navigation_bar() : nullptr;
    // On later appearances the navigation bar's frame saved on the first one is restored; the
    // first appearance builds the window bar and records that frame.
    if (menuView_) {
        if (bar && navigationOriginFrame_)
            bar->set_frame(*navigationOriginFrame_);
    } else {
        createMuneView();
        if (bar)
            navigationOriginFrame_ = bar->frame();
    }
    // Back on top of the window each time the screen shows.
    if (auto window = key_window(); window && menuView_->superview().get() != window.get())
        window->add_subview(menuView_);
}

void KXComFeedDetailViewController::view_will_disappear(bool animated) {
    KXComFeedTableViewController::view_will_disappear(animated);
    // Taken off the window so it does not stay over the next screen.
    if (menuView_)
        menuView_->remove_from_superview();
    for (auto token : observers_)
        lx::NotificationCenter::default_center().remove_observer(token);
    // Tokens are forgotten so the destructor does not remove them a second time.
    observers_.clear();
}

// The post -------------------------------------------------------------------------------------

void KXComFeedDetailViewController::requestPostData() {
    if (feedId_.empty())
        return;
    auto request = std::make_shared<OneFeedRequest>(feedId_, viewExtra_);
    std::weak_ptr<KXComFeedDetailViewController> weak = detail_ptr();
    // The request is captured so it lives until its reply; the screen itself is held weakly.
    request->fetchFirstPage(
        [weak, request](std::optional<CommunityItems> items, bool, std::optional<lx::Error> error) {
            auto self = weak.lock();
            if (!self)
                return;
            // Only a CommunityFeed at the front counts. An empty or other reply leaves feed_ as it
            // was and shows a toast for the error.
            auto first = items && !items->empty()
                             ? std::dynamic_pointer_cast<CommunityFeed>(items->front())
                             : nullptr;
            if (first) {
                self->feed_ = first;
                self->rebuildFeedLayout();
                // The bar buttons follow the fresh post's collected and liked flags.
                self->updateCollectionButton();
                self->updateLikeBarButton();
            } else {
                KXComShowToast::showFetchResultTipWithError(error);
            }
            self->reloadTable();
        });
}

void KXComFeedDetailViewController::refreshData() {
    // A refresh reloads the post and, through the base class, the current list.
    requestPostData();
    KXComFeedTableViewController::refreshData();
}

bool KXComFeedDetailViewController::isHtmlData() const {
    // A post with media_type 1 but empty rich text still goes to the plain layout.
    return feed_ && feed_->media_type == 1 && !feed_->rich_text.empty();
}

void KXComFeedDetailViewController::rebuildFeedLayout() {
    if (isHtmlData())
        resetHtmlFeedStyle();
    else
        resetFeedStyle();
}

void KXComFeedDetailViewController::resetHtmlFeedStyle() {
    if (!feed_)
        return;
    // The style is made once, with the table's width at that moment; later posts only reset it.
    if (!htmlFeedStyle_) {
        const auto width = static_cast<float>(tableView() ? tableView()->bounds().width() : 0);
        htmlFeedStyle_ = KXComHtmlFeedStyle::initWithFeed_viewWidth(feed_, width);
    }
    htmlFeedStyle_->resetWithFeed(feed_);
    reloadTable();
}

// The loaded web content changes row 0's height, so the table is reloaded.
void KXComFeedDetailViewController::KXComHtmlBodyCellDidFinishLoad(
    KXComFeedDetailViewHtmlBodyCell&) {
    reloadTable();
}

void KXComFeedDetailViewController::resetFeedStyle() {
    if (!feed_)
        return;
    const auto width = static_cast<float>(tableView() ? tableView()->bounds().width() : 0);
    if (!feedStyle_) {
        // The detail layout shows the whole text, not a folded one.
        feedStyle_ = KXComFeedStyle::initWithDetailFeed_viewWidth(feed_, width);
        feedStyle_->setIsDisplayAllContent(true);
    }
    feedStyle_->resetWithFeed(feed_);
    // The detail row drops the list row's menu bar and adds room above the text.
    const bool has_text = !feed_->text.value_or("").empty();
    // Worked height: a totalHeight of 300 with text and a forwarded original gives 300 − 35 + 10 +
    // 20 = 295; with neither text nor an original it gives 310.
    feedRowHeight_ =
        feedStyle_->totalHeight() + (has_text ? -35 : -10) + (feed_->origin_feed ? 10 : 0) + 20;
    reloadTable();
}

double KXComFeedDetailViewController::feedRowHeight() const {
    if (isHtmlData())
        return htmlFeedStyle_ ? htmlFeedStyle_->totalHeight() : 0;
    // Row 0 is 0 high until a layout exists.
    return feedStyle_ ? feedRowHeight_ : 0;
}

// Comment entries ------------------------------------------------------------------------------

std::optional<KXComFeedDetailViewController::CommentEntry>
KXComFeedDetailViewController::dictWithComment(
    const std::shared_ptr<CommunityObject>& record) const {
    auto comment = std::dynamic_pointer_cast<CommunityComment>(record);
    // Anything that is not a comment, or whose status is at or past Deleted, makes no entry.
    if (!comment || comment->status >= CommunityComment::Deleted)
        return std::nullopt;
    std::string text;
    KXComMutiText::CheckWords words;
    // A reply is led by the reply word, "@name" and a full-width colon; the mention goes into the
    // check words so the rich text styles it.
    if (comment->reply_user) {
        const std::string mention = "@" + comment->reply_user->name;
        text = KXComResources::string("kx_com_replyComment", "回复") + mention + "：";
        words.push_back(mention);
    }
    text += comment->content;
    // The width matches the comment cell's text area, 70 less than the table; before the table
    // exists, the screen's width is used.
    const double width = (tableView() ? tableView()->bounds().width() : lx::Screen::width()) - 70;
    // The FLT_MAX height lets the layout measure every line.
    auto rich = KXComMutiText::mutiTextWithSize_font_string_lineSpace_checkWords_textColor(
        lx::Size(width, FLT_MAX), KXComResources::font(14), text, 2, words,
        KXComTools::colorWithHexString("#666666"));
    return CommentEntry{comment, rich};
}

void KXComFeedDetailViewController::setCommentArrWithComments(const CommunityItems& comments) {
    for (const auto& record : comments) {
        auto comment = std::dynamic_pointer_cast<CommunityComment>(record);
        // Only Shown comments are added, which is narrower than dictWithComment's own filter.
        if (!comment || comment->status != CommunityComment::Shown)
            continue;
        if (auto entry = dictWithComment(comment))
            commentArray_.push_back(std::move(*entry));
    }
}

unsigned KXComFeedDetailViewController::heightForCommentCellWithIndex(
    const lx::IndexPath& index_path) const {
    // Rows outside the list measure 0.
    if (index_path.row < 0 || index_path.row >= static_cast<int>(commentArray_.size()))
        return 0;
    const auto& entry = commentArray_[static_cast<std::size_t>(index_path.row)];
    const double text_height = entry.text ? entry.text->textSize().height : 0;
    // Text height plus 62, cut to whole points: a text of 40.6 gives 102, and a comment with
    // pictures gives 194.
    auto height = static_cast<unsigned>(std::trunc(text_height + 20 + 16 + 16 + 10));
    if (!entry.comment->image_urls.empty())
        height += 92;
    return height;
}

// Lists ----------------------------------------------------------------------------------------

void KXComFeedDetailViewController::show(Shown list) {
    shown_ = list;
    // The base table counts dataArray for section 1's rows; Nothing leaves it empty.
    dataArray.clear();
    if (list == Shown::Comments) {
        for (const auto& entry : commentArray_)
            dataArray.push_back(entry.comment);
    } else if (list == Shown::Likes) {
        // Like rows are users: the creators that filePage keeps.
        dataArray.assign(likeArray_.begin(), likeArray_.end());
    }
}

std::string KXComFeedDetailViewController::titleForColumn(int column) const {
    // Counts read 0 until a post is there.
    const int forwards = feed_ ? feed_->forward_count : 0;
    const int likes = feed_ ? feed_->likes_count : 0;
    const int comments = feed_ ? feed_->comments_count : 0;
    switch (column) {
        case kForwardColumn:
            return "转发 " + countTextFromNumber(forwards);
        case kLikeColumn:
            return "点赞 " + countTextFromNumber(likes);
        case kCommentColumn:
            return "评论 " + countTextFromNumber(comments);
        default:
            return {};
    }
}

void KXComFeedDetailViewController::didSelectColumn(int column) {
    // The shown list is emptied first; any column other than comments or likes leaves it that way.
    show(Shown::Nothing);
    if (column == kCommentColumn || column == kLikeColumn) {
        const bool comments = column == kCommentColumn;
        auto& request = comments ? commentRequest_ : likeRequest_;
        // Each request is made once and reused, so its paging carries over between switches;
        // comments start at offset 0 with no cursor.
        if (!request) {
            if (comments)
                request =
                    std::make_shared<FeedCommentsListRequest>(feedId_, std::nullopt, 0, kPageSize);
            else
                request = std::make_shared<FeedLikesListRequest>(feedId_, kPageSize);
        }
        // The base controller loads and pages through fetchRequest.
        fetchRequest = request;
        const bool empty = comments ? commentArray_.empty() : likeArray_.empty();
        // A server load starts only when the base is not mid-load and the chosen list is still
        // empty; otherwise the kept list is shown at once.
        if (isLoadFinish && empty)
            loadAllData_fromServer({}, {});
        else
            show(comments ? Shown::Comments : Shown::Likes);
    }
    reloadTable();
}

// A page belongs to the request that asked for it: one that comes after the user switched
// columns goes into its own list and leaves the shown one alone. A first page replaces its list
// (a failed one leaves the shown column empty until the next load); a next page adds to it.
void KXComFeedDetailViewController::filePage(const std::optional<CommunityItems>& items,
                                             const std::optional<lx::Error>& error,
                                             bool first) {
    // Uses the request that answered when pageRequest() reports one; otherwise the page is treated
    // as the current request's.
    const auto& request = pageRequest() ? pageRequest() : fetchRequest;
    const bool current = request == fetchRequest;
    if (first && current)
        show(Shown::Nothing);
    if (!error && items) {
        if (request == commentRequest_) {
            // A first page replaces the list, and a next page appends to it.
            if (first)
                commentArray_.clear();
            setCommentArrWithComments(*items);
            if (current)
                show(Shown::Comments);
        } else if (request == likeRequest_) {
            if (first)
                likeArray_.clear();
            // Only likes that have a creator add a row.
            for (const auto& record : *items) {
                auto like = std::dynamic_pointer_cast<CommunityLike>(record);
                if (like && like->creator)
                    likeArray_.push_back(like->creator);
            }
            if (current)
                show(Shown::Likes);
        }
    }
    reloadTable();
}

// Cached and server results both count as first pages, so the server's page replaces the cached
// one.
void KXComFeedDetailViewController::handleCoreDataDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    Finish) {
    filePage(items, error, true);
}

void KXComFeedDetailViewController::handleServerDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    Finish) {
    filePage(items, error, true);
}

void KXComFeedDetailViewController::handleLoadMoreDataWithData_error_dataHandleFinish(
    const std::optional<CommunityItems>& items,
    const std::optional<lx::Error>& error,
    Finish) {
    filePage(items, error, false);
}

// Table ----------------------------------------------------------------------------------------

int KXComFeedDetailViewController::number_of_rows_in_section(lx::TableView& table, int section) {
    // Row 0 exists even before the post loads, at height 0.
    if (section == 0)
        return 1;
    return KXComRequestTableViewController::number_of_rows_in_section(table, section);
}

std::shared_ptr<lx::TableViewCell> KXComFeedDetailViewController::cell_for_row_at(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    if (index_path.section == 0)
        return isHtmlData() ? htmlfeedCellForRowAtIndexPath(table, index_path)
                            : feedCellForRowAtIndexPath(table, index_path);
    // Section 1's rows follow whichever request is current, not shown_.
    if (fetchRequest && fetchRequest == commentRequest_)
        return commentCellForRowAtIndexPath(table, index_path);
    if (fetchRequest && fetchRequest == likeRequest_)
        return likeCellForRowAtIndexPath(table, index_path);
    // With no current request, a blank cell is returned at height 0.
    return lx::View::make<lx::TableViewCell>();
}

std::optional<double> KXComFeedDetailViewController::height_for_row_at(
    lx::TableView&,
    const lx::IndexPath& index_path) {
    if (index_path.section == 0)
        return feedRowHeight();
    if (fetchRequest && fetchRequest == commentRequest_)
        return heightForCommentCellWithIndex(index_path);
    // Like rows all share one fixed height.
    if (fetchRequest && fetchRequest == likeRequest_)
        return kLikeRowHeight;
    return 0.0;
}

std::optional<double> KXComFeedDetailViewController::height_for_header_in_section(lx::TableView&,
                                                                                  int section) {
    // Only section 1 has a header.
    return section == 1 ? kHeaderHeight : 0.0;
}

std::shared_ptr<lx::View> KXComFeedDetailViewController::view_for_header_in_section(lx::TableView&,
                                                                                    int section) {
    // The header is built once and reused; see creatHeadView.
    return section == 1 ? creatHeadView() : nullptr;
}

std::shared_ptr<lx::TableViewCell> KXComFeedDetailViewController::feedCellForRowAtIndexPath(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    // The list's post cell is reused and reshaped: no more button, the date under the name, a flat
    // full-width ground from y 5, and no distance or bottom menu.
    auto cell = KXComFeedsTableViewCell::dequeue(table);
    cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
    cell->delegate = std::static_pointer_cast<KXComClickActionDelegate>(detail_ptr());
    cell->parent_vc = detail_ptr();
    cell->cellSubViewTopEdge = 20;
    if (!feedStyle_)
        return cell;
    const double width = table.bounds().width();
    cell->reloadFeedWithfeedStyle_tableView_cellForRowAtIndexPath(feedStyle_, width, index_path);
    cell->moreButton()->set_hidden(true);
    const lx::Rect name = cell->nameLabel()->frame();
    const lx::Rect date = cell->dateLabel()->frame();
    // The date moves below the name label and keeps its own size.
    cell->dateLabel()->set_frame(lx::Rect(name.x(), name.max_y(), date.width(), date.height()));
    cell->feedBgView()->set_corner_radius(0);
    cell->feedBgView()->set_border_color(lx::Color::white());
    // The ground starts 5 down and fills the row height that resetFeedStyle computed.
    cell->feedBgView()->set_frame(lx::Rect(0, 5, width, feedRowHeight_ - 5));
    // These views are removed again on every dequeue.
    cell->locationDistance()->remove_from_superview();
    cell->bottomMenuBgView()->remove_from_superview();
    return cell;
}

std::shared_ptr<lx::TableViewCell> KXComFeedDetailViewController::htmlfeedCellForRowAtIndexPath(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = std::dynamic_pointer_cast<KXComFeedDetailViewHtmlBodyCell>(
        table.dequeue_reusable_cell(KXComFeedDetailViewHtmlBodyCell::kReuseIdentifier));
    if (!cell)
        cell = lx::View::make<KXComFeedDetailViewHtmlBodyCell>();
    cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
    auto self = detail_ptr();
    cell->delegate = std::static_pointer_cast<KXComClickActionDelegate>(self);
    cell->htmlBodyCellDelegate = std::static_pointer_cast<KXComHtmlBodyCellDelegate>(self);
    // Without a style, the cell is returned unfilled.
    if (htmlFeedStyle_)
        cell->layoutFeedWithfeedStyle_tableView_cellForRowAtIndexPath(htmlFeedStyle_, table,
                                                                      index_path);
    return cell;
}

std::shared_ptr<lx::TableViewCell> KXComFeedDetailViewController::commentCellForRowAtIndexPath(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = std::dynamic_pointer_cast<KXComCommentTableViewCell>(
        table.dequeue_reusable_cell(KXComCommentTableViewCell::kReuseIdentifier));
    // A new cell fixes its width at the table's width at that moment.
    if (!cell)
        cell = lx::View::make<KXComCommentTableViewCell>(table.bounds().width());
    cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
    // An out-of-range row keeps whatever the reused cell showed before.
    if (index_path.row >= 0 && index_path.row < static_cast<int>(commentArray_.size())) {
        const auto& entry = commentArray_[static_cast<std::size_t>(index_path.row)];
        cell->reloadWithComment_commentStyleView(entry.comment, entry.text);
    }
    std::weak_ptr<KXComFeedDetailViewController> weak = detail_ptr();
    // Set on every dequeue so a reused cell reports its current comment; the screen is held
    // weakly.
    cell->clickOnCommentContent = [weak](const std::shared_ptr<CommunityComment>& comment) {
        if (auto self = weak.lock())
            self->clickOnCommentCell(comment);
    };
    cell->delegate = std::static_pointer_cast<KXComClickActionDelegate>(detail_ptr());
    return cell;
}

std::shared_ptr<lx::TableViewCell> KXComFeedDetailViewController::likeCellForRowAtIndexPath(
    lx::TableView& table,
    const lx::IndexPath& index_path) {
    auto cell = std::dynamic_pointer_cast<KXComMicLikeUserTableViewCell>(
        table.dequeue_reusable_cell(KXComMicLikeUserTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = lx::View::make<KXComMicLikeUserTableViewCell>(
            lx::TableViewCellStyle::Default, KXComMicLikeUserTableViewCell::kReuseIdentifier,
            lx::Size(table.bounds().width(), kLikeRowHeight));
        cell->set_selection_style(lx::TableViewCellSelectionStyle::None);
    }
    const auto& portrait = cell->portrait();
    // A radius of half the width makes the portrait round.
    portrait->set_corner_radius(portrait->frame().width() / 2);
    portrait->set_clips_to_bounds(true);
    if (index_path.row >= 0 && index_path.row < static_cast<int>(likeArray_.size())) {
        const auto& user = likeArray_[static_cast<std::size_t>(index_path.row)];
        cell->user = user;
        cell->delegate = std::static_pointer_cast<KXComClickActionDelegate>(detail_ptr());
        cell->nameLabel()->set_text(user->name);
        // The placeholder shown while the image loads depends on the user's gender.
        portrait->setImageURL_placeHolderImage(
            user->iconUrlStrWithType(0), KXComImageView::placeHolderImageGender(user->gender));
    }
    return cell;
}

// Header and bars ------------------------------------------------------------------------------

std::shared_ptr<lx::View> KXComFeedDetailViewController::creatHeadView() {
    // Later calls only reload the strip, so the column titles pick up new counts.
    if (headView_) {
        cellMenuView_->reload_data();
        return headView_;
    }
    const double width = tableView()->bounds().width();
    headView_ = lx::View::make<lx::View>(lx::Rect(0, 0, width, kHeaderHeight));
    headView_->set_background_color(lx::Color::white());

    // Three columns run from x 150 to the right edge, 40 high; the 5-point grey gap follows at y
    // 40.
    auto strip =
        KXComHorizonCollectionView::initWithFrame_itemCount(lx::Rect(150, 0, width - 150, 40), 3);
    // The delegate is kept in stripDelegate_; its blocks capture the screen weakly.
    stripDelegate_ = std::make_shared<KXComHorizonCollectionViewDelegate>();
    std::weak_ptr<KXComFeedDetailViewController> weak = detail_ptr();
    stripDelegate_->horizonCollectionView_titleForIndexPath = [weak](auto&,
                                                                     const lx::IndexPath& path) {
        auto self = weak.lock();
        return self ? self->titleForColumn(path.row) : std::string();
    };
    stripDelegate_->horizonCollectionView_reloadCell_atIndexPath =
        [](KXComHorizonCollectionView& view, KXComHorizonCollectionCell& cell,
           const lx::IndexPath& path) {
            cell.label()->set_font(KXComResources::font(12));
            // The forward column cannot be tapped.
            cell.set_user_interaction_enabled(path.row != kForwardColumn);
            // The current column is drawn darker than the others.
            cell.label()->set_text_color(KXComTools::colorWithHexString(
                path.row == view.currentIndex() ? "#666666" : "#A5A5A5"));
        };
    stripDelegate_->horizonCollectionView_didSelectedColumn = [weak](auto&, int column) {
        if (auto self = weak.lock())
            self->didSelectColumn(column);
    };
    strip->cellDelegate = stripDelegate_;
    strip->setIndicatorLineHeight(2);
    strip->setIndicatorLineWidth(strip->bounds().width() / 3 - 20 * lx::Screen::width() / 375);
    strip->setIndicatorLineLeftEdge(10);
    strip->scrollIndicatorView()->set_background_color(KXComTools::colorWithHexString("#4A90E2"));
    strip->set_background_color(lx::Color::clear());
    headView_->add_subview(strip);
    cellMenuView_ = strip;

    auto gap = lx::View::make<lx::View>(lx::Rect(0, 40, width, 5));
    gap->set_background_color(KXComTools::colorWithHexString("#F5F6FA"));
    headView_->add_subview(gap);
    // The comments column is chosen as if tapped; that starts the first load.
    strip->startIndex(kCommentColumn);
    return headView_;
}

void KXComFeedDetailViewController::createTopBarItems() {
    std::weak_ptr<KXComFeedDetailViewController> weak = detail_ptr();
    collectionButton_ = lx::View::make<lx::Button>(lx::Rect(0, 0, 20, 20));
    collectionButton_->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control&) {
        // Called with no cell.
        if (auto self = weak.lock())
            self->collectFeed(nullptr);
    });
    updateCollectionButton();
    auto more = lx::View::make<lx::Button>(lx::Rect(0, 0, 20, 4));
    more->set_image(KXComResources::image("kx_forum_more_gray"));
    more->add_action(lx::ControlEventTouchUpInside, [weak](lx::Control&) {
        if (auto self = weak.lock())
            self->displayMoreMenu();
    });
    auto spacer = lx::View::make<lx::View>(lx::Rect(0, 0, 8, 20));
    spacer->set_background_color(lx::Color::clear());
    // Order of the right items: more, an 8-point spacer, then collect.
    navigation_item().set_right_items({lx::BarButtonItem::with_custom_view(more),
                                       lx::BarButtonItem::with_custom_view(spacer),
                                       lx::BarButtonItem::with_custom_view(collectionButton_)});
}

void KXComFeedDetailViewController::updateCollectionButton() {
    if (!collectionButton_)
        return;
    const bool collected = feed_ && feed_->has_collected;
    collectionButton_->set_image(KXComResources::image(collected ? "kx_forum_collection_highlight"
                                                                 : "kx_forum_collection_normal"));
    collectionButton_->set_selected(collected);
}

void KXComFeedDetailViewController::createMuneView() {
    auto window = key_window();
    const double width = view()->bounds().width();
    const double window_height = window ? window->bounds().height() : view()->bounds().height();
    // The bar sits kMenuHeight above the window's bottom and is as wide as the view; without a
    // window, the view's height is used.
    menuView_ =
        lx::View::make<lx::View>(lx::Rect(0, window_height - kMenuHeight, width, kMenuHeight));
    menuView_->set_background_color(lx::Color::white());
    auto line = lx::View::make<lx::View>(lx::Rect(0, 0, width, 0.5));
    line->set_background_color(lx::Color::light_gray());
    menuView_->add_subview(line);

    // Buttons sit around the quarter, half and three-quarter marks: on a width of 375, at x 28.75,
    // 155 and 281.25.
    menuView_->add_subview(createNewButtonWithImageName_title_action_frame(
        "kx_micro_forward_normal", "转发", [](auto& self) { self.didClickOnForward(); },
        lx::Rect(0.25 * width - 65, 1, 65, 44)));
    likeBarButton_ = createNewButtonWithImageName_title_action_frame(
        "kx_micro_like_normal", "点赞", [](auto& self) { self.didClickOnLike(); },
        lx::Rect(0.5 * width - 32.5, 1, 65, 44));
    updateLikeBarButton();
    menuView_->add_subview(likeBarButton_);
    menuView_->add_subview(createNewButtonWithImageName_title_action_frame(
        "kx_micro_comment_normal", KXComResources::string("kx_com_comment", "评论"),
        [](auto& self) { self.didClikeOnComment(); }, lx::Rect(0.75 * width, 1, 65, 44)));
    // Two separators split the bar into thirds.
    for (int k = 1; k <= 2; ++k) {
        auto separator = lx::View::make<lx::View>(lx::Rect(k * width / 3 - 0.5, 0, 1, kMenuHeight));
        separator->set_background_color(KXComTools::colorWithHexString("#DEDEDE"));
        menuView_->add_subview(separator);
    }
}

std::shared_ptr<lx::Button>
KXComFeedDetailViewController::createNewButtonWithImageName_title_action_frame(
    const std::string& image,
    const std::string& title,
    std::function<void(KXComFeedDetailViewController&)> action,
    lx::Rect frame) {
    auto button = lx::View::make<lx::Button>(frame);
    button->set_background_color(lx::Color::white());
    std::weak_ptr<KXComFeedDetailViewController> weak = detail_ptr();
    // Each action runs on the screen only while the screen is alive.
    button->add_action(lx::ControlEventTouchUpInside,
                       [weak, action = std::move(action)](lx::Control&) {
                           if (auto self = weak.lock())
                               action(*self);
                       });
    button->set_title_font(KXComResources::font(14));
    button->set_title_color(KXComTools::colorWithHexString("#666666"));
    button->set_title(title);
    button->set_image(KXComResources::image(image));
    // The 16-point image sits 5 from the left and is centred vertically: a 65×44 button gets
    // insets of 15, 5, 15, 44.
    const double side = frame.height() / 2 - 7;
    button->set_image_edge_insets({side, 5, side, frame.width() - 16 - 5});
    return button;
}

void KXComFeedDetailViewController::updateLikeBarButton() {
    if (!likeBarButton_)
        return;
    const bool liked = feed_ && feed_->liked;
    // A liked post shows the cancel title and the highlighted image.
    likeBarButton_->set_title(liked ? KXComResources::string("kx_com_cancel", "取消") : "点赞");
    likeBarButton_->set_image(
        KXComResources::image(liked ? "kx_micro_like_highlight" : "kx_micro_like_normal"));
}
