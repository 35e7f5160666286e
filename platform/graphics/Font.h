#pragma once

#include <string>
#include <string_view>

namespace lx {

// A font of the pinned system family (or a named family when it is installed)
// at a size in points. Cheap to copy; metrics come from the text layout engine.
class Font {
public:
    Font() = default;

    static Font system(double size);
    static Font bold_system(double size);
    // A named font that is not installed falls back to the system font of the same size.
    static Font named(std::string_view name, double size);

    const std::string& family() const { return family_; }
    double size() const { return size_; }
    bool bold() const { return bold_; }
    Font with_size(double size) const;

    // Ascent plus descent of one line, in points.
    double line_height() const;

    friend bool operator==(const Font&, const Font&) = default;

private:
    Font(std::string family, double size, bool bold);

    std::string family_;
    double size_ = 17;
    bool bold_ = false;
};

}  // namespace lx
