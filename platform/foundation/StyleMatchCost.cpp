#include "platform/foundation/StyleMatchCost.h"

#include <algorithm>

#include "platform/foundation/Ascii.h"

namespace lx {

namespace {

// The keys of the selectors an element may match: any, its tag, its id, its classes.
std::vector<std::string> keys_of(const StyleMatchCost::Element& element) {
    std::vector<std::string> keys{"*", Ascii::lowercase(element.tag)};
    if (!element.id.empty())
        keys.push_back("#" + Ascii::lowercase(element.id));
    for (const std::string& name : element.classes)
        keys.push_back("." + Ascii::lowercase(name));
    return keys;
}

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

double StyleMatchCost::cost(const Selectors& selectors, std::size_t depth) const {
    const auto ancestors = powers<kPowers>(static_cast<double>(depth));
    const auto siblings =
        powers<kPowers>(static_cast<double>(std::max<std::size_t>(element_count_, 1)));
    double total = selectors.flat;
    for (std::size_t d = 0; d < kPowers; ++d) {
        for (std::size_t s = 0; s < kPowers; ++s)
            total += selectors.combinators[d][s] * ancestors[d] * siblings[s];
    }
    return total;
}

double StyleMatchCost::element_cost(const Element& element) const {
    if (element.has_every_key)
        return cost(all_selectors_, element.depth);
    double total = 0;
    for (const std::string& key : keys_of(element)) {
        if (auto found = selectors_.find(key); found != selectors_.end())
            total += cost(found->second, element.depth);
    }
    return total;
}

void StyleMatchCost::add_element(const Element& element) {
    ++element_count_;
    const auto depths = powers<kPowers>(static_cast<double>(element.depth));
    const auto add = [&depths](Elements& elements) {
        ++elements.count;
        for (std::size_t p = 0; p < kPowers; ++p)
            elements.depth_powers[p] += depths[p];
    };
    if (element.has_every_key) {
        add(every_key_elements_);
        return;
    }
    for (const std::string& key : keys_of(element))
        add(elements_[key]);
}

double StyleMatchCost::selectors_cost(const std::vector<StyleSheetLimiter::Selector>& selectors,
                                      std::size_t reserve) const {
    const auto siblings =
        powers<kPowers>(static_cast<double>(std::max<std::size_t>(element_count_, 1)));
    double total = 0;
    for (const StyleSheetLimiter::Selector& selector : selectors) {
        Elements elements = every_key_elements_;
        if (auto found = elements_.find(selector.key); found != elements_.end()) {
            elements.count += found->second.count;
            for (std::size_t p = 0; p < kPowers; ++p)
                elements.depth_powers[p] += found->second.depth_powers[p];
        }
        total += static_cast<double>(elements.count) * pair_cost(selector) +
                 elements.depth_powers[selector.descendants] * siblings[selector.siblings];
        if (selector.key == "*" && reserve > element_count_)
            total += static_cast<double>(reserve - element_count_) * (pair_cost(selector) + 1);
    }
    return total;
}

void StyleMatchCost::add_selectors(const std::vector<StyleSheetLimiter::Selector>& selectors) {
    for (const StyleSheetLimiter::Selector& selector : selectors) {
        for (Selectors* keyed : {&selectors_[selector.key], &all_selectors_}) {
            keyed->flat += pair_cost(selector);
            keyed->combinators[selector.descendants][selector.siblings] += 1;
        }
    }
}

}  // namespace lx
