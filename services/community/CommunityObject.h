#pragma once

#include <memory>
#include <string>
#include <vector>

// The base of every community entity. Entities are owned by the client and shared: the
// identity map keeps one live object per id, so a change shows in every list that holds it.
// Lists hold them as CommunityObject and test the kind with dynamic_pointer_cast. Main thread.
class CommunityObject {
public:
    virtual ~CommunityObject() = default;

    virtual const std::string& objectID() const = 0;
};

using CommunityItems = std::vector<std::shared_ptr<CommunityObject>>;
