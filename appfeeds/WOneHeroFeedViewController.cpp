/*
 * A hero screen: passing the hero record places the strip under the bar and adds the back button.
 * The title is built from the record's name.
 */
#include "appfeeds/WOneHeroFeedViewController.h"

#include "platform/foundation/Record.h"

WOneHeroFeedViewController::WOneHeroFeedViewController(WHeroDataMng::Record hero)
    : WFeedTabsViewController({{"出装", WFeedBaseTabView::Kind::Item},
                               {"连招", WFeedBaseTabView::Kind::Skill},
                               {"符文", WFeedBaseTabView::Kind::Rune}},
                              std::move(hero)) {}

std::string WOneHeroFeedViewController::screenTitle() const {
    // A record without a name gives a title made of the suffix alone.
    return lx::Record::string(*dic_hero, "name").value_or("") + "-原创";
}
