#pragma once

#include "gamedata/WItemDataMng.h"

class WItemPickViewController;

// Hears the pick of a WItemPickViewController, and pops it.
class WItemPickDelegate {
public:
    virtual ~WItemPickDelegate() = default;

    // The picker (its out_tag is the opener's payload) and its pick, in pick order; empty when
    // "提交" was tapped with nothing picked.
    virtual void didPickItemOK_items(WItemPickViewController& picker,
                                     const WItemDataMng::RecordList& items) = 0;
};
