#include "platform/system/guid.h"

#include <cstdio>

namespace w9 {

namespace {

// Hex digits per group of the written form.
constexpr int GroupDigits[] = {8, 4, 4, 4, 12};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::optional<Guid> Guid::Create() {
    Guid guid;
    std::FILE* random = std::fopen("/dev/urandom", "rb");
    if (!random) return std::nullopt;
    bool read = std::fread(guid.Bytes.data(), 1, guid.Bytes.size(), random) == guid.Bytes.size();
    std::fclose(random);
    if (!read) return std::nullopt;
    guid.Bytes[6] = static_cast<std::uint8_t>((guid.Bytes[6] & 0x0F) | 0x40);  // version 4
    guid.Bytes[8] = static_cast<std::uint8_t>((guid.Bytes[8] & 0x3F) | 0x80);  // RFC variant
    return guid;
}

std::string Guid::ToString() const {
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string text = "{";
    std::size_t byte = 0;
    for (int group = 0; group < 5; ++group) {
        if (group > 0) text += '-';
        for (int i = 0; i < GroupDigits[group] / 2; ++i, ++byte) {
            text += Digits[Bytes[byte] >> 4];
            text += Digits[Bytes[byte] & 0x0F];
        }
    }
    return text + "}";
}

std::optional<Guid> Guid::Parse(std::string_view text) {
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
    Guid guid;
    std::size_t at = 1;
    std::size_t byte = 0;
    for (int group = 0; group < 5; ++group) {
        if (group > 0 && text[at++] != '-') return std::nullopt;
        for (int i = 0; i < GroupDigits[group] / 2; ++i, ++byte, at += 2) {
            int high = HexValue(text[at]);
            int low = HexValue(text[at + 1]);
            if (high < 0 || low < 0) return std::nullopt;
            guid.Bytes[byte] = static_cast<std::uint8_t>(high * 16 + low);
        }
    }
    return guid;
}

}  // namespace w9
