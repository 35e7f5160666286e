#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datascreens/WMainDataViewController.h"
#include "platform/ui/TableView.h"
#include "platform/widgets/ProgressHUD.h"
#include "tests/datascreens/DataScreenTest.h"
#include "toolkit/WBaseNavigationController.h"
#include "toolkit/WHFTableView.h"

// The data home as the root of a navigation stack in the window, its first page loaded.
class DataHomeTest : public DataScreenTest {
protected:
    void SetUp() override {
        DataScreenTest::SetUp();
        if (IsSkipped())
            return;
        home_ = std::make_shared<WMainDataViewController>();
        navigation_ = std::make_shared<WBaseNavigationController>(home_);
        window().set_root_view_controller(navigation_);
        settle();
        wait_for_refresh();
    }

    void TearDown() override {
        if (!IsSkipped())
            wait_for_refresh();
        navigation_.reset();
        home_.reset();
        DataScreenTest::TearDown();
    }

    // Runs the main loop until the page's rebuild is handed back and the HUD has faded.
    void wait_for_refresh() {
        run_until([] { return !lx::ProgressHUD::is_visible(); });
        settle();
    }

    // The section header texts of a table, in order.
    static std::vector<std::string> headers(lx::TableView& table) {
        std::vector<std::string> out;
        auto source = table.data_source();
        for (int s = 0; s < table.number_of_sections(); ++s)
            out.push_back(source->title_for_header_in_section(table, s).value_or("?"));
        return out;
    }

    // Taps foot-menu tile i of a page.
    void tap_tile(lx::View& foot, int index) {
        ASSERT_TRUE(driver().tap(foot.view_with_tag(300 + index)));
    }

    std::shared_ptr<WMainDataViewController> home_;
    std::shared_ptr<WBaseNavigationController> navigation_;
};
