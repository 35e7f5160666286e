#include "platform/foundation/StyleMatchCost.h"

#include <algorithm>
#include <functional>

#include "platform/foundation/Ascii.h"

namespace lx {

namespace {

using Combinator = StyleSheetLimiter::Combinator;

template <std::size_t N>
std::array<double, N> powers(double base) {
    std::array<double, N> result{};
    double power = 1;
    for (double& value : result) {
        value = power;
        power *= base;
    }
    return result;
}

}  // namespace

double StyleMatchCost::pair_cost(const StyleSheetLimiter::Selector& selector) {
    return kPairCost + kDeclarationByteCost * static_cast<double>(selector.declaration_bytes);
}

// The keys of the selectors an element may match: any, its tag, its id, its classes.
std::vector<std::string> StyleMatchCost::keys_of(const Element& element) {
    std::vector<std::string> keys{"*", Ascii::lowercase(element.tag)};
    if (!element.id.empty())
        keys.push_back("#" + Ascii::lowercase(element.id));
    for (const std::string& name : element.classes)
        keys.push_back("." + Ascii::lowercase(name));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

double StyleMatchCost::ancestors_with(const std::string& key, Place place) const {
    // Open elements past `kept` are about to close: counted all the same, as an upper bound.
    const auto found = open_keys_.find(key);
    const std::size_t with = found == open_keys_.end() ? 0 : found->second;
    return static_cast<double>(std::min(with + open_every_key_, open_.size()) + place.made +
                               place.reopened);
}

double StyleMatchCost::index_bound(Place place) const {
    const double siblings = place.kept == 0 ? root_nodes_ : open_[place.kept - 1].nodes;
    const double above = place.kept == 0 ? 0 : open_[place.kept - 1].max_index;
    return std::max(siblings, above);
}

double StyleMatchCost::hit_cost(const StyleSheetLimiter::Selector& selector,
                                Place place,
                                Walkers& walkers) const {
    const double depth = static_cast<double>(place.kept + place.made + place.reopened);
    const double siblings = place.kept == 0 ? root_nodes_ : open_[place.kept - 1].nodes;
    // Where an earlier part is tried, its element's siblings and ancestors are within these.
    const double index = index_bound(place);
    // The walks of the combinators, from the leftmost: each tries every place it walks, and
    // from each of them that has the key of the part on its left, the walks further left.
    double visits = 0;
    bool left_walks_after = false;
    double left_walks_before = 0;
    for (auto step = selector.steps.rbegin(); step != selector.steps.rend(); ++step) {
        double walked = 1;
        double with_key = std::min(1.0, ancestors_with(step->key, place));
        switch (step->combinator) {
            case Combinator::Descendant:
                walked = depth;
                with_key = ancestors_with(step->key, place);
                break;
            case Combinator::Child:
                break;
            case Combinator::Adjacent:
                walked = index;
                with_key = 1;
                break;
            case Combinator::Sibling:
                walked = index;
                with_key = index;
                break;
        }
        visits = walked + with_key * visits;
        if (step->walks & StyleSheetLimiter::kWalksBefore)
            left_walks_before += 1;
        if (step->walks & StyleSheetLimiter::kWalksAfter)
            left_walks_after = true;
    }
    const double tries = selector.has_pseudo_class ? 2 : 1;
    double cost = pair_cost(selector) + tries * visits * (1 + left_walks_before * index);
    if (selector.walks & StyleSheetLimiter::kWalksBefore)
        cost += siblings;
    if (selector.walks & StyleSheetLimiter::kWalksAfter)
        walkers.own += 1;
    // A part further left walks the siblings after an ancestor or an earlier sibling: a step
    // for each of its tries at each later sibling of any open element.
    if (left_walks_after)
        walkers.open += std::max(1.0, visits) * tries;
    return cost;
}

void StyleMatchCost::for_each_hit(const Element& element,
                                  const std::function<void(const Selector&)>& visit) const {
    if (element.has_every_key) {
        for (const Selector& selector : selectors_)
            visit(selector);
        return;
    }
    for (const std::string& key : keys_of(element)) {
        if (auto found = selectors_by_key_.find(key); found != selectors_by_key_.end()) {
            for (std::size_t index : found->second)
                visit(selectors_[index]);
        }
    }
}

double StyleMatchCost::element_cost(const Element& element, Place place) const {
    double total = kTryCost * static_cast<double>(selectors_.size());
    Walkers walkers;
    for_each_hit(element,
                 [&](const Selector& selector) { total += hit_cost(selector, place, walkers); });
    // The element is a later sibling of those before it in its parent.
    return total + nodes_cost(1, place.kept);
}

void StyleMatchCost::close_to(std::size_t kept) {
    while (open_.size() > kept) {
        const Open& open = open_.back();
        for (const std::string& key : open.keys) {
            if (auto found = open_keys_.find(key);
                found != open_keys_.end() && --found->second == 0)
                open_keys_.erase(found);
        }
        if (open.has_every_key)
            --open_every_key_;
        open_.pop_back();
    }
}

void StyleMatchCost::add_element(const Element& element, Place place, bool opens) {
    Walkers walkers;
    for_each_hit(element, [&](const Selector& selector) { hit_cost(selector, place, walkers); });
    const double index = index_bound(place);
    add_nodes(1, place.kept);
    // Its own walk from the last child grows with each later sibling; a walk of a part further
    // left may be at the later siblings of any open element.
    if (place.made == 0) {
        (place.kept == 0 ? root_walkers_ : open_[place.kept - 1].walkers) += walkers.own;
    } else {
        walkers.open += walkers.own;
    }
    if (walkers.open > 0) {
        for (Open& open : open_)
            open.walkers += walkers.open;
        root_walkers_ += walkers.open;
    }
    ++element_count_;
    const auto depths =
        powers<kPowers>(static_cast<double>(place.kept + place.made + place.reopened));
    const auto count = [&depths](Elements& elements) {
        ++elements.count;
        for (std::size_t p = 0; p < kPowers; ++p)
            elements.depth_powers[p] += depths[p];
    };
    const std::vector<std::string> keys = keys_of(element);
    if (element.has_every_key) {
        count(every_key_elements_);
    } else {
        for (const std::string& key : keys)
            count(elements_[key]);
    }
    // The elements the parser adds between stay open.
    for (std::size_t i = 0; i < place.made; ++i) {
        open_.push_back(Open{.has_every_key = true, .max_index = index});
        ++open_every_key_;
    }
    if (!opens)
        return;
    Open open{.keys = element.has_every_key ? std::vector<std::string>{} : keys,
              .has_every_key = element.has_every_key,
              .max_index = index};
    for (const std::string& key : open.keys)
        ++open_keys_[key];
    if (element.has_every_key)
        ++open_every_key_;
    open_.push_back(std::move(open));
}

double StyleMatchCost::nodes_cost(double count, std::size_t kept) const {
    const double walkers = kept == 0 ? root_walkers_ : open_[kept - 1].walkers;
    return count * (walkers + late_walkers_);
}

void StyleMatchCost::add_nodes(double count, std::size_t kept) {
    close_to(kept);
    nodes_ += count;
    if (kept == 0) {
        root_nodes_ += count;
        return;
    }
    Open& parent = open_[kept - 1];
    parent.nodes += count;
}

double StyleMatchCost::walk_bound(const Selector& selector) const {
    // The elements so far are no longer open: each is priced at the most its depth and the
    // nodes so far allow.
    Elements elements = every_key_elements_;
    if (auto found = elements_.find(selector.key); found != elements_.end()) {
        elements.count += found->second.count;
        for (std::size_t p = 0; p < kPowers; ++p)
            elements.depth_powers[p] += found->second.depth_powers[p];
    }
    const auto siblings = powers<kPowers>(std::max(nodes_, 1.0));
    const auto adjacent = static_cast<std::size_t>(
        std::count_if(selector.steps.begin(), selector.steps.end(),
                      [](const auto& step) { return step.combinator == Combinator::Adjacent; }));
    const double tries = selector.has_pseudo_class ? 2 : 1;
    return tries * elements.depth_powers[selector.descendants] *
           siblings[std::min(selector.siblings + adjacent, kPowers - 1)];
}

double StyleMatchCost::selectors_cost(const std::vector<Selector>& selectors,
                                      std::size_t reserve) const {
    double total = 0;
    for (const Selector& selector : selectors) {
        std::size_t count = every_key_elements_.count;
        if (auto found = elements_.find(selector.key); found != elements_.end())
            count += found->second.count;
        bool walks = selector.walks != StyleSheetLimiter::kNoWalk;
        for (const StyleSheetLimiter::Step& step : selector.steps)
            walks = walks || step.walks != StyleSheetLimiter::kNoWalk;
        total += kTryCost * static_cast<double>(element_count_) +
                 static_cast<double>(count) * pair_cost(selector) +
                 walk_bound(selector) * (walks ? std::max(nodes_, 1.0) : 1.0);
        if (selector.key == "*" && reserve > element_count_)
            total += static_cast<double>(reserve - element_count_) * (pair_cost(selector) + 1);
    }
    return total;
}

void StyleMatchCost::add_selectors(const std::vector<StyleSheetLimiter::Selector>& selectors) {
    for (const StyleSheetLimiter::Selector& selector : selectors) {
        // The elements so far walk their later siblings for it at every node to come, as often
        // as its combinators' walks reach a part that does.
        bool walks_after = (selector.walks & StyleSheetLimiter::kWalksAfter) != 0;
        for (const StyleSheetLimiter::Step& step : selector.steps)
            walks_after = walks_after || (step.walks & StyleSheetLimiter::kWalksAfter) != 0;
        if (walks_after)
            late_walkers_ += walk_bound(selector);
        selectors_by_key_[selector.key].push_back(selectors_.size());
        selectors_.push_back(selector);
    }
}

}  // namespace lx
