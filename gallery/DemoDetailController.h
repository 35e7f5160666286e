#pragma once

#include <string>

#include "platform/graphics/Color.h"
#include "platform/ui/ViewController.h"

namespace lx {

// The page the gallery pushes for a row: the row's name large, in its colour, over a line of
// text.
class DemoDetailController : public ViewController {
public:
    DemoDetailController(std::string name, std::string role, Color color);

protected:
    void view_did_load() override;

private:
    std::string name_;
    std::string role_;
    Color color_;
};

}  // namespace lx
