// Feeds a reader damaged copies of a good file: the file cut off at every length (or at a stride
// of lengths for a big file) and many copies with a few bits flipped. The reader may refuse any
// of them or fall back to a default, but must not crash, hang or read outside the bytes; run
// under the sanitizers, this is what every binary reader's tests call.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace w9::test {

struct DamageOptions {
    // Files up to this size are cut at every length; bigger ones at about this many lengths.
    std::size_t MaxCuts = 4096;
    // How many copies get flipped bits, and how many bits each.
    int FlippedCopies = 2000;
    int MaxFlipsPerCopy = 4;
    std::uint32_t Seed = 0x5eed;
    // Whether the good file itself must be accepted (false for a parse that has no verdict).
    bool ExpectGoodAccepted = true;
};

// parse gets each copy as its own heap block of exactly its size, so that a read past the end
// is caught by the address sanitizer, and answers whether it accepted the copy.
inline void FeedDamagedCopies(std::span<const std::uint8_t> good,
                              const std::function<bool(std::span<const std::uint8_t>)>& parse,
                              const DamageOptions& options = {}) {
    auto feed = [&](const std::vector<std::uint8_t>& copy) {
        auto block = std::make_unique<std::uint8_t[]>(copy.size() + (copy.empty() ? 1 : 0));
        std::copy(copy.begin(), copy.end(), block.get());
        return parse(std::span<const std::uint8_t>(block.get(), copy.size()));
    };

    std::vector<std::uint8_t> whole(good.begin(), good.end());
    if (options.ExpectGoodAccepted) {
        ASSERT_TRUE(feed(whole)) << "the undamaged file is refused";
    }

    std::size_t stride = good.size() <= options.MaxCuts ? 1 : good.size() / options.MaxCuts + 1;
    for (std::size_t length = 0; length < good.size(); length += stride) {
        SCOPED_TRACE(fmt::format("cut off after {} bytes", length));
        feed(std::vector<std::uint8_t>(good.begin(), good.begin() + length));
    }
    if (good.empty()) return;

    std::uint32_t state = options.Seed | 1;
    auto next = [&] {  // xorshift: the same copies on every run
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (int copyIndex = 0; copyIndex < options.FlippedCopies; ++copyIndex) {
        std::vector<std::uint8_t> copy = whole;
        int flips = 1 + static_cast<int>(next() % options.MaxFlipsPerCopy);
        std::string where;
        for (int i = 0; i < flips; ++i) {
            std::size_t bit = next() % (copy.size() * 8);
            copy[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
            where += fmt::format(" {}:{}", bit / 8, bit % 8);
        }
        SCOPED_TRACE(fmt::format("bits flipped at byte:bit{}", where));
        feed(copy);
    }
}

inline void FeedDamagedCopies(std::string_view good,
                              const std::function<bool(std::span<const std::uint8_t>)>& parse,
                              const DamageOptions& options = {}) {
    FeedDamagedCopies(std::span<const std::uint8_t>(
                          reinterpret_cast<const std::uint8_t*>(good.data()), good.size()),
                      parse, options);
}

}  // namespace w9::test
