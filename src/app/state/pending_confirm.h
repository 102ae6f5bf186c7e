// The open confirmation dialog, if any.
#pragma once
#include <cstddef>

namespace orvane {

struct PendingConfirm {
    enum class Kind { None, ConfirmCloseTab, ConfirmCloseWindow };
    Kind kind = Kind::None;
    std::size_t tab = 0;  // the tab to close, for ConfirmCloseTab

    static PendingConfirm none() { return {}; }
    static PendingConfirm close_tab(std::size_t n) { return {Kind::ConfirmCloseTab, n}; }
    static PendingConfirm close_window() { return {Kind::ConfirmCloseWindow, 0}; }
    bool is_none() const { return kind == Kind::None; }
    friend bool operator==(const PendingConfirm&, const PendingConfirm&) = default;
};

}  // namespace orvane
