/*
 * Keeps handlers in a vector in the order they subscribed, each under an id that Unsubscribe later
 * takes to remove it. Invoke copies that list, then checks each id against the live one before
 * calling, so a handler removed mid-call is skipped and one added mid-call waits for the next
 * Invoke.
 */
#pragma once
// Multicast callbacks with subscribe and unsubscribe. Safe to (un)subscribe
// from inside a callback: the call list is a snapshot.
#include <functional>
#include <utility>
#include <vector>

namespace emberloft {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = int;

    Id Subscribe(Handler h) {
        Id id = ++next_;
        handlers_.push_back({id, std::move(h)});
        return id;
    }
    void Unsubscribe(Id id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { handlers_.clear(); }
    bool Empty() const { return handlers_.empty(); }
    std::size_t Count() const { return handlers_.size(); }

    void Invoke(Args... args) const {
        auto snapshot = handlers_;
        for (auto& e : snapshot) {
            // Arguments are passed as lvalues, not forwarded, so no handler receives moved-from
            // values.
            if (IsSubscribed(e.id)) e.handler(args...);
        }
    }

private:
    struct Entry {
        Id id;
        Handler handler;
    };
    bool IsSubscribed(Id id) const {
        for (auto& e : handlers_)
            if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> handlers_;
    Id next_ = 0;
};

}  // namespace emberloft
