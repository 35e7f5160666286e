#pragma once

#include <mutex>
#include <utility>

namespace lx {

// One-time initialisation: the first call runs the function, calls that arrive meanwhile wait
// until it has finished, later calls return at once. std::call_once already behaves exactly so;
// this type only gives it the platform's shape (a flag kept beside what it guards) and a name.
// For a lazily built singleton a function-local static is simpler still.
class Once {
public:
    template <typename Fn>
    void call(Fn&& fn) {
        std::call_once(flag_, std::forward<Fn>(fn));
    }

private:
    std::once_flag flag_;
};

template <typename Fn>
void once(Once& token, Fn&& fn) {
    token.call(std::forward<Fn>(fn));
}

}  // namespace lx
