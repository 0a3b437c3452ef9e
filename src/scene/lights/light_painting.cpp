// Dynamic lights painted into the light maps. A light is painted once and taken out again (its
// saved texels written back) before it is painted anew; lights whose rectangles overlap are
// taken out in the reverse order of their painting and painted again together, which the order
// of the painted list and the overlap marks guarantee.
#include <algorithm>
#include <cmath>

#include "render/world/cone_tests.h"
#include "scene/lights/light_manager.h"
#include "scene/lights/light_plane_grid.h"

namespace w9 {
namespace {

bool ListsOverlap(const std::vector<PaintRect>& a, const std::vector<PaintRect>& b) {
    for (const PaintRect& x : a)
        for (const PaintRect& y : b)
            if (x.Bounds.Overlaps(y.Bounds)) return true;
    return false;
}

struct CellRange {
    int X0, X1, Z0, Z1;
};

CellRange CellsSpanning(const LightPlaneGrid& grid, float minX, float maxX, float minZ,
                        float maxZ) {
    constexpr int last = LightPlaneGrid::Cells - 1;
    return {std::clamp(grid.CellOf(minX), 0, last), std::clamp(grid.CellOf(maxX), 0, last),
            std::clamp(grid.CellOf(minZ), 0, last), std::clamp(grid.CellOf(maxZ), 0, last)};
}

SpotFrustum FrustumOf(const Light& light, const Vector3& axis) {
    SpotFrustum frustum;
    frustum.Apex = light.Position;
    frustum.Axis = axis;
    Vector3 far = light.Position + axis * light.Range;
    float h = std::tan(light.Phi) * light.Range;
    Vector3 r = axis.Y < 0.9f ? Vector3{0, 1, 0} : Vector3{1, 0, 0};
    Vector3 s1 = Cross(axis, r), s2 = Cross(axis, s1);
    frustum.Corners = {far + (s1 + s2) * h, far + (s2 - s1) * h, far - (s1 + s2) * h,
                       far + (s1 - s2) * h};
    return frustum;
}

}  // namespace

void LightManager::Restore(LightPaint& paint) {
    Light* light = Resolve(paint.Id);
    if (!light || !light->Dirty || !paint.Painted) return;
    paint.Painted = false;
    PaintCanvas* canvas = m_Surroundings.Canvas();
    for (int i = 0; i < PaintedLightMaps; ++i) {
        std::vector<PaintRect>& rects = paint.Rects[i];
        if (rects.empty()) continue;
        if (canvas) {
            TexelSurface surface = canvas->Lock(i);
            if (!surface.Texels.empty()) {
                for (const PaintRect& rect : rects) rect.Restore(surface);
                canvas->Unlock(i, surface);
            }
        }
        rects.clear();
    }
}

void LightManager::RestorePainting(bool markAll) {
    for (auto it = m_Painted.begin(); it != m_Painted.end();) {
        if (Light* light = Resolve(it->Id); light && markAll) light->Dirty = true;
        Restore(*it);
        if (it->RemovePending) {
            LightId id = it->Id;
            it = m_Painted.erase(it);
            Free(id);
        } else {
            ++it;
        }
    }
}

void LightManager::MarkOverlapping(std::size_t record) {
    LightPaint& r = m_Painted[record];
    Light* light = Resolve(r.Id);
    if (!light) return;
    if (r.RemovePending) light->Dirty = true;
    if (!light->Dirty) return;
    for (std::size_t n = 0; n < m_Painted.size(); ++n) {
        LightPaint& other = m_Painted[n];
        Light* otherLight = Resolve(other.Id);
        if (!otherLight || otherLight->Dirty || other.RemovePending) continue;
        for (int i = 0; i < PaintedLightMaps; ++i) {
            if (r.HasRects(i) && other.HasRects(i) && ListsOverlap(r.Rects[i], other.Rects[i])) {
                otherLight->Dirty = true;
                MarkOverlapping(n);
                break;
            }
        }
    }
}

void LightManager::MarkAllOverlaps() {
    for (std::size_t i = 0; i < m_Painted.size(); ++i) MarkOverlapping(i);
    bool allDirty = std::all_of(m_Painted.begin(), m_Painted.end(), [&](const LightPaint& p) {
        const Light* light = Resolve(p.Id);
        return !light || light->Dirty;
    });
    if (!allDirty)
        for (std::size_t i = 0; i < m_Painted.size(); ++i) MarkOverlapping(i);
}

void LightManager::ReorderAndRepaint() {
    std::vector<LightPaint> dirty, clean;
    for (LightPaint& paint : m_Painted) {
        const Light* light = Resolve(paint.Id);
        bool isDirty = light && light->Dirty;
        Repaint(paint);
        (isDirty ? dirty : clean).push_back(std::move(paint));
    }
    // The one painted last comes first: restore passes undo in reverse order of painting.
    std::reverse(dirty.begin(), dirty.end());
    m_Painted = std::move(dirty);
    for (LightPaint& paint : clean) m_Painted.push_back(std::move(paint));
}

void LightManager::ForgetPainting(int index) {
    if (index < 0 || index >= PaintedLightMaps) return;
    for (LightPaint& paint : m_Painted) {
        paint.Rects[index].clear();
        if (Light* light = Resolve(paint.Id)) light->Dirty = true;
    }
}

void LightManager::CollectPlanes(LightPaint& paint, const Light& light, LightPlaneGrid& grid) {
    const std::vector<LightmapPlane>& planes = grid.Planes();
    const Vector3& p = light.Position;
    float range = light.Range;
    auto add = [&](std::int32_t index) {
        const LightmapPlane& plane = planes[std::size_t(index)];
        if (plane.LightMap < 0 || plane.LightMap >= PaintedLightMaps) return;
        PaintRect rect;
        rect.Plane = &plane;
        rect.Bounds.X0 = int(plane.Left);
        rect.Bounds.Y0 = int(plane.Top);
        rect.Bounds.X1 = int(float(rect.Bounds.X0) + plane.Width - 1);
        rect.Bounds.Y1 = int(float(rect.Bounds.Y0) + plane.Height - 1);
        std::vector<PaintRect>& list = paint.Rects[plane.LightMap];
        list.insert(list.begin(), std::move(rect));
    };
    int visit = grid.NextVisit();
    if (light.Kind == LightKind::Point) {
        CellRange cells = CellsSpanning(grid, p.X - range, p.X + range, p.Z - range, p.Z + range);
        for (int x = cells.X0; x <= cells.X1; ++x)
            for (int z = cells.Z0; z <= cells.Z1; ++z)
                for (std::int32_t index : grid.PlanesIn(x, z)) {
                    if (!grid.Visit(index, visit)) continue;
                    const LightmapPlane& plane = planes[std::size_t(index)];
                    float d = Dot(p - plane.Origin, plane.Normal);
                    if (d >= 0 && d < range) add(index);
                }
        return;
    }
    Vector3 axis = Normalize(light.Direction);
    paint.Frustum = FrustumOf(light, axis);
    LightCone cone{p, axis, std::cos(light.Phi), std::sin(light.Phi), range * range};
    Vector3 far = p + axis * range;
    float h = std::tan(light.Phi) * range;
    CellRange cells = CellsSpanning(grid, std::min({p.X, far.X - h}), std::max({p.X, far.X + h}),
                                    std::min({p.Z, far.Z - h}), std::max({p.Z, far.Z + h}));
    for (int x = cells.X0; x <= cells.X1; ++x)
        for (int z = cells.Z0; z <= cells.Z1; ++z)
            for (std::int32_t index : grid.PlanesIn(x, z)) {
                if (!grid.Visit(index, visit)) continue;
                const LightmapPlane& plane = planes[std::size_t(index)];
                if (!(Dot(axis, plane.Normal) < cone.CosHalfAngle)) continue;
                if (!(plane.DistanceSquaredTo(p) < cone.RangeSquared)) continue;
                SurfacePatch patch{plane.Origin, plane.UStep * plane.Width,
                                   plane.VStep * plane.Height};
                if (ConeTouchesPatch(patch, cone)) add(index);
            }
}

void LightManager::Repaint(LightPaint& paint) {
    Light* light = Resolve(paint.Id);
    if (!light || !light->Dirty) return;
    light->Dirty = false;
    paint.Painted = true;
    if (light->Kind != LightKind::Point && light->Kind != LightKind::Spot) return;
    PaintCanvas* canvas = m_Surroundings.Canvas();
    LightPlaneGrid* grid = canvas ? canvas->Planes() : nullptr;
    if (!grid) return;
    CollectPlanes(paint, *light, *grid);
    ShadowTest shadow = [canvas](const Vector3& from, const Vector3& to) {
        return canvas->ShadowBlocked(from, to);
    };
    for (int i = 0; i < PaintedLightMaps; ++i) {
        std::vector<PaintRect>& rects = paint.Rects[i];
        if (rects.empty()) continue;
        TexelSurface surface = canvas->Lock(i);
        if (surface.Texels.empty()) {
            rects.clear();
            continue;
        }
        std::vector<PaintRect> kept;
        for (PaintRect& rect : rects) {
            canvas->StartRectangle();
            if (rect.Paint(surface, *light, paint.Frustum, shadow)) kept.push_back(std::move(rect));
        }
        rects = std::move(kept);
        canvas->Unlock(i, surface);
    }
}

}  // namespace w9
