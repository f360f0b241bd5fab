#pragma once
// The root of objects handed through the framework without their type: the
// hint object of CDocument::UpdateAllViews. A receiver finds out what it got
// with dynamic_cast; a query hint is answered by writing into it.

namespace lyr {

class CObject {
public:
    virtual ~CObject() = default;
};

}  // namespace lyr
