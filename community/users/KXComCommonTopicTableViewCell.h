#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

class CommunityRemoteImageView;
class CommunityTopic;
namespace lx {
class Button;
class Label;
}  // namespace lx

// One topic row: icon, "#name#", description and a follow button. Main thread only.
class KXComCommonTopicTableViewCell : public lx::TableViewCell {
public:
    static constexpr const char* reuseIdentifier = "TopicCellID";

    KXComCommonTopicTableViewCell(lx::Size cell_size);
    const char* class_name() const override { return "KXComCommonTopicTableViewCell"; }

    // Fills the row with the topic ("#name#", its description, its icon) through the plain
    // fill below, then sets the follow button from `is_focused`.
    void reloadWithTopic(const CommunityTopic& topic);
    // Puts the name and the detail into the labels as they are and loads the icon.
    void reloadWithIconUrl_topicName_topicDetail(const std::string& iconUrl,
                                                 const std::string& topicName,
                                                 const std::string& topicDetail);

    // Runs when the follow button is tapped.
    std::function<void(KXComCommonTopicTableViewCell& cell)> clickOnButton;
    // The follow button's action: runs `clickOnButton` with this cell.
    void didClickAtButton();
    int index = 0;

    const std::shared_ptr<CommunityRemoteImageView>& topicIcon() const { return icon_; }
    const std::shared_ptr<lx::Label>& topicNameLabel() const { return name_label_; }
    const std::shared_ptr<lx::Label>& topicDetailLabel() const { return detail_label_; }
    const std::shared_ptr<lx::Button>& button() const { return button_; }

    void draw(lx::Painter& painter) override;

private:
    std::shared_ptr<CommunityRemoteImageView> icon_;
    std::shared_ptr<lx::Label> name_label_;
    std::shared_ptr<lx::Label> detail_label_;
    std::shared_ptr<lx::Button> button_;
};
