#pragma once
// Terminal colours as cells store them, and the per-engine table of colour
// overrides that the shell sets with OSC 4/10/11/12 and resets with
// OSC 104/110/111/112.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace orvane::term {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// Named colours: the 16 ANSI colours and the special colours 256..268.
enum class NamedColor : uint16_t {
    Black = 0, Red, Green, Yellow, Blue, Magenta, Cyan, White,
    BrightBlack, BrightRed, BrightGreen, BrightYellow, BrightBlue, BrightMagenta, BrightCyan, BrightWhite,
    Foreground = 256,
    Background = 257,
    Cursor = 258,
    DimBlack = 259, DimRed, DimGreen, DimYellow, DimBlue, DimMagenta, DimCyan, DimWhite,
    BrightForeground = 267,
    DimForeground = 268,
};

// Number of entries of the override table: 0..255 indexed, 256..268 special.
inline constexpr std::size_t kColorTableSize = 269;

// A cell colour in four bytes: a named colour, an indexed colour 0..255 or a
// direct RGB colour. SGR 30-37/90-97 and 39/49 give named colours; 38;5;n
// gives indexed; 38;2;r;g;b gives RGB.
class Color {
public:
    enum class Kind : uint8_t { Named, Indexed, Rgb };

    constexpr Color() : Color(NamedColor::Foreground) {}
    constexpr Color(NamedColor n)  // NOLINT: implicit on purpose
        : kind_(Kind::Named), a_(uint8_t(uint16_t(n) & 0xff)), b_(uint8_t(uint16_t(n) >> 8)), c_(0) {}
    static constexpr Color named(NamedColor n) { return Color(n); }
    static constexpr Color indexed(uint8_t i) { return Color(Kind::Indexed, i, 0, 0); }
    static constexpr Color rgb(uint8_t r, uint8_t g, uint8_t b) { return Color(Kind::Rgb, r, g, b); }
    static constexpr Color rgb(Rgb c) { return Color(Kind::Rgb, c.r, c.g, c.b); }

    constexpr Kind kind() const { return kind_; }
    constexpr bool is_named() const { return kind_ == Kind::Named; }
    constexpr bool is_indexed() const { return kind_ == Kind::Indexed; }
    constexpr bool is_rgb() const { return kind_ == Kind::Rgb; }
    // Valid only for the matching kind.
    constexpr NamedColor as_named() const { return NamedColor(uint16_t(a_ | (b_ << 8))); }
    constexpr uint8_t as_index() const { return a_; }
    constexpr Rgb as_rgb() const { return Rgb{a_, b_, c_}; }

    friend constexpr bool operator==(Color, Color) = default;

private:
    constexpr Color(Kind k, uint8_t a, uint8_t b, uint8_t c) : kind_(k), a_(a), b_(b), c_(c) {}
    Kind kind_;
    uint8_t a_, b_, c_;
};
static_assert(sizeof(Color) == 4);

// The 269 optional overrides of one engine. Absent entries mean "use the
// palette"; resolving a cell colour against the palette is the caller's job.
class ColorTable {
public:
    const std::optional<Rgb>& operator[](std::size_t i) const { return entries_[i]; }
    const std::optional<Rgb>& operator[](NamedColor n) const { return entries_[std::size_t(n)]; }
    void set(std::size_t i, Rgb c) { if (i < kColorTableSize) entries_[i] = c; }
    void reset(std::size_t i) { if (i < kColorTableSize) entries_[i].reset(); }
    void reset_all() { entries_.fill(std::nullopt); }

private:
    std::array<std::optional<Rgb>, kColorTableSize> entries_{};
};

}  // namespace orvane::term
