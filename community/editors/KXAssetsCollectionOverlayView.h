#pragma once

#include <memory>

#include "platform/ui/View.h"

class KXAssetsCollectionCheckMarkView;

// The veil over a selected photo: white at 40 % with the check mark 4 points in from the bottom
// right corner.
class KXAssetsCollectionOverlayView : public lx::View {
public:
    explicit KXAssetsCollectionOverlayView(lx::Rect frame);
    const char* class_name() const override { return "KXAssetsCollectionOverlayView"; }

    const std::shared_ptr<KXAssetsCollectionCheckMarkView>& checkmarkView() const {
        return checkmarkView_;
    }

private:
    std::shared_ptr<KXAssetsCollectionCheckMarkView> checkmarkView_;
};
