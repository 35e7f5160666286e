#pragma once

#include <any>

#include "platform/ui/Button.h"

// A button that carries what it stands for (a hero, item or rune record, a key, a slot
// index...), for its click handler to read. The value lives as long as the button.
class WImageButton : public lx::Button {
public:
    explicit WImageButton(lx::Rect frame = {}) : lx::Button(frame) {}

    const char* class_name() const override { return "WImageButton"; }

    const std::any& o_data() const { return o_data_; }
    void set_o_data(std::any data) { o_data_ = std::move(data); }

    // The value when it is a T, else nothing.
    template <class T>
    const T* o_data_as() const {
        return std::any_cast<T>(&o_data_);
    }

private:
    std::any o_data_;
};
