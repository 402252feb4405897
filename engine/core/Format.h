#pragma once
// Composite formatting as the game's texts are written: "{0}", "{1:F1}", "{0:0.##}", "{0:00}".
// Output is culture-invariant ('.' as decimal point, no grouping). An index without an argument
// or a malformed item is copied through as written.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// One argument of a format. A text argument is viewed, not copied: it must outlive the formatting
// call, as the arguments of Format do.
class FormatArg {
public:
    enum class Kind { Int, Float, Double, Text };

    FormatArg(int v) : kind_(Kind::Int), i_(v) {}                  // NOLINT: implicit by design
    FormatArg(long v) : kind_(Kind::Int), i_(v) {}                 // NOLINT
    FormatArg(long long v) : kind_(Kind::Int), i_(v) {}            // NOLINT
    FormatArg(unsigned v) : kind_(Kind::Int), i_(v) {}             // NOLINT
    FormatArg(unsigned long v) : kind_(Kind::Int), i_(static_cast<int64_t>(v)) {}        // NOLINT
    FormatArg(unsigned long long v) : kind_(Kind::Int), i_(static_cast<int64_t>(v)) {}   // NOLINT
    FormatArg(float v) : kind_(Kind::Float), d_(v) {}              // NOLINT
    FormatArg(double v) : kind_(Kind::Double), d_(v) {}            // NOLINT
    FormatArg(bool v) : kind_(Kind::Text), s_(v ? "True" : "False") {}   // NOLINT
    FormatArg(const char* v) : kind_(Kind::Text), s_(v ? v : "") {}      // NOLINT
    FormatArg(const std::string& v) : kind_(Kind::Text), s_(v) {}        // NOLINT
    FormatArg(std::string&&) = delete;                                    // would outlive its text
    FormatArg(std::string_view v) : kind_(Kind::Text), s_(v) {}          // NOLINT
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    FormatArg(E v) : kind_(Kind::Int), i_(static_cast<int64_t>(v)) {}   // NOLINT

    std::string ToString(std::string_view spec) const;
    // Appends the argument as ToString(spec) would give it, padded to `align` (right when positive).
    void AppendTo(std::string& out, std::string_view spec, int align) const;

private:
    Kind kind_;
    int64_t i_ = 0;
    double d_ = 0.0;
    std::string_view s_;
};

std::string FormatList(std::string_view format, const FormatArg* args, size_t count);
std::string FormatList(std::string_view format, const std::vector<FormatArg>& args);
// Appends the formatted text to `out`, so a kept string's room is reused.
void AppendFormatList(std::string& out, std::string_view format, const FormatArg* args, size_t count);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatList(format, list.data(), list.size());
}

// Format into `out` in place of what it held, in its room when that is enough. No argument may
// view `out` itself: it is emptied first.
template <class... Args>
void FormatInto(std::string& out, std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    out.clear();
    AppendFormatList(out, format, list.data(), list.size());
}

// Formats one number as a standard or custom numeric format: "F2", "N0", "D3", "0.##", "00", "P0".
std::string FormatNumber(double value, std::string_view spec);
// Shortest text that reads back as the same float ("0.1", "3", "1E+20" style is not used).
std::string ShortestFloat(float value);
std::string ShortestDouble(double value);

}  // namespace engine
