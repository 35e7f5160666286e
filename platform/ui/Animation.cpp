/*
 * Animates view properties in two phases. While an animate block is open, will_change records each
 * property's currently shown value into the innermost of a stack of open blocks. After the block's
 * changes have run, commit reads the new model values, takes the properties over from older
 * running animations and shows the start value. Each committed animation then sits in a shared
 * list that tick walks on every frame, easing and interpolating into the view's presentation until
 * the end time, when it clears the presentation and calls the completion. The block stack, the
 * running list and the suppression depth are function-local statics shared by every call.
 */
#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/Ticker.h"
#include "platform/ui/View.h"

namespace lx {

namespace {

using Value = std::variant<Rect, double, Color>;

// One animated property of one view: the value shown when the block first touched it and, once
// committed, its model value; the weak pointer lets the view go away mid-animation.
struct Track {
    std::weak_ptr<View> view;
    Animation::Property property;
    Value from;
    Value to;
};

struct Block {
    std::vector<Track> tracks;
};

// A committed animation; start is a Clock time in seconds, and its tracks only ever hold
// properties whose start and end differ.
struct Running {
    double start = 0;
    double duration = 0;
    AnimationOptions options;
    std::vector<Track> tracks;
    std::function<void(bool)> completion;
};

// Main thread only, like every view.
std::vector<Block>& open_blocks() {
    // A stack, so an animate call made inside another's changes records into its own block, which
    // its commit pops before the outer block ends.
    static std::vector<Block> blocks;
    return blocks;
}

std::vector<std::shared_ptr<Running>>& running() {
    static std::vector<std::shared_ptr<Running>> list;
    return list;
}

// A depth rather than a flag, so nested perform_without_animation calls keep recording off until
// the outermost one returns.
int& suppressed() {
    static int depth = 0;
    return depth;
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// Both values must hold the same alternative, which holds for tracks because from and to are read
// for the same property; e.g. alpha from 0 to 1 at t = 0.25 gives 0.25, and colours blend channel
// by channel, alpha included.
Value interpolate(const Value& from, const Value& to, double t) {
    if (auto* a = std::get_if<Rect>(&from)) {
        const Rect& b = std::get<Rect>(to);
        return Rect(lerp(a->x(), b.x(), t), lerp(a->y(), b.y(), t), lerp(a->width(), b.width(), t),
                    lerp(a->height(), b.height(), t));
    }
    if (auto* a = std::get_if<double>(&from))
        return lerp(*a, std::get<double>(to), t);
    const Color& a = std::get<Color>(from);
    const Color& b = std::get<Color>(to);
    return Color{lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

// Cubic curves on t in [0, 1], each mapping 0 to 0 and 1 to 1; EaseOut at 0.5 gives 1 - 0.125 =
// 0.875.
double ease(AnimationCurve curve, double t) {
    switch (curve) {
        case AnimationCurve::Linear:
            return t;
        case AnimationCurve::EaseIn:
            return t * t * t;
        case AnimationCurve::EaseOut:
            return 1 - std::pow(1 - t, 3);
        case AnimationCurve::EaseInOut:
            break;
    }
    // EaseInOut: 0.25 gives 4 × 0.015625 = 0.0625 and 0.75 gives 1 - 0.5³ / 2 = 0.9375.
    return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

bool same_target(const Track& a, const Track& b) {
    // Neither weak pointer ordering before the other means both share one owner, so a view still
    // matches itself after it has been destroyed.
    return a.property == b.property && !a.view.owner_before(b.view) && !b.view.owner_before(a.view);
}

// Posting to the main run loop defers the completion until the current commit or tick has
// returned, so it never runs inside the caller's changes.
void finish_later(std::function<void(bool)> completion, bool finished) {
    if (completion)
        RunLoop::main().post(
            [completion = std::move(completion), finished] { completion(finished); });
}

}  // namespace

void Animation::animate(double duration,
                        const std::function<void()>& changes,
                        std::function<void(bool)> completion,
                        AnimationOptions options) {
    // The block must be pushed before changes run so will_change has somewhere to record; an empty
    // changes function commits an empty block.
    open_blocks().push_back({});
    if (changes)
        changes();
    commit(duration, options, std::move(completion));
}

void Animation::perform_without_animation(const std::function<void()>& changes) {
    ++suppressed();
    changes();
    --suppressed();
}

size_t Animation::running_count() {
    return running().size();
}

void Animation::will_change(View& view, Property property) {
    if (open_blocks().empty() || suppressed() > 0)
        return;
    std::weak_ptr<View> weak = view.weak_from_this();
    if (weak.expired())
        return;  // not a shared view: nothing can hold on to it across frames
    // Reading the presented rather than the model value lets a new animation start from where a
    // running one had got to.
    Track track{weak, property, presented_value(view, property), {}};
    auto& tracks = open_blocks().back().tracks;
    for (const Track& existing : tracks)
        if (same_target(existing, track))
            return;  // the first value replaced in the block is where the animation starts
    tracks.push_back(std::move(track));
}

void Animation::commit(double duration,
                       AnimationOptions options,
                       std::function<void(bool)> completion) {
    // The back block is this call's own, since any nested animate inside its changes has already
    // popped its block.
    Block block = std::move(open_blocks().back());
    open_blocks().pop_back();

    auto animation = std::make_shared<Running>();
    animation->start = Clock::now_seconds();
    // A negative duration counts as zero, which tick finishes on its first frame.
    animation->duration = std::max(duration, 0.0);
    animation->options = options;
    animation->completion = std::move(completion);

    for (Track& track : block.tracks) {
        auto view = track.view.lock();
        if (!view)
            continue;
        // The setter has already stored the new value, so the model value is where the track ends.
        track.to = model_value(*view, track.property);
        if (track.to == track.from)
            continue;
        // A newer animation of the same property takes over; one left with nothing to move
        // ends unfinished.
        auto& list = running();
        for (auto it = list.begin(); it != list.end();) {
            auto& other = (*it)->tracks;
            std::erase_if(other, [&](const Track& t) { return same_target(t, track); });
            if (other.empty()) {
                finish_later(std::move((*it)->completion), false);
                it = list.erase(it);
            } else {
                ++it;
            }
        }
        // The model already holds the final value; showing the start value keeps drawing there
        // until the first tick.
        set_presented(*view, track.property, track.from);
        animation->tracks.push_back(std::move(track));
    }

    if (animation->tracks.empty()) {
        // Nothing changed, yet the completion is still posted, reporting finished.
        finish_later(std::move(animation->completion), true);
        return;
    }
    running().push_back(animation);
    // One ticker, made on the first commit and started again on each; tick's answer says whether
    // any animation is still left.
    static Ticker* ticker = new Ticker([](double now) { return tick(now); });
    ticker->start();
}

bool Animation::tick(double now) {
    // Iterates a copy because finishing removes entries from the shared list, and the copied
    // shared pointers keep each animation alive through its own completion.
    auto list = running();
    for (const auto& animation : list) {
        // Example: start 10, delay 0.5, duration 2, now 11.5 gives elapsed 1 and t 0.5; during the
        // delay elapsed is negative and t clamps to 0, so the start value stays shown. With zero
        // duration t is 1 on the first tick, whatever the delay.
        double elapsed = now - animation->start - animation->options.delay;
        double t =
            animation->duration > 0 ? std::clamp(elapsed / animation->duration, 0.0, 1.0) : 1.0;
        // An animation whose views are all gone has nothing left to move.
        const bool orphaned = std::all_of(animation->tracks.begin(), animation->tracks.end(),
                                          [](const Track& track) { return track.view.expired(); });
        const bool done = t >= 1.0 || orphaned;
        const double eased = ease(animation->options.curve, t);
        for (const Track& track : animation->tracks) {
            auto view = track.view.lock();
            if (!view)
                continue;
            if (done)
                set_presented(*view, track.property, std::nullopt);
            else
                set_presented(*view, track.property, interpolate(track.from, track.to, eased));
        }
        if (done) {
            std::erase(running(), animation);
            // Unlike the other paths, this completion runs at once, inside tick.
            if (animation->completion)
                animation->completion(true);
        }
    }
    return !running().empty();
}

// Reads the stored View fields directly, ignoring any presentation.
Animation::Value Animation::model_value(const View& view, Property property) {
    switch (property) {
        case Property::Frame:
            return view.frame_;
        case Property::Bounds:
            return view.bounds_;
        case Property::Alpha:
            return view.alpha_;
        case Property::BackgroundColor:
            break;
    }
    return view.background_color_;
}

Animation::Value Animation::presented_value(const View& view, Property property) {
    // Each presentation property can be set alone; an unset one falls back to the model value, as
    // does a view with no presentation.
    if (const auto* p = view.presentation_.get()) {
        switch (property) {
            case Property::Frame:
                if (p->frame)
                    return *p->frame;
                break;
            case Property::Bounds:
                if (p->bounds)
                    return *p->bounds;
                break;
            case Property::Alpha:
                if (p->alpha)
                    return *p->alpha;
                break;
            case Property::BackgroundColor:
                if (p->background_color)
                    return *p->background_color;
                break;
        }
    }
    return model_value(view, property);
}

void Animation::set_presented(View& view, Property property, std::optional<Value> value) {
    // The value must hold the property's alternative (Rect for frame and bounds, double for alpha,
    // Color for background colour), or std::get throws std::bad_variant_access; an empty value
    // clears that property.
    View::Presentation& p = view.presentation();
    switch (property) {
        case Property::Frame:
            p.frame = value ? std::optional(std::get<Rect>(*value)) : std::nullopt;
            break;
        case Property::Bounds:
            p.bounds = value ? std::optional(std::get<Rect>(*value)) : std::nullopt;
            break;
        case Property::Alpha:
            p.alpha = value ? std::optional(std::get<double>(*value)) : std::nullopt;
            break;
        case Property::BackgroundColor:
            p.background_color = value ? std::optional(std::get<Color>(*value)) : std::nullopt;
            break;
    }
    view.drop_presentation_if_empty();
    view.set_needs_display();
}

}  // namespace lx
