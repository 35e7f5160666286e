#pragma once

#include <memory>
#include <string>

#include "toolkit/WBaseViewController.h"

class CommunityListRequest;
class WFeedListView;

// A plain screen around one post list: the makers' bar with its title and back button, and the
// list below it.
class WComFeedViewController : public WBaseViewController {
public:
    const char* class_name() const override { return "WComFeedViewController"; }

    // Both set by the opener before the view loads.
    void set_title_pre(std::string title) { title_pre_ = std::move(title); }
    void set_request(std::shared_ptr<CommunityListRequest> request) {
        request_ = std::move(request);
    }
    const std::shared_ptr<WFeedListView>& list() const { return list_; }

protected:
    void view_did_load() override;

private:
    std::string title_pre_;
    std::shared_ptr<CommunityListRequest> request_;
    std::shared_ptr<WFeedListView> list_;
};
