#include "scene/light_maps/light_map_plane.h"

#include <algorithm>
#include <cmath>

#include "core/files/byte_reader.h"
#include "core/files/vector_fields.h"
#include "scene/light_maps/light_map_composer.h"

namespace w9 {
namespace {

constexpr std::uint32_t PackedBit = 1u << 31;
constexpr std::uint32_t NotEulerBit = 1u << 30;
constexpr std::uint32_t NotMirroredBit = 1u << 29;
constexpr std::uint32_t NormalIsRowBit = 1u << 28;

float Dequantise(std::uint16_t q, float range, float offset) {
    return float(q) * range / 65535 + offset;
}

void ReadRectangle(ByteReader& reader, bool doubleDim, bool packed, LightmapPlane& plane) {
    if (doubleDim && packed) {
        std::uint32_t c = reader.U32();
        std::uint32_t e = reader.U8();
        plane.Left = float(c & 0x1FF);
        plane.Top = float(c >> 9 & 0x1FF);
        plane.Width = float(c >> 18 & 0x1FF);
        plane.Height = float(e * 16 + (c >> 27 & 0x1F));
    } else if (doubleDim) {
        plane.Left = reader.U16();
        plane.Top = reader.U16();
        plane.Width = reader.U16();
        plane.Height = reader.U16();
    } else {
        plane.Left = reader.U8();
        plane.Top = reader.U8();
        int width = reader.U8();
        int height = reader.U8();
        plane.Width = float(width == 0 ? 256 : width);
        plane.Height = float(height == 0 ? 256 : height);
    }
}

Vector3 SafeGradient(const Vector3& step, float length) {
    return length > 0 ? step / (length * length) : step;
}

}  // namespace

Vector3 LightmapPlane::TexelToWorld(const LightmapPlane& plane, const LightmapPlaneFrame& f,
                                    float u, float v) {
    float a = ((u - plane.Left) * 2 / plane.Width - 1) * f.Su;
    float b = ((v - plane.Top) * 2 / plane.Height - 1) * f.Sv;
    Vector3 local{f.Cx + a * f.Ux + b * f.Vx, 0, f.Cz + a * f.Uz + b * f.Vz};
    return TransformPoint(local, f.M);
}

float LightmapPlane::DistanceSquaredTo(const Vector3& point) const {
    Vector3 p = point - Origin;
    float s = Dot(p, UGradient) * UStepLength;
    float t = Dot(p, VGradient) * VStepLength;
    float n = Dot(p, Normal);
    float result = n * n;
    if (s < 0)
        result += s * s;
    else if (s > UEdge)
        result += (s - UEdge) * (s - UEdge);
    if (t < 0)
        result += t * t;
    else if (t > VEdge)
        result += (t - VEdge) * (t - VEdge);
    return result;
}

std::optional<LightmapPlane::Hit> LightmapPlane::IntersectSegment(const Vector3& start,
                                                                  const Vector3& along) const {
    float across = Dot(Normal, along);
    if (std::fabs(across) < 0.000001f) return std::nullopt;
    float fraction = (-D - Dot(Normal, start)) / across;
    if (fraction < 0 || fraction > 1) return std::nullopt;
    Vector3 hit = start + along * fraction - Origin;
    float u = Dot(hit, UGradient);
    float v = Dot(hit, VGradient);
    if (!(u > 0 && u < Width && v > 0 && v < Height)) return std::nullopt;
    return Hit{fraction, u, v};
}

std::optional<LightmapPlane> ReadLightmapPlane(ByteReader& reader, bool doubleDim,
                                               LightmapPlaneFrame& frame) {
    LightmapPlane plane;
    std::uint32_t first = reader.U32();
    bool packed = (first & PackedBit) != 0;
    if (packed) {
        plane.Id = first & 0xFFFFF;
        plane.LightMap = int(first >> 21 & 0x3F);
    } else {
        plane.Id = first;
        plane.LightMap = reader.U8();
    }
    ReadRectangle(reader, doubleDim, packed, plane);
    if (packed) {
        frame.Cx = Dequantise(reader.U16(), 210, -105);
        frame.Cz = Dequantise(reader.U16(), 210, -105);
        float f = reader.F32();
        float a = std::fabs(f) - 1;
        frame.Ux = std::cos(a);
        frame.Uz = std::sin(a);
        if (f < 0) {
            frame.Vx = -std::sin(a);
            frame.Vz = std::cos(a);
        } else {
            frame.Vx = std::sin(a);
            frame.Vz = -std::cos(a);
        }
        frame.Su = Dequantise(reader.U16(), 135, 0);
        frame.Sv = Dequantise(reader.U16(), 135, 0);
        Vector3 translation{Dequantise(reader.U16(), 240, -120), Dequantise(reader.U16(), 125, -60),
                            0};
        translation.Z = Dequantise(reader.U16(), 240, -120);
        Matrix4 m;
        if ((first & NotEulerBit) && (first & NotMirroredBit)) {
            for (int r = 0; r < 3; ++r) m.SetRow(r, ReadVector3(reader));
        } else {
            float a1 = reader.F32();
            float a2 = reader.F32();
            float a3 = reader.F32();
            m = Matrix4::RotationY(-a2) * (Matrix4::RotationZ(a3) * Matrix4::RotationX(a1));
            if (first & NotEulerBit) {
                m.SetRow(0, -m.Row(0));
                m.SetRow(2, -m.Row(2));
            }
        }
        m.SetTranslation(translation);
        frame.M = m;
        plane.Normal = (first & NormalIsRowBit) ? m.Row(1) : -m.Row(1);
    } else {
        frame.Cx = reader.F32();
        frame.Cz = reader.F32();
        frame.Ux = reader.F32();
        frame.Uz = reader.F32();
        frame.Vx = reader.F32();
        frame.Vz = reader.F32();
        frame.Su = reader.F32();
        frame.Sv = reader.F32();
        reader.Skip(8);
        Matrix4 m;
        m.SetRow(0, ReadVector3(reader));
        m.SetRow(2, ReadVector3(reader));
        m.SetRow(1, ReadVector3(reader));
        m.SetTranslation(ReadVector3(reader));
        frame.M = m;
        plane.Normal = ReadVector3(reader);
        reader.U8();
    }
    if (!reader.Ok()) return std::nullopt;
    float length = Length(plane.Normal);
    if (length > 0) plane.Normal = plane.Normal / length;

    plane.Origin = LightmapPlane::TexelToWorld(plane, frame, plane.Left, plane.Top);
    plane.D = -Dot(plane.Normal, plane.Origin);
    plane.UStep =
        LightmapPlane::TexelToWorld(plane, frame, plane.Left + 1, plane.Top) - plane.Origin;
    plane.VStep =
        LightmapPlane::TexelToWorld(plane, frame, plane.Left, plane.Top + 1) - plane.Origin;
    plane.UStepLength = Length(plane.UStep);
    plane.VStepLength = Length(plane.VStep);
    plane.UGradient = SafeGradient(plane.UStep, plane.UStepLength);
    plane.VGradient = SafeGradient(plane.VStep, plane.VStepLength);
    plane.UEdge =
        Length(LightmapPlane::TexelToWorld(plane, frame, plane.Left + plane.Width, plane.Top) -
               plane.Origin);
    plane.VEdge =
        Length(LightmapPlane::TexelToWorld(plane, frame, plane.Left, plane.Top + plane.Height) -
               plane.Origin);
    return plane;
}

std::vector<LightmapPlane> ReadLightmapPlanes(std::span<const std::uint8_t> data, bool doubleDim,
                                              int lightMapSize) {
    std::vector<LightmapPlane> planes;
    ByteReader reader(data, "LMPInfo");
    LightmapPlaneFrame frame;
    float size = float(lightMapSize);
    while (!reader.AtEnd()) {
        std::optional<LightmapPlane> plane = ReadLightmapPlane(reader, doubleDim, frame);
        if (!plane) break;
        if (plane->LightMap >= LightMapLimit) continue;
        // Clip to the texture; the world mapping stays as read.
        plane->Left = std::clamp(plane->Left, 0.0f, size);
        plane->Top = std::clamp(plane->Top, 0.0f, size);
        plane->Width = std::min(plane->Width, size - plane->Left);
        plane->Height = std::min(plane->Height, size - plane->Top);
        if (plane->Width <= 0 || plane->Height <= 0) continue;
        planes.push_back(*plane);
    }
    return planes;
}

}  // namespace w9
