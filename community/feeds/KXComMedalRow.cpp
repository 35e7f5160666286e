/*
 * Keeps a fixed pool of medal image views beside a name label. The constructor adds them all
 * hidden. request shows and loads the first of the author's medals, and layout narrows the name
 * and lines those medals up after it. clear hides them again for a reused cell. layout only places
 * the first curMedalCount_ views, which request sets, so request has to run before layout for
 * medals to appear.
 */
#include "community/feeds/KXComMedalRow.h"

#include <algorithm>

#include "platform/graphics/TextLayout.h"
#include "platform/ui/Label.h"

KXComMedalRow::KXComMedalRow(lx::View& parent) {
    medalViewArray_.reserve(maxMedalCount);
    for (int i = 0; i < maxMedalCount; ++i) {
        auto view =
            lx::View::make<CommunityRemoteImageView>(lx::Rect(0, 0, defaultWidth, defaultHeight));
        view->set_tag(i);
        view->set_content_mode(lx::ContentMode::ScaleAspectFit);
        view->set_hidden(true);
        parent.add_subview(view);
        medalViewArray_.push_back(std::move(view));
    }
}

void KXComMedalRow::clear() {
    for (const auto& view : medalViewArray_) {
        view->set_hidden(true);
        // Dropping the loader's delegate means a picture still loading for the previous author
        // reports to no listener.
        view->delegate.reset();
    }
    curMedalCount_ = 0;
}

void KXComMedalRow::request(const CommunityUser& author,
                            const std::weak_ptr<CommunityRemoteImageViewDelegate>& listener) {
    // An author with no medals leaves curMedalCount_ untouched, so a reused cell relies on clear
    // having reset it to 0.
    if (author.medal_list.empty())
        return;
    // An author with more medals than the pool shows only the first maxMedalCount of them.
    curMedalCount_ = std::min<int>(int(author.medal_list.size()), maxMedalCount);
    for (int i = 0; i < curMedalCount_; ++i) {
        const auto& view = medalViewArray_[std::size_t(i)];
        const CommunityMedal& medal = author.medal_list[std::size_t(i)];
        // The slot still counts toward curMedalCount_, so layout reserves room for a hidden medal
        // too.
        view->set_hidden(medal.icon_url.empty());
        if (medal.icon_url.empty())
            continue;
        view->delegate.reset();
        view->setAutoStart(true);
        view->setPlaceholderImage(nullptr);
        view->setImageURL(medal.icon_url);
        view->delegate = listener;
    }
}

lx::Size KXComMedalRow::computeMedalViewSize(CommunityRemoteImageView* view,
                                             double name_height,
                                             double content_width) {
    return KXComMedalImageView::computeMedalViewSize(view, name_height, content_width);
}

void KXComMedalRow::layout(lx::Label& name_label, double name_room, double content_width) {
    lx::Rect name = name_label.frame();
    double medals = 0;
    for (int i = 0; i < curMedalCount_; ++i) {
        const auto& view = medalViewArray_[std::size_t(i)];
        medals += computeMedalViewSize(view.get(), name.height(), content_width).width +
                  spaceBetweenMedalViews;
        view->set_background_color(lx::Color::clear());
    }
    // With 200 points of room and two medals of 20 wide with 4 spacing (48), the name may take at
    // most 200 - 48 - 10 = 142.
    double limit = name_room - medals - 10;
    double text_width =
        lx::TextLayout::measure(name_label.text(), name_label.font(), limit, 0, name.height())
            .width;
    // Never wider than the limit and never negative when the medals leave no room.
    name.size.width = std::max(0.0, std::min(text_width, limit));
    name_label.set_frame(name);

    // Each medal sits on the name's top line, one spacing after the previous one, at its current
    // bounds size.
    double x = name.max_x() + spaceBetweenMedalViews;
    for (int i = 0; i < curMedalCount_; ++i) {
        const auto& view = medalViewArray_[std::size_t(i)];
        lx::Size size = view->bounds().size;
        view->set_frame(lx::Rect(x, name.y(), size.width, size.height));
        x += size.width + spaceBetweenMedalViews;
    }
}
