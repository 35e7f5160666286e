#pragma once

#include <memory>
#include <string>

#include "community/foundation/KXComStatusStrip.h"
#include "platform/graphics/Image.h"

// The strips of KXComRefreshView, in the load states 0 to 3; as a head it also shows when the
// list was last refreshed, and a separator line along its bottom. It starts as a head in
// state 0.
class KXComLoadStatusView : public KXComStatusStrip {
public:
    explicit KXComLoadStatusView(lx::Rect frame = {});
    const char* class_name() const override { return "KXComLoadStatusView"; }

    // NO also hides the time line and the separator.
    void setIsPull(bool is_pull) override;
    void setLoadStatus_IsPull(int status, bool is_pull) override;
    void hidenVews() override;

    // The time line of the last refresh; kept until the next refresh finishes.
    const std::string& lastRefreshTime() const { return last_refresh_time_; }
    void setLastRefreshTime(std::string text) { last_refresh_time_ = std::move(text); }
    // "上次下拉刷新时间：" and the time now as HH:mm:ss.
    static std::string nowDateString();

    // A copy of the picture turned by half a turn (1), a quarter (2) or three quarters (3).
    static lx::ImageRef image_rotation(const lx::ImageRef& image, int orientation);

    const std::shared_ptr<lx::Label>& dateLable() const { return date_label_; }
    const std::shared_ptr<lx::View>& lineSpace() const { return line_; }

private:
    void load_arrow();

    std::string last_refresh_time_;
    lx::ImageRef arrow_image_;
    lx::ImageRef turned_arrow_image_;
    std::shared_ptr<lx::Label> date_label_;
    std::shared_ptr<lx::View> line_;
};
