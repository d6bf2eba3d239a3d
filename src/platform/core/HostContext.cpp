#include "platform/core/HostContext.h"

#include <cassert>

namespace emberloft {

HostContext::~HostContext() {
    if (entered_) Leave();
    // A part's destructor may still reach other parts of this context (a list of blocks
    // whose destructors read the UI), so this context stays current while they go.
    HostContext* outer = current_;
    current_ = this;
    while (!order_.empty()) {
        const std::size_t slot = order_.back();
        order_.pop_back();
        Slot s = parts_[slot];
        parts_[slot] = {};
        s.destroy(s.object);
    }
    current_ = outer;
}

void HostContext::Enter() {
    assert(!entered_);
    previous_ = current_;
    current_ = this;
    entered_ = true;
}

void HostContext::Leave() {
    if (!entered_) return;
    if (current_ == this) current_ = previous_;
    entered_ = false;
}

HostContext& HostContext::StandIn() {
    static HostContext standIn;
    return standIn;
}

std::size_t HostContext::NextSlot() {
    static std::size_t next = 0;
    return next++;
}

}  // namespace emberloft
