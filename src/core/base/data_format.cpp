#include "core/base/data_format.h"

#include <fmt/format.h>

#include <cstdio>

namespace w9 {

namespace {

// Wider fields than this come from damaged or hostile data, not from a layout.
constexpr int MaxFieldWidth = 512;

struct Placeholder {
    std::string Flags;
    int Width = -1;
    int Precision = -1;
    char Conversion = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number; false when it is larger than any sensible field.
bool ReadNumber(std::string_view format, std::size_t& at, int& value) {
    value = 0;
    while (at < format.size() && IsDigit(format[at])) {
        value = value * 10 + (format[at++] - '0');
        if (value > MaxFieldWidth) return false;
    }
    return true;
}

// Parses the placeholder after a '%' at `at`; leaves `at` after it. Returns an error text or
// an empty one.
std::string ParsePlaceholder(std::string_view format, std::size_t& at, Placeholder& out) {
    while (at < format.size() && std::string_view("-+ #0").find(format[at]) != std::string::npos) {
        if (out.Flags.find(format[at]) == std::string::npos) out.Flags += format[at];
        ++at;
    }
    if (at < format.size() && format[at] == '*') return "a '*' width is not allowed";
    if (at < format.size() && IsDigit(format[at])) {
        if (!ReadNumber(format, at, out.Width)) return "the width is too large";
    }
    if (at < format.size() && format[at] == '.') {
        ++at;
        if (at < format.size() && format[at] == '*') return "a '*' precision is not allowed";
        if (!ReadNumber(format, at, out.Precision)) return "the precision is too large";
    }
    // Size prefixes say nothing here: every argument arrives at its full size.
    while (at < format.size() &&
           std::string_view("hlLqjzt").find(format[at]) != std::string::npos) {
        ++at;
    }
    if (format.substr(at).starts_with("I64") || format.substr(at).starts_with("I32")) at += 3;
    if (at >= format.size()) return "the text ends inside a placeholder";
    out.Conversion = format[at++];
    return {};
}

std::string Padded(std::string text, const Placeholder& placeholder) {
    if (placeholder.Width > static_cast<int>(text.size())) {
        std::string padding(placeholder.Width - text.size(), ' ');
        bool left = placeholder.Flags.find('-') != std::string::npos;
        text = left ? text + padding : padding + text;
    }
    return text;
}

// A printf format of one placeholder, built here from the checked parts, never from the data.
std::string PrintfFormat(const Placeholder& placeholder, std::string_view size, char conversion) {
    std::string format = fmt::format("%{}", placeholder.Flags);
    if (placeholder.Width >= 0) format += fmt::format("{}", placeholder.Width);
    if (placeholder.Precision >= 0) format += fmt::format(".{}", placeholder.Precision);
    return fmt::format("{}{}{}", format, size, conversion);
}

template <class T>
std::string Printed(const std::string& format, T value) {
    char buffer[2 * MaxFieldWidth + 400];
    int length = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    if (length < 0) return {};
    return std::string(buffer, std::min<std::size_t>(length, sizeof buffer - 1));
}

const char* TypeName(const DataFormatArg& arg) {
    if (std::holds_alternative<std::int64_t>(arg)) return "an integer";
    if (std::holds_alternative<double>(arg)) return "a number";
    return "a text";
}

// The filled placeholder, or an error text.
std::variant<std::string, std::string> Fill(const Placeholder& placeholder,
                                            const DataFormatArg& arg) {
    using Result = std::variant<std::string, std::string>;
    auto mismatch = [&](const char* wanted) {
        return Result(
            std::in_place_index<1>,
            fmt::format("'%{}' wants {}, given {}", placeholder.Conversion, wanted, TypeName(arg)));
    };
    char conversion = placeholder.Conversion;
    switch (conversion) {
        case 'd':
        case 'i': {
            auto* value = std::get_if<std::int64_t>(&arg);
            if (!value) return mismatch("an integer");
            return Result(std::in_place_index<0>, Printed(PrintfFormat(placeholder, "ll", 'd'),
                                                          static_cast<long long>(*value)));
        }
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            auto* value = std::get_if<std::int64_t>(&arg);
            if (!value) return mismatch("an integer");
            // The game's integers are 32 bits wide: -1 shows as ffffffff.
            unsigned long long bits = *value < 0 && *value >= INT32_MIN
                                          ? static_cast<std::uint32_t>(*value)
                                          : static_cast<unsigned long long>(*value);
            return Result(std::in_place_index<0>,
                          Printed(PrintfFormat(placeholder, "ll", conversion), bits));
        }
        case 'c': {
            auto* value = std::get_if<std::int64_t>(&arg);
            if (!value) return mismatch("an integer");
            return Result(std::in_place_index<0>,
                          Padded(std::string(1, static_cast<char>(*value)), placeholder));
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            double number;
            if (auto* real = std::get_if<double>(&arg)) {
                number = *real;
            } else if (auto* integer = std::get_if<std::int64_t>(&arg)) {
                number = static_cast<double>(*integer);
            } else {
                return mismatch("a number");
            }
            return Result(std::in_place_index<0>,
                          Printed(PrintfFormat(placeholder, "", conversion), number));
        }
        case 's': {
            auto* text = std::get_if<std::string_view>(&arg);
            if (!text) return mismatch("a text");
            std::string_view shown = *text;
            if (placeholder.Precision >= 0) shown = shown.substr(0, placeholder.Precision);
            return Result(std::in_place_index<0>, Padded(std::string(shown), placeholder));
        }
        case 'n': return Result(std::in_place_index<1>, "'%n' is not allowed");
        default:
            return Result(std::in_place_index<1>,
                          fmt::format("'%{}' is not a known placeholder", conversion));
    }
}

}  // namespace

DataFormatResult FormatDataText(std::string_view format, std::span<const DataFormatArg> args) {
    DataFormatResult result;
    std::size_t nextArg = 0;
    std::size_t at = 0;
    auto refuse = [&](std::size_t start, const std::string& why) {
        if (result.Error.empty()) result.Error.assign(why);
        result.Text.append(format.data() + start, at - start);
    };
    while (at < format.size()) {
        std::size_t percent = format.find('%', at);
        if (percent == std::string_view::npos) {
            result.Text += format.substr(at);
            break;
        }
        result.Text += format.substr(at, percent - at);
        std::size_t start = percent;
        at = percent + 1;
        if (at < format.size() && format[at] == '%') {
            result.Text += '%';
            ++at;
            continue;
        }
        Placeholder placeholder;
        if (std::string why = ParsePlaceholder(format, at, placeholder); !why.empty()) {
            refuse(start, why);
            continue;
        }
        if (placeholder.Conversion == 'n' || placeholder.Conversion == 'p') {
            refuse(start, fmt::format("'%{}' is not allowed", placeholder.Conversion));
            continue;
        }
        if (nextArg >= args.size()) {
            refuse(start, fmt::format("more placeholders than the {} values given", args.size()));
            continue;
        }
        auto filled = Fill(placeholder, args[nextArg]);
        ++nextArg;  // a refused value still belongs to its placeholder
        if (filled.index() == 1) {
            refuse(start, std::get<1>(filled));
            continue;
        }
        result.Text += std::get<0>(filled);
    }
    return result;
}

}  // namespace w9
