#pragma once

#include <any>

#include "platform/ui/View.h"

// One item of a KXComGridTableViewCell row. Subclasses draw the item in setWithData.
class KXComGridTableViewCellOne : public lx::View {
public:
    explicit KXComGridTableViewCellOne(lx::Rect frame = {}) : lx::View(frame) {}
    const char* class_name() const override { return "KXComGridTableViewCellOne"; }

    const std::any& data() const { return data_; }
    virtual void setWithData(std::any data) { data_ = std::move(data); }

private:
    std::any data_;
};
