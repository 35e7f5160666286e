#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "toolkit/WBaseViewController.h"

namespace lx {
class Button;
class Label;
class TableView;
}  // namespace lx
class CommunityRemoteImageView;

// The settings screen: the community account (avatar and name, or a login prompt), a log-out
// button while logged in, and a short table: the user centre, the profile editor and a link to
// rate the app. Rebuilt every time it shows, so a login or log-out made elsewhere shows, and when
// the user changes their profile ("update user profile success!"), so a new avatar shows at once.
class WSettingViewController : public WBaseViewController,
                               public lx::TableViewDataSource,
                               public lx::TableViewDelegate {
public:
    WSettingViewController() = default;
    ~WSettingViewController() override;
    const char* class_name() const override { return "WSettingViewController"; }

    static constexpr const char* logoutTitle = "注销用户";
    static constexpr const char* loginTitle = "点击登录";
    // The setting that holds the app's store page, which the rating row opens.
    static constexpr const char* kStoreSetting = "app_store_url";
    // Shown by the rating row while that setting names no page (lx::ServiceAddress).
    static constexpr const char* kStoreNotSetText =
        "未设置应用商店的地址\n请在 settings.json 中设置 app_store_url";

    bool has_login() const { return has_login_; }
    const std::shared_ptr<lx::View>& sub_view() const { return sub_view_; }
    const std::shared_ptr<lx::Label>& name_label() const { return name_label_; }
    const std::shared_ptr<CommunityRemoteImageView>& avatar() const { return avatar_; }
    const std::shared_ptr<lx::TableView>& table() const { return table_; }

    void redraw_view();
    void action_logout();
    void action_login();

    // lx::TableViewDataSource
    int number_of_sections(lx::TableView&) override { return 2; }
    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    std::optional<std::string> title_for_header_in_section(lx::TableView& table,
                                                           int section) override;
    // lx::TableViewDelegate
    void did_select_row_at(lx::TableView& table, const lx::IndexPath& index_path) override;

protected:
    void view_did_load() override;
    void view_did_appear(bool animated) override;

private:
    void add_account_views(double content_height);
    // The login user's own centre, presented in its own navigation controller.
    void open_user_center();
    void open_profile_editor();
    // The store page outside the app, or a message that it is not set.
    void open_store_page();

    bool has_login_ = false;
    std::optional<lx::NotificationCenter::Token> profile_observer_;
    std::shared_ptr<lx::View> sub_view_;
    std::shared_ptr<CommunityRemoteImageView> avatar_;
    std::shared_ptr<lx::Label> name_label_;
    std::shared_ptr<lx::TableView> table_;
};
