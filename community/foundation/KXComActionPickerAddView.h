#pragma once

#include "platform/ui/View.h"

// The "add" tile that ends the post editor's row of added pictures: a square with a plus and
// a border, dashed when `isDashWithBorder`.
class KXComActionPickerAddView : public lx::View {
public:
    explicit KXComActionPickerAddView(lx::Rect frame = {});
    const char* class_name() const override { return "KXComActionPickerAddView"; }

    bool isDashWithBorder() const { return dashed_; }
    void setIsDashWithBorder(bool dashed);

    void draw(lx::Painter& painter) override;

private:
    bool dashed_ = false;
};
