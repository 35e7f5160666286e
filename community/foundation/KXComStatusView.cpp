#include "community/foundation/KXComStatusView.h"

#include <cmath>

#include "community/foundation/KXComArrowView.h"
#include "community/foundation/KXComResources.h"
#include "platform/ui/Label.h"

KXComStatusView::KXComStatusView(lx::Rect frame)
    : KXComStatusStrip(frame, {60, frame.height() - 55, frame.width() - 120, 50}) {
    setIsPull(false);
    setLoadStatus(KXComLoadStatusIdle);
}

void KXComStatusView::setLoadStatus_IsPull(int status, bool is_pull) {
    auto& label = *statusLable();
    auto& arrow = *indicateImageView();
    if (!arrow.image())
        arrow.set_image(KXComResources::image("grayArrow1"));
    switch (status) {
        case KXComLoadStatusIdle:
            label.set_hidden(false);
            label.set_text(
                is_pull ? KXComResources::string("kx_com_pullDown_refresh", "下拉刷新")
                        : KXComResources::string("kx_com_pullUp_refresh", "上拉可以加载更多"));
            arrow.set_hidden(false);
            arrow.set_rotation(M_PI);
            break;
        case KXComLoadStatusRelease:
            label.set_text(
                is_pull
                    ? KXComResources::string("kx_com_fingerUp_refresh", "松手即可刷新")
                    : KXComResources::string("kx_com_fingerUp_loadingMore", "松手即可加载更多"));
            arrow.set_hidden(false);
            arrow.set_rotation(0);
            break;
        case KXComLoadStatusLoading:
            show_loading();
            break;
        case KXComLoadStatusDone:
            show_finished();
            if (is_pull)
                label.set_text(KXComResources::string("kx_com_refreshFinish", "刷新完成"));
            else if (haveNextPage())
                label.set_text(KXComResources::string("kx_com_loadingFinish", "加载完成"));
            else
                label.set_text(KXComResources::string("kx_com_last_Page", "已经是最后一页了"));
            arrow.set_rotation(0);
            break;
        case KXComLoadStatusLoginToRead:
            show_finished();
            label.set_text(KXComResources::string("kx_com_login_read", "登录后可查看更多内容"));
            break;
        default:
            break;
    }
}
