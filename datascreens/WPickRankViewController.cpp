/*
 * Fills the list picker with the rank tiers, lowest first, and reports the tapped tier's text to
 * the delegate if it still exists.
 */
#include "datascreens/WPickRankViewController.h"

WPickRankViewController::WPickRankViewController()
    : WPickListViewController(
          kTitle,
          {"倔强青铜", "持续白银", "荣耀黄金", "尊贵铂金", "永恒钻石III", "永恒钻石II", "永恒钻石I",
           "荣耀王者1~5星", "荣耀王者5~10星", "荣耀大神"}) {}

// The base class has already checked that the row is within array().
void WPickRankViewController::did_pick_row(size_t row) {
    if (auto delegate = delegate_.lock())
        delegate->didPickRank_rank(*this, array()[row]);
}
