// Fills the placeholders of a text that comes from data (a localized text, a modification's
// message) with arguments whose types are checked against them. The text is never handed to
// printf: "%d", "%i", "%u", "%x", "%X", "%o" and "%c" take an integer, "%f", "%e", "%g" (and
// their capitals) a number, "%s" a text; flags, a width and a precision are honoured, "%%" is a
// percent sign. "%n", "%p", "*" widths and any mismatch are refused: the result then says why,
// and its text keeps every placeholder that could not be filled as it was written.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace w9 {

using DataFormatArg = std::variant<std::int64_t, double, std::string_view>;

struct DataFormatResult {
    std::string Text;
    std::string Error;  // empty when every placeholder was filled

    bool Ok() const { return Error.empty(); }
};

DataFormatResult FormatDataText(std::string_view format, std::span<const DataFormatArg> args);

namespace detail {

template <class T>
DataFormatArg ToDataFormatArg(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return std::int64_t{value};
    } else if constexpr (std::integral<T> || std::is_enum_v<T>) {
        return static_cast<std::int64_t>(value);
    } else if constexpr (std::floating_point<T>) {
        return static_cast<double>(value);
    } else {
        return std::string_view(value);
    }
}

}  // namespace detail

template <class... Args>
DataFormatResult FormatDataText(std::string_view format, const Args&... args) {
    const DataFormatArg list[] = {detail::ToDataFormatArg(args)..., DataFormatArg()};
    return FormatDataText(format, std::span<const DataFormatArg>(list, sizeof...(Args)));
}

}  // namespace w9
