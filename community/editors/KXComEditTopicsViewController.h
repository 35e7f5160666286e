#pragma once

#include <functional>
#include <memory>

#include "community/foundation/KXComRequestTableViewController.h"

class CommunityTopic;

// "话题": every community topic, a page of 20 at a time. Each tap hands that row's topic to the
// opener's block; the chooser neither closes itself nor limits the picks.
class KXComEditTopicsViewController : public KXComRequestTableViewController {
public:
    using Completion = std::function<void(const std::shared_ptr<CommunityTopic>& topic)>;

    static std::shared_ptr<KXComEditTopicsViewController> initWithTopicSelectedComplectionBlock(
        Completion completion);

    const char* class_name() const override { return "KXComEditTopicsViewController"; }

    Completion complectionBlock;

    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    void did_select_row_at(lx::TableView& table, const lx::IndexPath& index_path) override;

    static constexpr int kPageSize = 20;

protected:
    void view_did_load() override;
    void view_will_appear(bool animated) override;

private:
    std::shared_ptr<CommunityTopic> topic_at(int row) const;
};
