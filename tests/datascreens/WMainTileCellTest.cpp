#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datascreens/WMainItemCell.h"
#include "gamedata/WImageMgr.h"
#include "gamedata/WItemDataMng.h"
#include "platform/graphics/ImageSurface.h"
#include "platform/graphics/ScaledImageCache.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/datascreens/DataScreenTest.h"

namespace {

// The tiles' game images, through the item row: what every tile row shares.
class WMainTileCellTest : public DataScreenTest {
protected:
    void SetUp() override {
        DataScreenTest::SetUp();
        if (bundle_missing())
            GTEST_SKIP() << "the built bundle is missing";
        for (const auto& item : *WItemDataMng::shareInstance().array_item()) {
            if (items_.size() < 3)
                items_.push_back(item);
        }
        ASSERT_EQ(items_.size(), 3u);
        cell_ = lx::View::make<WMainItemCell>("ItemCell");
        cell_->set_frame(lx::Rect(0, 0, 375, WMainItemCell::row_height(375)));
        cell_->init_cell(375);
        window().add_subview(cell_);
    }

    void draw(const WItemDataMng::Record& item) {
        cell_->setArray_items({item});
        cell_->draw_cell();
    }
    lx::ImageRef icon() const {
        return std::static_pointer_cast<lx::ImageView>(
                   cell_->view_with_tag(WMainItemCell::kIconTag))
            ->image();
    }
    static std::string file_of(const WItemDataMng::Record& item) {
        return WImageMgr::item_image_name(item->value("key", ""));
    }
    void wait_for_icons() {
        run_until([] { return WImageMgr::pending_icon_work() == 0; });
    }

    std::vector<WItemDataMng::Record> items_;
    std::shared_ptr<WMainItemCell> cell_;
};

// Drawing a row decodes nothing: the icon comes from the icon worker, and the frame that shows
// it copies a copy scaled there.
TEST_F(WMainTileCellTest, AnIconNotDecodedYetLandsFromTheWorkerScaled) {
    ASSERT_EQ(WImageMgr::cached_asset_image(file_of(items_[0])), nullptr);
    draw(items_[0]);
    EXPECT_EQ(icon(), nullptr);
    EXPECT_GT(WImageMgr::pending_icon_work(), 0u);

    wait_for_icons();
    ASSERT_NE(icon(), nullptr);
    EXPECT_EQ(icon(), WImageMgr::cached_asset_image(file_of(items_[0])));
    auto& scaled = lx::ScaledImageCache::shared();
    const std::size_t misses = scaled.misses();
    lx::ImageSurface surface(window().bounds().size, lx::Device::current().scale());
    lx::ViewRenderer::render_into(window(), surface);
    EXPECT_EQ(scaled.misses(), misses);

    // Kept now: drawn again, it shows at once.
    draw(items_[1]);
    draw(items_[0]);
    EXPECT_EQ(icon(), WImageMgr::cached_asset_image(file_of(items_[0])));
    wait_for_icons();
    EXPECT_EQ(icon(), WImageMgr::cached_asset_image(file_of(items_[0])));
}

// A row reused for another record before the first one's icon lands shows only the newer
// record's icon, whether that one was kept (shown at once) or landed too.
TEST_F(WMainTileCellTest, ARowDrawnAgainNeverGetsTheOldRecordsIcon) {
    for (bool newer_kept : {false, true}) {
        SCOPED_TRACE(newer_kept ? "newer icon kept" : "newer icon decoded");
        const auto& older = items_[newer_kept ? 1 : 0];
        const auto& newer = items_[2];
        if (newer_kept) {
            ASSERT_NE(WImageMgr::asset_image(file_of(newer)), nullptr);
        }
        ASSERT_EQ(WImageMgr::cached_asset_image(file_of(older)), nullptr);
        draw(older);
        draw(newer);
        wait_for_icons();
        ASSERT_NE(icon(), nullptr);
        EXPECT_EQ(icon(), WImageMgr::cached_asset_image(file_of(newer)));
        EXPECT_NE(icon(), WImageMgr::cached_asset_image(file_of(older)));
    }
}

// A row let go of its pictures (its page hidden) is not given one that lands afterwards.
TEST_F(WMainTileCellTest, AnIconLandingAfterTheRowLetItsPicturesGoIsDropped) {
    draw(items_[0]);
    WMainTileCell::release_pictures_under(*cell_);
    wait_for_icons();
    EXPECT_EQ(icon(), nullptr);
}

}  // namespace
