/*
 * Defines storage for the three screen makers; each one stays an empty std::function until it is
 * assigned.
 */
#include "community/feeds/KXComFeedScreens.h"

std::function<KXComFeedScreens::Screen(std::function<void()>)> KXComFeedScreens::search;
std::function<KXComFeedScreens::Screen(std::function<void()>)> KXComFeedScreens::topicSearch;
std::function<KXComFeedScreens::Screen()> KXComFeedScreens::find;
