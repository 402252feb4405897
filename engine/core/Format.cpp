/*
 * Formats numbers and texts from short specs and fills them into format strings with numbered
 * items. AppendFormatList splits each item into index, alignment and spec, and FormatArg::AppendTo
 * turns the argument into padded text. Numbers with a spec go to FormatNumber, which picks a
 * standard letter format or falls back to the placeholder pattern in Custom. Both Fixed and Custom
 * take their digits from RoundedDigits, so they round alike, while the Shortest functions print
 * the fewest digits that read back as the same value.
 */
#include "engine/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Digits of |value| rounded half away from zero to `decimals` places: integer digits and fraction digits.
void RoundedDigits(double value, int decimals, std::string& intPart, std::string& fracPart) {
    char buf[512];
    // Prints 25 digits more than needed, so the rounding below sees the stored value and not
    // printf's own rounding. 0.125 to 2 decimals is an exact tie and gives 0.13; 2.675 is stored
    // slightly below the tie and gives 2.67.
    std::snprintf(buf, sizeof(buf), "%.*f", decimals + 25, std::fabs(value));
    std::string s(buf);
    const size_t dot = s.find('.');
    std::string ip = s.substr(0, dot);
    std::string fp = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    const bool roundUp = static_cast<int>(fp.size()) > decimals && fp[decimals] >= '5';
    fp.resize(decimals);
    if (roundUp) {
        // The carry runs over both parts joined, so it can cross the point. 9.996 to 2 decimals
        // starts as "999", turns into "000", gets a leading 1, and splits from the end into "10"
        // and "00".
        std::string all = ip + fp;
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0) {
            if (all[i] == '9') {
                all[i] = '0';
                --i;
            } else {
                ++all[i];
                break;
            }
        }
        if (i < 0) all.insert(all.begin(), '1');
        ip = all.substr(0, all.size() - decimals);
        fp = all.substr(all.size() - decimals);
    }
    // Strip leading zeros of the integer part but keep one.
    size_t nz = ip.find_first_not_of('0');
    ip = nz == std::string::npos ? "0" : ip.substr(nz);
    intPart = ip;
    fracPart = fp;
}

bool IsZeroDigits(const std::string& ip, const std::string& fp) {
    return ip.find_first_not_of('0') == std::string::npos && fp.find_first_not_of('0') == std::string::npos;
}

std::string Group(const std::string& digits) {
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        // Counts the digits still to come, so groups line up from the right: in "1234567" a comma
        // follows the 1 (6 left) and the 4 (3 left).
        const int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

std::string Fixed(double value, int decimals, bool grouping) {
    std::string ip;
    std::string fp;
    RoundedDigits(value, decimals, ip, fp);
    // The sign is decided after rounding: -0.004 to 2 decimals gives "0.00", without a minus.
    std::string out = (value < 0 && !IsZeroDigits(ip, fp)) ? "-" : "";
    out += grouping ? Group(ip) : ip;
    if (decimals > 0) out += "." + fp;
    return out;
}

// Returns the fallback for an empty text and -1 at a character that is not a digit. Stopping at 40
// bounds the precision and padding asked for, and keeps n from overflowing.
int ParseCount(std::string_view s, int fallback) {
    if (s.empty()) return fallback;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
        if (n > 40) return 40;
    }
    return n;
}

std::string Custom(double value, std::string_view spec) {
    // Literals before the first digit placeholder and after the last one stay as they are.
    const size_t first = spec.find_first_of("0#.");
    const size_t last = spec.find_last_of("0#.");
    // With no placeholder the pattern is all literal, and the value does not appear.
    if (first == std::string_view::npos) return std::string(spec);
    std::string prefix(spec.substr(0, first));
    std::string suffix(spec.substr(last + 1));
    const std::string_view body = spec.substr(first, last - first + 1);
    // The percent sign scales the value and stays as a literal after the digits: 0.25 with "0%"
    // gives "25%".
    if (spec.find('%') != std::string_view::npos) value *= 100.0;

    const size_t dot = body.find('.');
    const std::string_view intSpec = body.substr(0, dot);
    const std::string_view fracSpec = dot == std::string_view::npos ? std::string_view() : body.substr(dot + 1);
    // Zeros set the least number of digits to show, and # only allows more decimals. "00.0#" means
    // at least 2 integer digits and 1 to 2 decimals, so 3.5 gives "03.5" and 3.14159 gives
    // "03.14".
    int minInt = 0;
    for (char c : intSpec) minInt += c == '0' ? 1 : 0;
    int minFrac = 0;
    int maxFrac = 0;
    for (char c : fracSpec) {
        if (c == '0') {
            ++minFrac;
            ++maxFrac;
        } else if (c == '#') {
            ++maxFrac;
        }
    }
    std::string ip;
    std::string fp;
    RoundedDigits(value, maxFrac, ip, fp);
    const bool negative = value < 0 && !IsZeroDigits(ip, fp);
    while (static_cast<int>(fp.size()) > minFrac && !fp.empty() && fp.back() == '0') fp.pop_back();
    // Without a 0 before the point, a lone zero is dropped: 0.5 with "#.##" gives ".5".
    if (ip == "0" && minInt == 0) ip.clear();
    while (static_cast<int>(ip.size()) < minInt) ip.insert(ip.begin(), '0');
    // The minus goes before the literal prefix: -5 with "$0" gives "-$5".
    std::string out = negative ? "-" : "";
    out += prefix + ip;
    if (!fp.empty()) out += "." + fp;
    // Zero with "#.##" has lost all its digits by now, and would otherwise come out as nothing.
    if (ip.empty() && fp.empty()) out += "0";
    return out + suffix;
}

}  // namespace

