#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/graphics/Image.h"
#include "platform/ui/TableViewCell.h"

namespace lx {
class Control;
class ImageView;
}  // namespace lx

// A table row of tiles side by side, one record to a tile: what the hero, item and rune rows
// have in common. Tiles share the row width with 10 points between them and 5 at each edge. A
// button over each tile (tag kButtonTag + index) reports its taps to actionClick. The row
// itself never shows as selected.
class WMainTileCell : public lx::TableViewCell {
public:
    int cnt_per_row() const { return cnt_per_row_; }

    // Shows the row's records in its tiles.
    virtual void draw_cell() = 0;
    // Hides or shows the views of tile `index`.
    virtual void hide_by_idx_hiden(int index, bool hidden) = 0;
    // The button of a tile was tapped.
    virtual void actionClick(lx::Control& button) = 0;

    static constexpr int kButtonTag = 100;

    // A page hidden behind another keeps its rows but need not keep their pictures decoded:
    // the rows under `page` let theirs go, and draw again (finding them in the image cache, or
    // decoding them) when the page shows.
    static void release_pictures_under(lx::View& page);
    static void draw_rows_under(lx::View& page);

    // The width of each of `count` tiles across `row_width`.
    static double tile_width(double row_width, int count);
    // The round icon atop tile `index`, in row coordinates, when tiles are `width` wide.
    static lx::Rect round_icon_frame(int index, double width) {
        return lx::Rect(tile_x(index, width), 10, width, width);
    }

protected:
    WMainTileCell(std::string reuse_identifier, int tiles_per_row);

    // The left edge of tile `index` when tiles are `width` wide.
    static double tile_x(int index, double width) { return 5 + index * (width + 10); }

    // The round picture of tile `index` (round_icon_frame), added to the content view.
    void add_round_icon(int index, double width, int tag);
    // The button of tile `index`. Add it last, so it lies over the tile and takes its taps.
    void add_tile_button(int index, const lx::Rect& frame);
    // Shows the game image `file_name` (WImageMgr::asset_image) in the picture view tagged
    // `tag`: at once when it is decoded already; otherwise the view shows nothing until the
    // icon worker has decoded it and scaled the copy the view draws, so that neither happens
    // in a frame. A row drawn again for another record before that never gets this one's.
    void show_game_image(int tag, const std::string& file_name);
    // Hides or shows the views of tile `index` whose tags are these bases plus the index.
    void set_tile_views_hidden(int index, std::initializer_list<int> base_tags, bool hidden);
    // The index of the tile whose button this is, when it is one of the first `count`.
    static std::optional<size_t> tapped_index(const lx::Control& button, size_t count);

    // Keeps at most one row of records.
    template <typename List>
    void keep_one_row(List& records) const {
        if (records.size() > static_cast<size_t>(cnt_per_row_))
            records.resize(static_cast<size_t>(cnt_per_row_));
    }
    // Draws the tile of each record present and hides the other tiles.
    template <typename List, typename DrawTile>
    void draw_tiles(const List& records, DrawTile draw_tile) {
        for (int i = 0; i < cnt_per_row_; ++i) {
            const bool shown = i < static_cast<int>(records.size()) && records[i];
            hide_by_idx_hiden(i, !shown);
            if (shown)
                draw_tile(i, *records[i]);
        }
    }

private:
    void release_pictures();
    bool wants(int tag, const std::string& file_name) const;
    // The image landed from the icon worker, for the view if it still wants it.
    void image_landed(int tag, const std::string& file_name, const lx::ImageRef& image);
    void set_landed_image(int tag, const std::string& file_name, const lx::ImageRef& image);

    int cnt_per_row_;
    // The game image each picture view was last asked to show, by tag, while it is not
    // showing it yet.
    std::unordered_map<int, std::string> awaited_images_;
};
