#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

class KXComPageNumberView;
namespace lx {
class ImageView;
}

// A row of equal page items (dots, titles or pictures), one of them current, with red notice
// marks on chosen items; a tap makes an item current and reports its index.
class KXComPageControlView : public lx::View {
public:
    enum ItemType : int { ItemTypeDots = 0, ItemTypeTitles = 1 };

    explicit KXComPageControlView(lx::Rect frame = {});
    static std::shared_ptr<KXComPageControlView>
    initWithFrame_totalPages_currentPage(lx::Rect frame, int total_pages, int current_page);
    static std::shared_ptr<KXComPageControlView> initWithFrame_itemTitles_currentPage(
        lx::Rect frame,
        const std::vector<std::string>& titles,
        int current_page);
    static std::shared_ptr<KXComPageControlView> initWithFrame_itemImages_currentPage(
        lx::Rect frame,
        const std::vector<lx::ImageRef>& images,
        int current_page);
    const char* class_name() const override { return "KXComPageControlView"; }

    int currentPage() const { return current_page_; }
    int lastPage() const { return last_page_; }
    int totalPages() const { return total_pages_; }
    int pageControlItemType() const { return item_type_; }
    const std::vector<std::shared_ptr<KXComPageNumberView>>& pageNumArray() const { return items_; }

    // Dots: n squares as high as the row, with equal gaps around them.
    void resetPagesWithTotalPages(int count);
    // Titles or pictures: the items share the row's width; a row that already had enough
    // items keeps their frames and drops the rest.
    void setItemTitles(const std::vector<std::string>& titles);
    // Only the current item shows its picture.
    void setItemImages(const std::vector<lx::ImageRef>& images);

    // Ignored unless the index names an item.
    void setCurrentPage(int index);
    lx::Color selectedColor() const { return selected_color_; }
    void setSelectedColor(lx::Color color);
    lx::Color unselectedColor() const { return unselected_color_; }
    void setUnselectedColor(lx::Color color);
    void setIndexesOfNotices(std::vector<int> indexes);
    void setDidSelectedAtIndexBlock(std::function<void(int)> block);
    void reloadPages();

private:
    // Lays n equal cells across the row (making or dropping item views), then fills each.
    void set_cells(std::size_t count,
                   const std::function<void(KXComPageNumberView&, std::size_t)>& fill);
    std::shared_ptr<KXComPageNumberView> add_item(lx::Rect frame);
    void drop_items_from(std::size_t count);

    int current_page_ = 0;
    int last_page_ = 0;
    int total_pages_ = 0;
    int item_type_ = ItemTypeDots;
    lx::Color selected_color_;
    lx::Color unselected_color_;
    std::vector<int> notices_;
    std::function<void(int)> did_select_;
    std::vector<std::shared_ptr<KXComPageNumberView>> items_;
    std::shared_ptr<lx::ImageView> background_;
};