std::string ShortestFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::general);
    return std::string(buf, res.ptr);
}

std::string ShortestDouble(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::general);
    return std::string(buf, res.ptr);
}

std::string FormatNumber(double value, std::string_view spec) {
    if (spec.empty()) return ShortestDouble(value);
    const char kind = spec[0];
    const std::string_view rest = spec.substr(1);
    const bool standard = (kind >= 'A' && kind <= 'Z') || (kind >= 'a' && kind <= 'z');
    if (standard) {
        // -2 marks a letter with no count, which means 2 decimals for F, N and P and no padding
        // for D. -1 means the rest is not a number, so the whole spec is read as a custom pattern.
        const int count = ParseCount(rest, -2);
        if (count != -1) {
            switch (kind) {
                case 'F': case 'f': return Fixed(value, count < 0 ? 2 : count, false);
                case 'N': case 'n': return Fixed(value, count < 0 ? 2 : count, true);
                case 'P': case 'p': return Fixed(value * 100.0, count < 0 ? 2 : count, false) + " %";
                case 'D': case 'd': {
                    // D drops the fraction instead of rounding it, and pads the digits without
                    // counting the sign: -42 with "D4" gives "-0042".
                    std::string digits = Fixed(std::trunc(value), 0, false);
                    const bool negative = !digits.empty() && digits[0] == '-';
                    if (negative) digits.erase(0, 1);
                    while (static_cast<int>(digits.size()) < count) digits.insert(digits.begin(), '0');
                    return negative ? "-" + digits : digits;
                }
                case 'G': case 'g': return ShortestDouble(value);
                default: break;
            }
        }
    }
    return Custom(value, spec);
}

std::string FormatArg::ToString(std::string_view spec) const {
    switch (kind_) {
        case Kind::Text: return std::string(s_);
        case Kind::Int:
            if (spec.empty()) return std::to_string(i_);
            return FormatNumber(static_cast<double>(i_), spec);
        case Kind::Float:
            // Narrowed back to float first: 0.1f printed as a double would show
            // 0.10000000149011612.
            if (spec.empty() || spec == "G" || spec == "g") return ShortestFloat(static_cast<float>(d_));
            return FormatNumber(d_, spec);
        case Kind::Double:
            if (spec.empty()) return ShortestDouble(d_);
            return FormatNumber(d_, spec);
    }
    return std::string(s_);
}

void FormatArg::AppendTo(std::string& out, std::string_view spec, int align) const {
    // Texts go straight into the output, with no copy of their own.
    std::string formatted;
    std::string_view text = s_;
    if (kind_ != Kind::Text) {
        formatted = ToString(spec);
        text = formatted;
    }
    // A positive align pads on the left and a negative one on the right. Text longer than the
    // width is kept whole, as pad is then negative.
    const int pad = std::abs(align) - static_cast<int>(text.size());
    if (pad > 0 && align > 0) out.append(static_cast<size_t>(pad), ' ');
    out.append(text);
    if (pad > 0 && align < 0) out.append(static_cast<size_t>(pad), ' ');
}

std::string FormatList(std::string_view format, const std::vector<FormatArg>& args) {
    return FormatList(format, args.data(), args.size());
}

std::string FormatList(std::string_view format, const FormatArg* args, size_t count) {
    std::string out;
    out.reserve(format.size() + 16);
    AppendFormatList(out, format, args, count);
    return out;
}

// Appends to out without clearing it. For "{0,6:F2}" and the double 3.14159 the head is "0,6" and
// the spec "F2", so index 0 is written as "3.14" behind two spaces.
void AppendFormatList(std::string& out, std::string_view format, const FormatArg* args, size_t count) {
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            i += 2;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        const size_t close = format.find('}', i);
        // An item that is never closed is copied as it stands, along with the rest of the format.
        if (close == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        const std::string_view item = format.substr(i + 1, close - i - 1);
        // The colon is split off before the comma is looked for, so a comma inside the spec is not
        // taken for an alignment.
        const size_t colon = item.find(':');
        std::string_view head = item.substr(0, colon);
        const std::string_view spec = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
        int align = 0;
        const size_t comma = head.find(',');
        if (comma != std::string_view::npos) {
            const std::string_view a = head.substr(comma + 1);
            bool neg = !a.empty() && a[0] == '-';
            align = ParseCount(neg ? a.substr(1) : a, 0);
            // An alignment that is not a number counts as none.
            if (align < 0) align = 0;
            if (neg) align = -align;
            head = head.substr(0, comma);
        }
        const int index = ParseCount(head, -1);
        // An index that is missing, not a number or past the arguments leaves the item in the
        // output as written, braces included.
        if (index < 0 || static_cast<size_t>(index) >= count) {
            out.append(format.substr(i, close - i + 1));
        } else {
            args[index].AppendTo(out, spec, align);
        }
        i = close + 1;
    }
}

}  // namespace engine
