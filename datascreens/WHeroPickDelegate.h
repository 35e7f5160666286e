#pragma once

#include "gamedata/WHeroDataMng.h"

class WHeroPickViewController;

// Hears the pick of a WHeroPickViewController, and pops it.
class WHeroPickDelegate {
public:
    virtual ~WHeroPickDelegate() = default;

    // The picker (its out_tag is the opener's payload) and its pick, in pick order; empty when
    // "提交" was tapped with nothing picked.
    virtual void didPickHeroOK_heros(WHeroPickViewController& picker,
                                     const WHeroDataMng::RecordList& heros) = 0;
};
