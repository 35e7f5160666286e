/*
 * Brackets a list rebuild: each begin needs a matching end, since end is what dismisses the HUD
 * that begin shows, and reloads with the new lists.
 */
#include "datascreens/WDataTabLoading.h"

#include "platform/widgets/ProgressHUD.h"
#include "toolkit/WHFTableView.h"

namespace WDataTabLoading {

void begin(WHFTableView& table) {
    table.o_hasMore = false;
    table.o_isLoading = false;
    table.o_isRefreshing = true;
    table.reload_data();
    lx::ProgressHUD::show("加载中", lx::ProgressHUDMask::Black);
}

void end(WHFTableView& table) {
    lx::ProgressHUD::dismiss();
    table.reload_data();
}

}  // namespace WDataTabLoading
