#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/ui/ImageView.h"

class KXComEditTextView;
class KXComImageView;

// The grey, read-only panel of the post editor's forward mode: the root post of the forwarded
// chain as a small picture (its first image or its author's avatar) beside the author line over
// the content, both highlighted like the editor's text. Every filling replaces the three views.
class KXComEditForwardView : public lx::ImageView {
public:
    explicit KXComEditForwardView(lx::Rect frame = {});

    const char* class_name() const override { return "KXComEditForwardView"; }

    void reloadViewsWithForwardCreator_forwardContent_checkWords_urlString(
        const std::string& creator,
        const std::string& content,
        const std::vector<std::string>& checkWords,
        const std::optional<std::string>& urlString);
    // The panel for a single text: the picture beside the text alone, with no author line.
    // The editor always has an author to show, so nothing in the app calls this yet.
    void reloadViewsWithText_checkWords_urlString(const std::string& text,
                                                  const std::vector<std::string>& checkWords,
                                                  const std::optional<std::string>& urlString);

    const std::shared_ptr<KXComImageView>& forwardImageView() const { return forwardImageView_; }
    const std::shared_ptr<KXComEditTextView>& forwardCreatorEditTextView() const {
        return forwardCreatorEditTextView_;
    }
    const std::shared_ptr<KXComEditTextView>& forwardEditTextView() const {
        return forwardEditTextView_;
    }

    static constexpr double kPictureSide = 71;
    // The content view's height when the whole content fits in it.
    static constexpr double kContentHeight = 40;
    // The content view's height for a content: 40, or for a longer content the whole lines of
    // it that 40 holds.
    static double contentHeight(const std::string& content, const lx::Font& font, double viewWidth);

private:
    // Clears an earlier filling and places the picture when there is a URL; returns the
    // picture's width (0 without one).
    double startFilling(const std::optional<std::string>& urlString);
    std::shared_ptr<KXComEditTextView> makeTextView(lx::Rect frame,
                                                    const std::vector<std::string>& checkWords,
                                                    const lx::Font& font,
                                                    const std::string& text,
                                                    lx::Color colour);

    std::shared_ptr<KXComImageView> forwardImageView_;
    std::shared_ptr<KXComEditTextView> forwardCreatorEditTextView_;
    std::shared_ptr<KXComEditTextView> forwardEditTextView_;
};
