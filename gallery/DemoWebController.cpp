/*
 * Builds the gallery's web page. The constructor only sets the title. view_did_load lays a web
 * view over the whole view, scaled to fit, and loads a fixed HTML article into it with a base
 * address. The navigation hook lets every load through except a tapped link, whose address is
 * shown in the title instead.
 */
#include "gallery/DemoWebController.h"

#include "platform/ui/WebView.h"

namespace lx {

namespace {

const char* const kArticle = R"html(<html><head><title>网页</title><style>
body { font-size: 15px; color: #333; margin: 12px; }
h1 { color: #cc5428; font-size: 22px; margin: 4px 0 8px; }
.meta { color: #999; font-size: 12px; }
.tip { background: #fff4e5; border-left: 4px solid #cc5428; padding: 8px; margin: 10px 0; }
table { border-collapse: collapse; width: 100%; }
td, th { border: 1px solid #ddd; padding: 4px; font-size: 13px; }
th { background: #f2f2f2; }
</style></head><body>
<h1>新手入门：打野的节奏</h1>
<p class="meta">攻略 · 2016-07-21</p>
<p>开局先清<b>红区</b>野怪，再去蓝区。到了<em>四级</em>之后，留意对面的河道。</p>
<div class="tip">小提示：惩击留给大龙和暴君。</div>
<ul><li>先刷野，再抓人</li><li>看小地图</li><li>跟队友一起推塔</li></ul>
<table><tr><th>时间</th><th>目标</th></tr><tr><td>0:30</td><td>红区</td></tr>
<tr><td>2:00</td><td>暴君</td></tr></table>
<p><a href="/guides/next.shtml">下一篇：中路对线</a></p>
<script>document.body.innerHTML = '';</script>
</body></html>)html";

}  // namespace

DemoWebController::DemoWebController() {
    set_title("网页");
}

void DemoWebController::view_did_load() {
    view()->set_background_color(Color::white());
    web_view_ = View::make<WebView>(view()->bounds());
    web_view_->set_autoresizing_mask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    web_view_->set_scales_page_to_fit(true);
    // The web view's delegate is this controller, so link taps reach web_view_should_start_load.
    // shared_from_this requires that the controller already be held by a shared_ptr when the view
    // loads.
    web_view_->set_delegate(std::static_pointer_cast<DemoWebController>(shared_from_this()));
    view()->add_subview(web_view_);
    web_view_->load_html_string(kArticle, "https://demo.lingxi.example/guides/first.shtml");
}

bool DemoWebController::web_view_should_start_load(WebView&,
                                                   const std::string& url,
                                                   WebNavigationType type) {
    // Loads that are not link taps go ahead. Returning false for a link keeps the article on
    // screen, and the tapped address is left in the title.
    if (type != WebNavigationType::LinkClicked)
        return true;
    set_title(url);
    return false;
}

}  // namespace lx
