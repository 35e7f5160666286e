#pragma once

#include "platform/ui/View.h"

// The check mark on a selected photo: a blue disc with a white rim and a white tick.
class KXAssetsCollectionCheckMarkView : public lx::View {
public:
    explicit KXAssetsCollectionCheckMarkView(lx::Rect frame = {});
    const char* class_name() const override { return "KXAssetsCollectionCheckMarkView"; }

    lx::Size size_that_fits(lx::Size) const override { return {24, 24}; }
    void draw(lx::Painter& painter) override;
};
