#include "scene/lights/spot_beam.h"

#include <algorithm>
#include <cmath>

#include "scene/lights/light.h"
#include "scene/lights/light_manager.h"

namespace w9 {
namespace {

constexpr float BeamLength = 1.5f;
constexpr float BaseLength = 1.05f;
constexpr float GroupWidthMargin = 0.25f, GroupHeightMargin = 0.45f;
constexpr float TextureEdge = 0.99f;
// Closer than this share of its range, a grouped lamp's corona tests its own point.
constexpr float GroupGlowShare = 0.35714287f;

std::uint8_t Channel(float c) { return std::uint8_t(std::clamp(c * 255.0f, 0.0f, 255.0f)); }

}  // namespace

void SpotBeam::BuildGeometry(const w9::Light& light) {
    Vector3 d = Normalize(light.Direction);
    Vector3 r = d.X != 0 || d.Z != 0 ? Vector3{0, 1, 0} : Vector3{0, 0, 1};
    Vector3 u = Normalize(r - d * Dot(r, d));
    Vector3 s = Cross(d, u);
    float f = BeamLength * light.Range;
    float g = std::tan(light.Phi / 2) * f;
    // A dynamic light's beam has no near rectangle: it starts as a point at the light.
    float ratio = Width > 0 ? Height / Width : 1;
    float k = g != 0 ? Width / (2 * g) : 0;
    Vector3 q = d * f, c = u * g, o = s * (g * ratio);
    Vector3 far[4] = {q + c + o, q + c - o, q - c - o, q - c + o};
    Vector3 shift = light.Position - q * k;
    Argb colour = MakeArgb(BeamAlpha, Channel(light.Diffuse.R), Channel(light.Diffuse.G),
                           Channel(light.Diffuse.B));
    float b = std::min((1 - k) / 2, TextureEdge), m = std::min(k / 2, TextureEdge);
    const float uv[4][2] = {
        {0, TextureEdge}, {b, m}, {TextureEdge, TextureEdge}, {TextureEdge - b, m}};
    for (int i = 0; i < 5; ++i) {
        const Vector3& corner = far[i % 4];
        // The texture pairs run A, B, A, B, A along the sides.
        int pair = i % 2;
        Vertices[2 * i] = {corner + shift, colour, uv[2 * pair][0], uv[2 * pair][1]};
        Vertices[2 * i + 1] = {corner * k + shift, colour, uv[2 * pair + 1][0],
                               uv[2 * pair + 1][1]};
    }
    for (int side = 0; side < 4; ++side) {
        const Vector3& a = Vertices[2 * side].Position;
        const Vector3& an = Vertices[2 * side + 1].Position;
        const Vector3& next = Vertices[2 * side + 2].Position;
        Normals[side] = Cross(an - a, an - next);
    }
    Base = light.Position + light.Direction * (light.Range * BaseLength);
}

unsigned SpotBeam::SidesFacing(const Vector3& eye, const w9::Light& light) const {
    if (Dot(eye - Base, light.Direction) > 0) return 0xF;
    unsigned sides = 0;
    for (int side = 0; side < 4; ++side)
        if (Dot(eye - Vertices[2 * side].Position, Normals[side]) >= 0) sides |= 1u << side;
    return sides ? sides : 0xF;
}

std::array<BeamVertex, 6> SpotBeam::SideTriangles(int side) const {
    int k = 2 * side;
    return {Vertices[k],     Vertices[k + 1], Vertices[k + 2],
            Vertices[k + 1], Vertices[k + 2], Vertices[k + 3]};
}

GroupRectangle GroupBeamRectangle(const Vector3& a, std::span<const Vector3> positions) {
    GroupRectangle rect;
    if (positions.empty()) return rect;
    for (const Vector3& p : positions) rect.Centre = rect.Centre + p;
    rect.Centre = rect.Centre / float(positions.size());
    Vector3 r = std::sqrt(a.X * a.X + a.Z * a.Z) >= 0.001f ? Vector3{0, 1, 0} : Vector3{0, 0, 1};
    float ar = Dot(a, r), aa = LengthSquared(a);
    Vector3 p1 = std::fabs(ar) <= 0.001f ? r - a * (ar / aa) : a - r * (aa / ar);
    Vector3 p2 = Cross(r, a);
    float w = 0, h = 0;
    for (const Vector3& p : positions) {
        w = std::max(w, std::fabs(Dot(p - rect.Centre, p1)));
        h = std::max(h, std::fabs(Dot(p - rect.Centre, p2)));
    }
    float l1 = Length(p1), l2 = Length(p2);
    rect.Width = (l1 > 0 ? 2 * w / l1 : 0) + GroupWidthMargin;
    rect.Height = (l2 > 0 ? 2 * h / l2 : 0) + GroupHeightMargin;
    return rect;
}

SpotBeam* LightManager::BeamOf(LightId id) {
    auto cone =
        std::find_if(m_Beams.begin(), m_Beams.end(), [&](const SpotBeam& c) { return c.Id == id; });
    return cone != m_Beams.end() ? &*cone : nullptr;
}

void LightManager::SetBeamsOn(LightId id, bool on) {
    for (SpotBeam& cone : m_Beams)
        if (cone.Id == id) cone.On = on;
}

void LightManager::AddBeam(std::int32_t group, LightId id, float width, float height, bool on) {
    const Light& light = *Find(id);
    SpotBeam cone;
    cone.Id = id;
    cone.Group = group;
    cone.On = on;
    cone.Width = width;
    cone.Height = height;
    cone.Centre = light.Position;
    if (group < 0) {
        cone.BuildGeometry(light);
        m_Beams.insert(m_Beams.begin(), cone);
        return;
    }
    std::vector<Vector3> positions{light.Position};
    for (const SpotBeam& other : m_Beams)
        if (other.Group == group)
            if (const Light* member = Find(other.Id)) positions.push_back(member->Position);
    GroupRectangle rect = GroupBeamRectangle(light.Direction, positions);
    cone.Width = rect.Width;
    cone.Height = rect.Height;
    cone.Centre = rect.Centre;
    cone.BuildGeometry(light);
    for (SpotBeam& other : m_Beams) {
        if (other.Group != group) continue;
        other.Width = cone.Width;
        other.Height = cone.Height;
        other.Centre = cone.Centre;
        other.Vertices = cone.Vertices;
        other.Normals = cone.Normals;
        other.Base = cone.Base;
    }
    m_Beams.insert(m_Beams.begin(), cone);
}

void LightManager::RemoveBeam(LightId id) {
    std::erase_if(m_Beams, [&](const SpotBeam& c) { return c.Id == id; });
}

void LightManager::DrawBeams(float dt) {
    Vector3 eye = m_Surroundings.Eye();
    for (SpotBeam& cone : m_Beams) cone.Visible = false;
    for (std::size_t i = 0; i < m_Beams.size(); ++i) {
        SpotBeam& cone = m_Beams[i];
        const Light* light = Find(cone.Id);
        if (!cone.On || !light) continue;
        bool visible;
        if (cone.Visible) {
            visible = true;
        } else if (cone.Group >= 0 &&
                   Length(eye - light->Position) > light->Range * GroupGlowShare) {
            visible = m_Surroundings.IsPointVisible(cone.Centre);
            cone.Visible = visible;
            if (visible)
                for (std::size_t j = i + 1; j < m_Beams.size(); ++j)
                    if (m_Beams[j].Group == cone.Group) m_Beams[j].Visible = true;
        } else {
            visible = m_Surroundings.IsPointVisible(light->Position);
        }
        float step = cone.GlowFadeTime > 0 ? dt / cone.GlowFadeTime : 1;
        cone.Glow = std::clamp(cone.Glow + (visible ? step : -step), 0.0f, 1.0f);
        if (cone.Glow > 0) m_Surroundings.QueueCorona(cone, *light);
    }

    for (SpotBeam& cone : m_Beams) cone.Visible = true;
    for (SpotBeam& cone : m_Beams) {
        const Light* light = Find(cone.Id);
        if (!cone.Visible || !cone.On || !light) continue;
        if (cone.Group >= 0)
            for (SpotBeam& other : m_Beams)
                if (other.Group == cone.Group) other.Visible = false;
        unsigned sides = cone.SidesFacing(eye, *light);
        for (int side = 0; side < 4; ++side) {
            if (!(sides & (1u << side))) continue;
            std::array<BeamVertex, 6> triangles = cone.SideTriangles(side);
            m_Surroundings.QueueBeam(std::span<const BeamVertex, 3>(triangles.data(), 3));
            m_Surroundings.QueueBeam(std::span<const BeamVertex, 3>(triangles.data() + 3, 3));
        }
    }
}

}  // namespace w9
