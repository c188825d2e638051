// Multicast callback. Subscribers are keyed by an owner pointer so that a
// component can unsubscribe everything it added with one call.
#pragma once

#include <functional>
#include <vector>

namespace lb {

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    void Subscribe(const void* owner, Fn fn) { subs_.push_back({owner, std::move(fn), nextId_++}); }
    void Unsubscribe(const void* owner) {
        std::erase_if(subs_, [owner](const Sub& s) { return s.owner == owner; });
    }
    bool HasSubscribers() const { return !subs_.empty(); }
    size_t Count() const { return subs_.size(); }
    void Clear() { subs_.clear(); }

    /// Calls every subscriber; a subscriber may unsubscribe (itself or others) while it runs.
    void Invoke(Args... args) const {
        if (subs_.empty()) return;
        auto copy = subs_;
        for (auto& s : copy) {
            bool still = false;
            for (auto& cur : subs_) {
                if (cur.id == s.id) { still = true; break; }
            }
            if (still) s.fn(args...);
        }
    }

private:
    struct Sub {
        const void* owner;
        Fn fn;
        unsigned long id;
    };
    std::vector<Sub> subs_;
    unsigned long nextId_ = 1;
};

}  // namespace lb
