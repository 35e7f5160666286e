/*
 * Names the news page's three entries and maps the chosen one to list kinds 10 to 12.
 */
#include "datascreens/lists/WNewsTabView.h"

std::vector<std::string> WNewsTabView::entry_names() const {
    return {"资讯", "攻略", "新手"};
}

int WNewsTabView::get_spider_type() const {
    return cur_btn_idx_ >= 0 && cur_btn_idx_ <= 2 ? cur_btn_idx_ + 10 : 10;
}
