#pragma once

#include <memory>

#include "platform/ui/View.h"

class KXComArrowView;
namespace lx {
class ActivityIndicatorView;
class Label;
}  // namespace lx

// Load states of the community lists' strips.
enum KXComLoadStatus : int {
    KXComLoadStatusIdle = 0,     // pull to act
    KXComLoadStatusRelease = 1,  // pulled far enough: release to act
    KXComLoadStatusLoading = 2,
    KXComLoadStatusDone = 3,        // a page came, or this is the last page
    KXComLoadStatusLoginToRead = 4  // a visitor must log in to read further pages
};

// The pull-up footer of the community lists: a status text, an arrow and a spinner showing
// one of the five load states. As a head (`setIsPull(true)`) it shows the pull-down texts.
class KXComStatusView : public lx::View {
public:
    explicit KXComStatusView(lx::Rect frame = {});
    const char* class_name() const override { return "KXComStatusView"; }

    bool isPull() const { return is_pull_; }
    // Records the side; NO lays the strip out as a foot.
    void setIsPull(bool is_pull);

    bool haveNextPage() const { return have_next_page_; }
    void setHaveNextPage(bool have) { have_next_page_ = have; }

    int loadStatus() const { return load_status_; }
    // Records the state and shows it for the recorded side.
    void setLoadStatus(int status);
    // Shows a state for a side without recording either.
    void setLoadStatus_IsPull(int status, bool is_pull);

    // Hides the text and the arrow and stops the spinner; the state stays.
    void hidenVews();

    const std::shared_ptr<lx::Label>& statusLable() const { return status_label_; }
    const std::shared_ptr<KXComArrowView>& indicateImageView() const { return arrow_; }
    const std::shared_ptr<lx::ActivityIndicatorView>& activityIndicatorView() const {
        return spinner_;
    }

private:
    void layout_as_foot();

    bool is_pull_ = false;
    bool have_next_page_ = false;
    int load_status_ = KXComLoadStatusIdle;
    std::shared_ptr<lx::Label> status_label_;
    std::shared_ptr<KXComArrowView> arrow_;
    std::shared_ptr<lx::ActivityIndicatorView> spinner_;
};
