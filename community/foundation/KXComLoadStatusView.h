#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

class KXComArrowView;
namespace lx {
class ActivityIndicatorView;
class Label;
}  // namespace lx

// The strips of KXComRefreshView: a status text, an arrow and a spinner in one of the load
// states 0 to 3 (see KXComLoadStatus); as a head it also shows when the list was last
// refreshed and a separator line along its bottom.
class KXComLoadStatusView : public lx::View {
public:
    explicit KXComLoadStatusView(lx::Rect frame = {});
    const char* class_name() const override { return "KXComLoadStatusView"; }

    bool isPull() const { return is_pull_; }
    // Records the side; NO lays the strip out as a foot.
    void setIsPull(bool is_pull);

    bool haveNextPage() const { return have_next_page_; }
    void setHaveNextPage(bool have) { have_next_page_ = have; }

    int loadStatus() const { return load_status_; }
    void setLoadStatus(int status);
    void setLoadStatus_IsPull(int status, bool is_pull);

    void hidenVews();

    // The time line of the last refresh; kept until the next refresh finishes.
    const std::string& lastRefreshTime() const { return last_refresh_time_; }
    void setLastRefreshTime(std::string text) { last_refresh_time_ = std::move(text); }
    // "上次下拉刷新时间：" and the time now as HH:mm:ss.
    static std::string nowDateString();

    // A copy of the picture turned by half a turn (1), a quarter (2) or three quarters (3).
    static lx::ImageRef image_rotation(const lx::ImageRef& image, int orientation);

    const std::shared_ptr<lx::Label>& dateLable() const { return date_label_; }
    const std::shared_ptr<lx::Label>& statusLable() const { return status_label_; }
    const std::shared_ptr<KXComArrowView>& indicateImageView() const { return arrow_; }
    const std::shared_ptr<lx::ActivityIndicatorView>& activityIndicatorView() const {
        return spinner_;
    }
    const std::shared_ptr<lx::View>& lineSpace() const { return line_; }

private:
    void load_arrow();

    bool is_pull_ = true;
    bool have_next_page_ = false;
    int load_status_ = 0;
    std::string last_refresh_time_;
    lx::ImageRef arrow_image_;
    lx::ImageRef turned_arrow_image_;
    std::shared_ptr<lx::Label> date_label_;
    std::shared_ptr<lx::Label> status_label_;
    std::shared_ptr<KXComArrowView> arrow_;
    std::shared_ptr<lx::ActivityIndicatorView> spinner_;
    std::shared_ptr<lx::View> line_;
};
