#pragma once

class WHFTableView;

// The steps the data home's pages take around a rebuild of their lists.
namespace WDataTabLoading {

// Marks the table refreshing and reloads it (its data source already answers the empty
// lists), then shows the blocking "加载中" HUD.
void begin(WHFTableView& table);
// Dismisses the HUD and reloads the table with the lists just taken.
void end(WHFTableView& table);

}  // namespace WDataTabLoading
