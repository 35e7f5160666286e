/*
 * Makes the structured-post composers. Each factory creates one composer, gives it what it needs
 * before its view loads (a hero record or a team type) and passes it to listened, which sets both
 * listeners, so every composer reports back the same way.
 */
#include "appfeeds/WFeedComposers.h"

#include "appfeeds/WAddFeedItemViewController.h"
#include "appfeeds/WAddFeedPlayTeamViewController.h"
#include "appfeeds/WAddFeedSkillViewController.h"
#include "appfeeds/WAddFeedTeamViewController.h"

WFeedComposers::Composer WFeedComposers::listened(Composer composer, const Listeners& listeners) {
    // Both listeners go on every composer, teamUp's included; they are weak, so the composer never
    // keeps the page alive.
    composer->set_delegate(listeners.page);
    composer->feedOperationFinishDelegate = listeners.finish;
    return composer;
}

WFeedComposers::Composer WFeedComposers::itemBuild(WHeroDataMng::Record hero,
                                                   const Listeners& listeners) {
    auto composer = lx::ViewController::make<WAddFeedItemViewController>();
    // Stored before the composer is returned, so before its view can load.
    composer->set_dic_hero(std::move(hero));
    return listened(composer, listeners);
}

WFeedComposers::Composer WFeedComposers::skillCombo(WHeroDataMng::Record hero,
                                                    const Listeners& listeners) {
    auto composer = lx::ViewController::make<WAddFeedSkillViewController>();
    composer->set_dic_hero(std::move(hero));
    return listened(composer, listeners);
}

WFeedComposers::Composer WFeedComposers::lineup(int team_type, const Listeners& listeners) {
    auto composer = lx::ViewController::make<WAddFeedTeamViewController>();
    // The type is passed unchecked; the composer turns an unknown one into no slots.
    composer->set_team_type(team_type);
    return listened(composer, listeners);
}

WFeedComposers::Composer WFeedComposers::teamUp(const Listeners& listeners) {
    return listened(lx::ViewController::make<WAddFeedPlayTeamViewController>(), listeners);
}
