#include "scene/light_maps/light_map_composer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "core/files/byte_reader.h"
#include "core/math/random.h"
#include "scene/light_maps/baked_light_sources.h"

namespace w9 {
namespace {

constexpr std::uint32_t FlagMark = 0x7CFF7CFF;
constexpr std::int64_t ChannelMax = 65535;
constexpr float SunJitter = 0.16f;
constexpr float MoonJitter = 0.4f;

// A texel while it is composed: red, green, blue and alpha (overflow) on the 0..65535 scale.
struct Channels {
    std::array<std::int64_t, 4> V{};
};

class TexelStore {
public:
    TexelStore(int size, bool sixteenBit)
        : m_Size(size), m_SixteenBit(sixteenBit), m_Texels(std::size_t(size) * size) {}

    int Size() const { return m_Size; }
    Channels Read(std::size_t at) const {
        std::uint32_t t = m_Texels[at];
        Channels c;
        if (m_SixteenBit) {
            c.V = {(t >> 8 & 0xF) << 12, (t >> 4 & 0xF) << 12, (t & 0xF) << 12,
                   (t >> 12 & 0xF) << 12};
        } else {
            c.V = {(t >> 16 & 0xFF) << 8, (t >> 8 & 0xFF) << 8, (t & 0xFF) << 8, (t >> 24) << 8};
        }
        return c;
    }
    void Write(std::size_t at, const Channels& c) {
        auto top = [&](int i, int bits) { return std::uint32_t(c.V[i]) >> (16 - bits); };
        if (m_SixteenBit) {
            m_Texels[at] = top(3, 4) << 12 | top(0, 4) << 8 | top(1, 4) << 4 | top(2, 4);
        } else {
            m_Texels[at] = top(3, 8) << 24 | top(0, 8) << 16 | top(1, 8) << 8 | top(2, 8);
        }
    }
    std::vector<std::uint32_t> Take() { return std::move(m_Texels); }

private:
    int m_Size;
    bool m_SixteenBit;
    std::vector<std::uint32_t> m_Texels;
};

// Adds v to a channel, keeping what exceeds the scale.
std::int64_t Saturate(std::int64_t v, std::int64_t& overflow) {
    overflow = v > ChannelMax ? v - ChannelMax : 0;
    return std::min(v, ChannelMax);
}

// Truncation towards zero of a value well inside the range of 64-bit integers (colours, sums of
// channels), without a library call.
float Trunc(float x) { return float(std::int64_t(x)); }

float Jitter(Random& random, float width) { return random.Unit() * width + 1 - width / 2; }

class Composer {
public:
    Composer(const LightMapRequest& request, const BakedLightSources& sources,
             LightMapSwitches switches)
        : m_Request(request),
          m_Sources(sources),
          m_Switches(switches),
          m_Store(request.Size, request.SixteenBit),
          m_Random(std::uint32_t(request.Index)) {}

    std::vector<std::uint32_t> Run() {
        SunPass();
        MoonPass();
        for (int i = FirstLampSource; i < BakedSourceCount; ++i) {
            if (m_Sources.IsOn(i) || m_Sources.Source(i).Portal) LightPass(i);
        }
        return m_Store.Take();
    }

private:
    // Reads an entry's switch ids: whether none blocks it. Each id marks the light map in its
    // switch's mask.
    bool ReadIds(ByteReader& reader) {
        int count = reader.U8();
        bool open = true;
        for (int k = 0; k < count && reader.Ok(); ++k) {
            int id = reader.I16();
            if (!reader.Ok()) break;
            int n = id < 0 ? -id : id;
            if (n < 1 || n > int(m_Switches.States.size())) continue;
            if (std::size_t(n - 1) < m_Switches.Masks.size())
                m_Switches.Masks[n - 1] |= 1u << m_Request.Index;
            bool on = m_Switches.States[n - 1] != 0;
            if ((id > 0 && !on) || (id < 0 && on)) open = false;
        }
        return open;
    }

    // One texel record of a sun or moon file: the summed intensity and the last shading flag.
    float ReadTexelRecord(ByteReader& reader, bool withFlag, bool sourceOn, bool& shaded) {
        int count = reader.U8();
        float s = 0;
        shaded = false;
        for (int e = 0; e < count && reader.Ok(); ++e) {
            int intensity = reader.U8();
            if (withFlag) shaded = reader.U8() != 0;
            bool open = intensity != 0 ? ReadIds(reader) : true;
            if (open && sourceOn) s += float(intensity) / 255;
        }
        return reader.Ok() ? s : 0;
    }

