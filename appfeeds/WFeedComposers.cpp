#include "appfeeds/WFeedComposers.h"

#include "appfeeds/WAddFeedItemViewController.h"
#include "appfeeds/WAddFeedPlayTeamViewController.h"
#include "appfeeds/WAddFeedSkillViewController.h"
#include "appfeeds/WAddFeedTeamViewController.h"

std::shared_ptr<lx::ViewController> WFeedComposers::itemBuild(WHeroDataMng::Record hero,
                                                              Delegate delegate) {
    auto composer = lx::ViewController::make<WAddFeedItemViewController>();
    composer->set_dic_hero(std::move(hero));
    composer->set_delegate(std::move(delegate));
    return composer;
}

std::shared_ptr<lx::ViewController> WFeedComposers::skillCombo(WHeroDataMng::Record hero,
                                                               Delegate delegate) {
    auto composer = lx::ViewController::make<WAddFeedSkillViewController>();
    composer->set_dic_hero(std::move(hero));
    composer->set_delegate(std::move(delegate));
    return composer;
}

std::shared_ptr<lx::ViewController> WFeedComposers::lineup(int team_type, Delegate delegate) {
    auto composer = lx::ViewController::make<WAddFeedTeamViewController>();
    composer->set_team_type(team_type);
    composer->set_delegate(std::move(delegate));
    return composer;
}

std::shared_ptr<lx::ViewController> WFeedComposers::teamUp(Delegate delegate) {
    auto composer = lx::ViewController::make<WAddFeedPlayTeamViewController>();
    composer->set_delegate(std::move(delegate));
    return composer;
}
