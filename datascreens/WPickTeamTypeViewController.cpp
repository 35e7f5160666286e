/*
 * Shows the three lineup types in a shared list picker, and hands the tapped row's index to the
 * delegate as the type number.
 */
#include "datascreens/WPickTeamTypeViewController.h"

WPickTeamTypeViewController::WPickTeamTypeViewController()
    : WPickListViewController(kTitle, type_texts()) {}

void WPickTeamTypeViewController::did_pick_row(size_t row) {
    if (auto delegate = delegate_.lock())
        delegate->didPickTeamType_type(*this, static_cast<int>(row));
}

const std::vector<std::string>& WPickTeamTypeViewController::type_texts() {
    // Built once and never freed, so the list outlives static destruction.
    static const auto* texts = new std::vector<std::string>{"5v5阵容", "单条之王", "3v3阵容"};
    return *texts;
}
