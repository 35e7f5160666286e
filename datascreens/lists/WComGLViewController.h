#pragma once

#include <memory>
#include <optional>
#include <string>

#include "toolkit/WBaseViewController.h"

class WGLListView;

// One hero's guides: a guide list of kind 7 (the hero's channel id as key word) between the
// navigation bar, titled "<title> 攻略" or "攻略列表", and the bottom bar.
class WComGLViewController : public WBaseViewController {
public:
    const char* class_name() const override { return "WComGLViewController"; }

    // Called by the opener before the push.
    void setup_type(std::optional<std::string> key_word, int type);

    const std::optional<std::string>& key_word() const { return key_word_; }
    int type() const { return type_; }
    const std::shared_ptr<WGLListView>& list_view() const { return list_view_; }

    static constexpr int kHeroGuidesKind = 7;

protected:
    void view_did_load() override;

private:
    std::optional<std::string> key_word_;
    int type_ = kHeroGuidesKind;
    std::shared_ptr<WGLListView> list_view_;
};