    std::array<std::int64_t, 3> AmbientOf(bool shaded) const {
        std::array<std::int64_t, 3> a{};
        for (int c = 0; c < 3; ++c) {
            a[c] = std::int64_t(m_Sources.Ambient()[c]);
            if (shaded) a[c] = std::int64_t(double(a[c]) * 0.75);
        }
        return a;
    }

    void SunPass() {
        std::vector<std::uint8_t> file =
            m_Request.ReadEntry(SunBlendName(m_Request.Slot, m_Request.Index));
        ByteReader reader(file, SunBlendName(m_Request.Slot, m_Request.Index));
        bool present = !file.empty();
        bool withFlag = false;
        if (file.size() >= 4 && file[0] == 0xFF && file[1] == 0x7C && file[2] == 0xFF &&
            file[3] == 0x7C) {
            withFlag = reader.U32() == FlagMark;
        }
        bool sunOn = m_Sources.IsOn(SunSource);
        const float* colour = m_Sources.Source(SunSource).Colour;
        std::size_t texels = std::size_t(m_Store.Size()) * m_Store.Size();
        for (std::size_t at = 0; at < texels; ++at) {
            bool shaded = false;
            // A file cut short leaves the rest of the texels to the ambient light.
            float s = present && reader.Ok() && !reader.AtEnd()
                          ? ReadTexelRecord(reader, withFlag, sunOn, shaded)
                          : 0;
            std::array<std::int64_t, 3> a = AmbientOf(shaded);
            if (!present) a = {a[0], a[0], a[0]};
            Channels out;
            std::int64_t over[3] = {};
            if (!m_Request.NightVision) {
                for (int c = 0; c < 3; ++c) {
                    float jitter = Jitter(m_Random, SunJitter);
                    std::int64_t v =
                        present ? std::int64_t(jitter * Trunc(colour[c]) * s + float(a[c])) : a[c];
                    out.V[c] = Saturate(v, over[c]);
                }
                out.V[3] = std::min((over[0] + over[1] + over[2]) / 4, ChannelMax);
            } else {
                std::int64_t o = 0;
                out.V[1] = Saturate(std::int64_t(2.0 * double(a[0] + a[1] + a[2])), o);
                out.V[3] = std::min(o / 4, ChannelMax);
                float jitter = Jitter(m_Random, SunJitter);
                if (present) {
                    float sum = Trunc(colour[0]) + Trunc(colour[1]) + Trunc(colour[2]);
                    out.V[1] = Saturate(std::int64_t(3 * jitter * s * sum + float(out.V[1])), o);
                    out.V[3] = std::min(out.V[3] + o / 4, ChannelMax);
                }
            }
            m_Store.Write(at, out);
        }
    }

    // One draw per channel; the jitter applies only where the pass has a width for it.
    float Draw(std::optional<float> width) {
        float jitter = Jitter(m_Random, width.value_or(0));
        return width ? jitter : 1.0f;
    }

    // Adds light of a colour and strength to a texel read back.
    void AddLight(std::size_t at, const float* colour, float s, float nightFactor,
                  std::optional<float> jitterWidth) {
        Channels c = m_Store.Read(at);
        std::int64_t over = 0;
        if (!m_Request.NightVision) {
            std::int64_t overSum = 0;
            for (int ch = 0; ch < 3; ++ch) {
                float jitter = Draw(jitterWidth);
                std::int64_t v = std::int64_t(jitter * Trunc(colour[ch]) * s + float(c.V[ch]));
                c.V[ch] = Saturate(v, over);
                overSum += over;
            }
            c.V[3] = std::min(c.V[3] + overSum / 4, ChannelMax);
        } else {
            float jitter = Draw(jitterWidth);
            float sum = Trunc(colour[0]) + Trunc(colour[1]) + Trunc(colour[2]);
            c.V[1] = Saturate(std::int64_t(nightFactor * jitter * s * sum + float(c.V[1])), over);
            c.V[3] = std::min(c.V[3] + over / 4, ChannelMax);
        }
        m_Store.Write(at, c);
    }

