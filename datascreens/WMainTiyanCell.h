#pragma once

#include <string>

#include "platform/ui/TableViewCell.h"

// A plain row of the data screens, with no views or fields of its own beyond the table cell's;
// selection shows as on any cell. Nothing in the application creates it yet; kept for a row of
// trial content beside the hero rows. The gallery shows a few.
class WMainTiyanCell : public lx::TableViewCell {
public:
    explicit WMainTiyanCell(std::string reuse_identifier = {});

    const char* class_name() const override { return "WMainTiyanCell"; }
};
