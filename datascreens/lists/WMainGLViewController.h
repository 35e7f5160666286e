#pragma once

#include <array>
#include <memory>

#include "toolkit/WBaseViewController.h"

class WGLTabView;
class WNewsTabView;
namespace lx {
class Button;
class Control;
class ImageView;
}  // namespace lx

// The root screen of the guides tab: a white strip with the words "攻略" and "新闻" over the
// guides page or the news page. The guides page is made at the first appearance and the news
// page at the first choice of "新闻"; both stay, the other one hidden, and neither reloads when
// the tab shows again.
class WMainGLViewController : public WBaseViewController {
public:
    WMainGLViewController();
    ~WMainGLViewController() override;

    const char* class_name() const override { return "WMainGLViewController"; }

    void initView();
    void actionClickTab(lx::Control& button);
    // 0 guides, 1 news.
    void showTab(int index);

    const std::shared_ptr<WGLTabView>& gl_view() const { return gl_view_; }
    const std::shared_ptr<WNewsTabView>& news_view() const { return news_view_; }
    const std::shared_ptr<lx::ImageView>& line_tab() const { return line_tab_; }
    const std::array<std::shared_ptr<lx::Button>, 2>& tab_buttons() const { return tab_buttons_; }

    static constexpr double kStripHeight = 38;
    static constexpr double kTabBarHeight = 44;

protected:
    void view_did_load() override;
    void view_did_appear(bool animated) override;

private:
    std::shared_ptr<WGLTabView> gl_view_;
    std::shared_ptr<WNewsTabView> news_view_;
    std::shared_ptr<lx::ImageView> line_tab_;
    std::array<std::shared_ptr<lx::Button>, 2> tab_buttons_;
};
