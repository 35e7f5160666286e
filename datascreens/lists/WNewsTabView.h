#pragma once

#include "datascreens/lists/WGLTabView.h"

// The news page of the guides tab: the game-news site's news, guides and beginner articles,
// with news rows.
class WNewsTabView : public WGLTabView {
public:
    const char* class_name() const override { return "WNewsTabView"; }

    int get_spider_type() const override;

protected:
    std::vector<std::string> entry_names() const override;
    std::vector<std::string> entry_labels() const override { return entry_names(); }
    int cell_type() const override { return 2; }
};
