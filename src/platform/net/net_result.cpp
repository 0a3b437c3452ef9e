#include "platform/net/net_result.h"

#include <array>
#include <utility>

namespace w9 {

namespace {

constexpr std::uint32_t TransportFacility = 0x80158000u;

// The low bits of a transport code and the text that explains it.
constexpr std::array<std::pair<std::uint32_t, int>, 36> TransportTexts{{
    {0x030, 607}, {0x040, 608}, {0x060, 631}, {0x070, 609}, {0x100, 610}, {0x110, 611},
    {0x130, 612}, {0x150, 613}, {0x160, 614}, {0x175, 615}, {0x180, 616}, {0x210, 617},
    {0x220, 618}, {0x230, 632}, {0x250, 619}, {0x260, 634}, {0x270, 620}, {0x280, 635},
    {0x290, 636}, {0x320, 644}, {0x330, 621}, {0x340, 622}, {0x370, 637}, {0x410, 638},
    {0x450, 623}, {0x460, 624}, {0x480, 625}, {0x510, 639}, {0x530, 640}, {0x540, 626},
    {0x570, 627}, {0x590, 628}, {0x600, 629}, {0x610, 642}, {0x630, 643}, {0x640, 630},
}};

constexpr int SuccessText = 606;
constexpr int GeneralFailureText = 633;
constexpr int OutOfMemoryText = 641;
constexpr int UnknownText = 645;

}  // namespace

int NetResultTextId(std::int32_t code) {
    if (code == Code(NetResult::Ok)) return SuccessText;
    if (code == Code(NetResult::Failed)) return GeneralFailureText;
    if (code == Code(NetResult::OutOfMemory)) return OutOfMemoryText;
    const auto bits = static_cast<std::uint32_t>(code);
    if ((bits & 0xFFFFF000u) != TransportFacility) return UnknownText;
    for (const auto& [low, text] : TransportTexts) {
        if (low == (bits & 0xFFFu)) return text;
    }
    return UnknownText;
}

}  // namespace w9
