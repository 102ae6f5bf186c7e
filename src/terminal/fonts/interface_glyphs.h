// Code points that the program's own texts use (labels, badges, toasts,
// notes): every one must render, in the toolkit's atlas as in the grid.
#pragma once
#include <array>

namespace orvane::fonts {

inline constexpr std::array<char32_t, 24> interface_code_points = {
    U'·', U'×', U'Δ', U'π', U'—', U'“', U'”', U'…', U'↑', U'→', U'↓', U'⇅', U'−', U'≥',
    U'●', U'⚙', U'✎', U'✓', U'✕', U'✨', U'✳', U'⧉', U'⬆', U'⌫',
};

}  // namespace orvane::fonts
