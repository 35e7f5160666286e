#pragma once

#include <functional>
#include <memory>

#include "community/foundation/KXComRequestTableViewController.h"
#include "platform/location/LocationManagerDelegate.h"

class CommunityLocation;
namespace lx {
class LocationManager;
}

// "我的位置": locates the device once, lists the named places near it under a first row
// "不显示位置", and hands the choice (nothing for that first row) to the opener's block before
// popping itself. Locating stops with the first fix, a failure, or when the screen goes.
class KXComLocationListController : public KXComRequestTableViewController,
                                    public lx::LocationManagerDelegate {
public:
    using Completion = std::function<void(const std::shared_ptr<CommunityLocation>& location)>;

    static std::shared_ptr<KXComLocationListController> initWithLocationSelectedComplectionBlock(
        Completion completion);

    const char* class_name() const override { return "KXComLocationListController"; }

    Completion complectionBlock;
    const std::shared_ptr<lx::LocationManager>& locationManager() const { return locationManager_; }

    void location_manager_did_update_locations(lx::LocationManager& manager,
                                               const std::vector<lx::Location>& locations) override;
    void location_manager_did_fail_with_error(lx::LocationManager& manager,
                                              const lx::Error& error) override;

    int number_of_rows_in_section(lx::TableView& table, int section) override;
    std::shared_ptr<lx::TableViewCell> cell_for_row_at(lx::TableView& table,
                                                       const lx::IndexPath& index_path) override;
    void did_select_row_at(lx::TableView& table, const lx::IndexPath& index_path) override;

    static constexpr double kRowHeight = 60;

protected:
    void view_did_load() override;
    void view_will_disappear(bool animated) override;

private:
    std::shared_ptr<CommunityLocation> place_at(int row) const;

    std::shared_ptr<lx::LocationManager> locationManager_;
};
