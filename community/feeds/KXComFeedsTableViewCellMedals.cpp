// The author's medal beside the name (the medal part of KXComFeedsTableViewCell).
#include "community/feeds/KXComFeedsTableViewCell.h"

#include "platform/graphics/TextLayout.h"
#include "platform/ui/Label.h"

void KXComFeedsTableViewCell::createMedalViews() {
    medalViewArray_.reserve(kMaxMedalCount);
    for (int i = 0; i < kMaxMedalCount; ++i) {
        auto view =
            lx::View::make<CommunityRemoteImageView>(lx::Rect(0, 0, kMedalWidth, kMedalHeight));
        view->set_tag(i);
        view->set_content_mode(lx::ContentMode::ScaleAspectFit);
        view->set_hidden(true);
        feedBgView_->add_subview(view);
        medalViewArray_.push_back(std::move(view));
    }
}

void KXComFeedsTableViewCell::requestIMGForMedalViews(const CommunityUser& author) {
    if (author.medal_list.empty())
        return;
    curMedalCount_ = std::min<int>(int(author.medal_list.size()), kMaxMedalCount);
    auto self = std::static_pointer_cast<KXComFeedsTableViewCell>(shared_from_this());
    for (int i = 0; i < curMedalCount_ && std::size_t(i) < medalViewArray_.size(); ++i) {
        const auto& view = medalViewArray_[std::size_t(i)];
        const CommunityMedal& medal = author.medal_list[std::size_t(i)];
        view->set_hidden(false);
        if (medal.icon_url.empty()) {
            view->set_hidden(true);
            continue;
        }
        view->delegate.reset();
        view->setAutoStart(true);
        view->setPlaceholderImage(nullptr);
        view->setImageURL(medal.icon_url);
        view->delegate = std::weak_ptr<CommunityRemoteImageViewDelegate>(self);
    }
    layoutMedalViews();
}

void KXComFeedsTableViewCell::clearRequestForMedalViews() {
    for (const auto& view : medalViewArray_) {
        view->set_hidden(true);
        view->delegate.reset();
    }
    // A reused cell forgets the previous author's medals, so the name gets its full room.
    curMedalCount_ = 0;
}

lx::Size KXComFeedsTableViewCell::computeMedalViewSize(CommunityRemoteImageView* view) {
    if (!view)
        return {0, 0};
    double width = kMedalWidth;
    double height = kMedalHeight;
    if (const auto& image = view->image()) {
        lx::Size size = image->size();
        double name_height = nameLabel_->frame().height();
        height = size.height <= kMedalHeight ? size.height : std::min(size.height, name_height);
        width = size.width;
        if (size.width > kMedalWidth && size.height > 0) {
            width = size.width * height / size.height;
            if (width >= content_view()->bounds().width())
                width = kMedalWidth;
        }
    }
    view->set_bounds(lx::Rect(0, 0, width, height));
    return view->bounds().size;
}

void KXComFeedsTableViewCell::layoutMedalViews() {
    double medals = 0;
    for (int i = 0; i < curMedalCount_ && std::size_t(i) < medalViewArray_.size(); ++i) {
        const auto& view = medalViewArray_[std::size_t(i)];
        medals += computeMedalViewSize(view.get()).width + kSpaceBetweenMedals;
        view->set_background_color(lx::Color::clear());
    }
    double limit = (feedStyle_ ? feedStyle_->nameLabelWidth() : 0) - medals - 10;
    if (feedStyle_ && feedStyle_->isDetailFeed())
        limit -= 20;
    lx::Rect name = nameLabel_->frame();
    double text_width =
        lx::TextLayout::measure(nameLabel_->text(), nameLabel_->font(), limit, 0, name.height())
            .width;
    name.size.width = std::max(0.0, std::min(text_width, limit));
    nameLabel_->set_frame(name);

    double x = name.max_x() + kSpaceBetweenMedals;
    for (int i = 0; i < curMedalCount_ && std::size_t(i) < medalViewArray_.size(); ++i) {
        const auto& view = medalViewArray_[std::size_t(i)];
        lx::Size size = view->bounds().size;
        view->set_frame(lx::Rect(x, name.y(), size.width, size.height));
        x += size.width + kSpaceBetweenMedals;
    }
}

void KXComFeedsTableViewCell::imageViewLoadedImage(CommunityRemoteImageView&) {
    layoutMedalViews();
}