    void MoonPass() {
        std::string name = MoonBlendName(m_Request.Slot, m_Request.Index);
        std::vector<std::uint8_t> file = m_Request.ReadEntry(name);
        if (file.empty()) return;
        ByteReader reader(file, name);
        bool moonOn = m_Sources.IsOn(MoonSource);
        const float* colour = m_Sources.Source(MoonSource).Colour;
        std::size_t texels = std::size_t(m_Store.Size()) * m_Store.Size();
        for (std::size_t at = 0; at < texels && reader.Ok() && !reader.AtEnd(); ++at) {
            bool shaded = false;
            float s = ReadTexelRecord(reader, false, moonOn, shaded);
            AddLight(at, colour, s, 2, MoonJitter);
        }
    }

    void LightPass(int source) {
        std::string name = LightBlendName(source, m_Request.Index);
        std::vector<std::uint8_t> file = m_Request.ReadEntry(name);
        if (file.empty()) return;
        const BakedLightSource& light = m_Sources.Source(source);
        float colour[3] = {light.Colour[0], light.Colour[1], light.Colour[2]};
        if (light.Portal) {
            // A window takes its light from the sky.
            if (m_Sources.IsOn(SunSource)) {
                const BakedLightSource& sun = m_Sources.Source(SunSource);
                float factor = (1 - Dot(light.Direction, sun.Direction)) * 0.4f + 0.1f;
                for (int c = 0; c < 3; ++c) colour[c] = sun.Colour[c] * factor;
            } else {
                for (int c = 0; c < 3; ++c) colour[c] = m_Sources.Source(MoonSource).Colour[c];
            }
        }
        ByteReader reader(file, name);
        bool wide = m_Store.Size() > 256;
        int size = m_Store.Size();
        long current = -1;
        float s = 0;
        auto finish = [&] {
            if (current >= 0 && s > 0)
                AddLight(std::size_t(current), colour, s, 1.5f, std::nullopt);
        };
        while (!reader.AtEnd()) {
            int x = wide ? reader.U16() : reader.U8();
            int y = wide ? reader.U16() : reader.U8();
            int intensity = reader.U8();
            bool open = ReadIds(reader);
            if (!reader.Ok()) break;
            // Positions outside the texture are passed over.
            long at = x < size && y < size ? long(y) * size + x : -2;
            if (at != current) {
                finish();
                current = at;
                s = 0;
            }
            if (at >= 0 && open) s += float(intensity) / 255;
        }
        finish();
    }

    const LightMapRequest& m_Request;
    const BakedLightSources& m_Sources;
    LightMapSwitches m_Switches;
    TexelStore m_Store;
    Random m_Random;  // a generator of the light maps' own, seeded with the index
};

}  // namespace

std::string SunBlendName(int slot, int lightMap) {
    return fmt::format("sun{:2d}-{:2d}.blend", slot, lightMap);
}
std::string MoonBlendName(int slot, int lightMap) {
    return fmt::format("moon{:2d}-{:2d}.blend", slot, lightMap);
}
std::string LightBlendName(int source, int lightMap) {
    return fmt::format("l{:3d}-{:2d}.blend", source, lightMap);
}

std::vector<std::uint32_t> ComposeLightMap(const LightMapRequest& request,
                                           const BakedLightSources& sources,
                                           LightMapSwitches switches) {
    if (request.Index < 0 || request.Index >= LightMapLimit || request.Size <= 0) return {};
    return Composer(request, sources, switches).Run();
}

std::vector<Argb> LightMapColours(std::span<const std::uint32_t> texels, bool sixteenBit) {
    std::vector<Argb> colours(texels.size());
    WriteLightMapColours(texels, sixteenBit, colours.data());
    return colours;
}

void WriteLightMapColours(std::span<const std::uint32_t> texels, bool sixteenBit, Argb* out) {
    if (!sixteenBit) {
        std::copy(texels.begin(), texels.end(), out);
        return;
    }
    // Each 4-bit field n becomes the byte nn.
    for (std::uint32_t t : texels) {
        std::uint32_t spread =
            (t & 0xF000) << 12 | (t & 0x0F00) << 8 | (t & 0x00F0) << 4 | (t & 0xF);
        *out++ = spread << 4 | spread;
    }
}

}  // namespace w9
