#pragma once

#include <string>

#include "platform/ui/View.h"

namespace lx {

// A view a collection view hands out again: cells and section headers and footers. The
// collection view sets the reuse identifier when it makes the view from a registered factory.
class CollectionReusableView : public View {
public:
    explicit CollectionReusableView(Rect frame = {}) : View(frame) {}

    const char* class_name() const override { return "CollectionReusableView"; }

    const std::string& reuse_identifier() const { return reuse_identifier_; }
    void set_reuse_identifier(std::string identifier) { reuse_identifier_ = std::move(identifier); }

    // Called before the view is handed out again.
    virtual void prepare_for_reuse() {}

private:
    std::string reuse_identifier_;
};

}  // namespace lx
