#pragma once
// A scope guard: what a scope must do however it is left, returned or
// thrown through, written once where it begins (as wil's scope_exit).
// Plain C++.
#include <utility>

namespace kzhost {

template <typename Action>
class ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    ~ScopeExit() { action_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Action action_;
};

}  // namespace kzhost
