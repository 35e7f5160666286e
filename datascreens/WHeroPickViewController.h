#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datascreens/WHeroPickDelegate.h"
#include "datascreens/WMainHeroCellDelegate.h"
#include "datascreens/WTilePickViewController.h"
#include "gamedata/WHeroDataMng.h"

// Chooses a hero for a structured post: every hero as rows of icons in sections (favourites,
// then the six roles, each left out when empty), built once when the view loads. The first tap
// on a hero reports it to the delegate; "提交" reports the pick as it stands.
class WHeroPickViewController : public WTilePickViewController, public WMainHeroCellDelegate {
public:
    struct Section {
        std::string word;
        WHeroDataMng::ListedList heroes;
    };

    WHeroPickViewController();

    const char* class_name() const override { return "WHeroPickViewController"; }

    // The section words, in order.
    static const std::vector<std::string>& section_words();

    void set_delegate(std::weak_ptr<WHeroPickDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // The picked copies, in pick order: the very copies that were tapped.
    const WHeroDataMng::RecordList& array_pick() const { return array_pick_; }
    // The shown sections, in order.
    const std::vector<Section>& array_sections() const { return array_sections_; }

    // Builds the sections of the filter word ("全部": every hero), each section's heroes those
    // with both words.
    void setup_data_with_filter(const std::string& filter);

    // lx::TableViewDataSource
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    std::optional<std::string> title_for_header_in_section(lx::TableView& table,
                                                           int section) override;

    // WMainHeroCellDelegate
    void click_hero_hero_cell(const std::shared_ptr<const nlohmann::json>& hero,
                              WMainHeroCell& cell) override;

    static constexpr const char* kTitle = "选择英雄";

protected:
    void view_did_load() override;

    std::string default_title() const override { return kTitle; }
    int section_count() const override { return static_cast<int>(array_sections_.size()); }
    size_t record_count(int section) const override;
    std::string section_word(int section) const override;
    double row_text_height() const override { return 70; }
    void send_pick() override;

private:
    std::weak_ptr<WHeroPickDelegate> delegate_;
    WHeroDataMng::RecordList array_pick_;
    std::vector<Section> array_sections_;
};
