#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lx {

class ViewController;

// Pages that layers above the platform add to the widget gallery (`lingxi --demo`) before it
// starts; the gallery lists them behind its "更多" button. Main thread only.
class DemoGalleryPages {
public:
    struct Page {
        std::string title;
        std::function<std::shared_ptr<ViewController>()> make;
    };

    static void add(Page page);
    static const std::vector<Page>& all();
};

}  // namespace lx
