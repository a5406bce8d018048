// RecordStore: the abstract record store of the generic synchronizer. The
// synchronizer owns its stores and destroys them through this base.
#pragma once

namespace zov {

class RecordStore {
public:
    virtual ~RecordStore() = default;
};

}  // namespace zov
