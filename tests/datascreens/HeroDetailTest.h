/*
 * Provides a fixture and helpers for hero detail screen tests. Setup reloads the hero, item and
 * rune managers, then roots a navigation controller on an empty screen. `open` pushes a detail
 * screen for a hero record, either shipped data looked up by key or a JSON record written by the
 * test. The static helpers look only at a view's direct subviews: they find labels and image
 * buttons in insertion order, read button keys, and pick section titles by font and colour.
 * `write_page_png` renders a whole page for inspection and leaves it as it was.
 */
#pragma once

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "datascreens/WHeroDetailBuildPage.h"
#include "datascreens/WHeroDetailMainPage.h"
#include "datascreens/WHeroDetailSkillPage.h"
#include "datascreens/WHeroDetailViewController.h"
#include "gamedata/WHeroDataMng.h"
#include "gamedata/WImageMgr.h"
#include "gamedata/WItemDataMng.h"
#include "gamedata/WRuneDataMng.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/app/AppUiTest.h"
#include "toolkit/WBaseNavigationController.h"
#include "toolkit/WImageButton.h"

// A hero detail screen pushed on a navigation stack over a screen of its own, with the shipped
// data loaded afresh.
class HeroDetailTest : public AppUiTest {
protected:
    void SetUp() override {
        AppUiTest::SetUp();
        WHeroDataMng::shareInstance().initPara();
        WItemDataMng::shareInstance().initPara();
        WRuneDataMng::shareInstance().initPara();
        navigation_ = std::make_shared<WBaseNavigationController>(lx::ViewController::make());
        window().set_root_view_controller(navigation_);
        settle();
    }

    std::shared_ptr<WHeroDetailViewController> open(std::shared_ptr<const nlohmann::json> hero) {
        auto detail = lx::ViewController::make<WHeroDetailViewController>();
        // The record is handed over before the animated push; `settle` lets the push finish before
        // the screen is returned.
        detail->set_dic_hero(std::move(hero));
        navigation_->push(detail, true);
        settle();
        return detail;
    }

    std::shared_ptr<WHeroDetailViewController> open_shipped(const std::string& key) {
        auto hero = WHeroDataMng::shareInstance().get_hero(key);
        // A missing key is reported with its name but does not stop the test; the null record is
        // still passed to `open`.
        EXPECT_TRUE(hero) << key;
        return open(hero);
    }

    std::shared_ptr<WHeroDetailViewController> open_record(nlohmann::json record) {
        return open(std::make_shared<const nlohmann::json>(std::move(record)));
    }

    // The labels of a view, in the order they were added.
    static std::vector<std::shared_ptr<lx::Label>> labels(const lx::View& parent) {
        std::vector<std::shared_ptr<lx::Label>> found;
        // Only direct children are searched; labels nested deeper are not found.
        for (const auto& view : parent.subviews()) {
            if (auto label = std::dynamic_pointer_cast<lx::Label>(view))
                found.push_back(label);
        }
        return found;
    }

    static std::shared_ptr<lx::Label> label_with_text(const lx::View& parent,
                                                      const std::string& text) {
        // Returns the first label in insertion order whose text matches exactly, or nullptr.
        for (const auto& label : labels(parent)) {
            if (label->text() == text)
                return label;
        }
        return nullptr;
    }

    static std::vector<std::shared_ptr<WImageButton>> image_buttons(const lx::View& parent) {
        std::vector<std::shared_ptr<WImageButton>> found;
        for (const auto& view : parent.subviews()) {
            if (auto button = std::dynamic_pointer_cast<WImageButton>(view))
                found.push_back(button);
        }
        return found;
    }

    static std::vector<std::string> button_keys(
        const std::vector<std::shared_ptr<WImageButton>>& buttons) {
        std::vector<std::string> keys;
        for (const auto& button : buttons) {
            const std::string* key = button->o_data_as<std::string>();
            keys.push_back(key ? *key : "<none>");
        }
        return keys;
    }

    // The section titles of a page, top to bottom.
    static std::vector<std::string> section_titles(const lx::View& page) {
        std::vector<std::string> titles;
        for (const auto& label : labels(page)) {
            // A label counts as a section title only if it has both the bold system 16 font and
            // the page accent colour.
            if (label->font() == lx::Font::bold_system(16) &&
                label->text_color() == WHeroDetailPage::kAccent)
                titles.push_back(label->text());
        }
        return titles;
    }

    // Writes the whole page (its full content height, on white) as a PNG in the build folder,
    // for people to look at.
    static void write_page_png(WHeroDetailPage& page, const std::string& name) {
        const lx::Rect frame = page.frame();
        const lx::Color background = page.background_color();
        const bool hidden = page.is_hidden();
        page.set_hidden(false);
        // Stretches the page to its full content height and unhides it, so the whole page is drawn
        // rather than just the visible frame.
        page.set_frame(lx::Rect(frame.x(), frame.y(), frame.width(), page.content_size().height));
        page.set_background_color(lx::Color::white());
        // Beside the test program, in the build folder.
        const auto folder =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(lx::ViewRenderer::write_png(page, (folder / name).string()));
        // Restores frame, background and visibility, so later checks see the page unchanged.
        page.set_frame(frame);
        page.set_background_color(background);
        page.set_hidden(hidden);
    }

    std::shared_ptr<WBaseNavigationController> navigation_;
};
