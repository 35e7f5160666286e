#include "services/community/CommunityTopic.h"

#include "platform/foundation/Record.h"
