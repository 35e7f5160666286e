#pragma once

#include <memory>

#include "platform/ui/TableViewCell.h"

class CommunityTopic;
namespace lx {
class Label;
}

// A row of the topic chooser: the topic's name as "#name#" in blue over its description.
class KXComEditTopicsTableViewCell : public lx::TableViewCell {
public:
    static constexpr const char* reuseIdentifier = "EditTopicsCell";

    explicit KXComEditTopicsTableViewCell(double width);
    const char* class_name() const override { return "KXComEditTopicsTableViewCell"; }

    // No topic empties both labels.
    void setWithTopic(const std::shared_ptr<CommunityTopic>& topic);

    const std::shared_ptr<CommunityTopic>& topic() const { return topic_; }
    const std::shared_ptr<lx::Label>& labelName() const { return labelName_; }
    const std::shared_ptr<lx::Label>& labelDesc() const { return labelDesc_; }

    void draw(lx::Painter& painter) override;

private:
    std::shared_ptr<CommunityTopic> topic_;
    std::shared_ptr<lx::Label> labelName_;
    std::shared_ptr<lx::Label> labelDesc_;
};
