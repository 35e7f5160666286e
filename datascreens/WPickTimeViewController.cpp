/*
 * Offers four fixed online-time rows and sends the tapped row's text to the delegate, if it still
 * lives.
 */
#include "datascreens/WPickTimeViewController.h"

WPickTimeViewController::WPickTimeViewController()
    : WPickListViewController(kTitle, {"每天晚上", "周末晚上", "全天", "周末全天"}) {}

void WPickTimeViewController::did_pick_row(size_t row) {
    if (auto delegate = delegate_.lock())
        delegate->didPickTime_time(*this, array()[row]);
}
