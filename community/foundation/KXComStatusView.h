#pragma once

#include "community/foundation/KXComStatusStrip.h"

// The pull-up footer of the community lists, showing one of the five load states. As a head
// (`setIsPull(true)`) it shows the pull-down texts. It starts as a foot in state 0.
class KXComStatusView : public KXComStatusStrip {
public:
    explicit KXComStatusView(lx::Rect frame = {});
    const char* class_name() const override { return "KXComStatusView"; }

    void setLoadStatus_IsPull(int status, bool is_pull) override;
};
