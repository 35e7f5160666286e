#pragma once

#include "platform/ui/View.h"

// The delete badge in a tile's top right corner: a grey square with a white cross (style 1) or
// a red disc with a white rim and a white minus (any other style).
class KXComActionDeleteView : public lx::View {
public:
    explicit KXComActionDeleteView(lx::Rect frame = {});
    const char* class_name() const override { return "KXComActionDeleteView"; }

    long deleteViewType() const { return deleteViewType_; }
    void setDeleteViewType(long type);

    lx::Size size_that_fits(lx::Size) const override { return {24, 24}; }
    void draw(lx::Painter& painter) override;

private:
    void doDrawRectangle(lx::Painter& painter, const lx::Rect& rect);
    void doDrawCircle(lx::Painter& painter, const lx::Rect& rect);

    long deleteViewType_ = 0;
};
