#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "scene/sky/dome_tessellation.h"
#include "scene/sky/sky_dome.h"

namespace w9 {
namespace {

constexpr int DomeSize = 400;

std::vector<std::int16_t> Flat(std::int16_t height) {
    return std::vector<std::int16_t>(DomeGridSide * DomeGridSide, height);
}

// A view whose depth term is the same large value everywhere: every split is worth one point.
Matrix4 FarView() {
    Matrix4 view = Matrix4::Identity();
    view.M[2][2] = 0;
    view.M[3][2] = -100000;
    return view;
}

double AreaXZ(const std::vector<Vector3>& v) {
    double area = 0;
    for (std::size_t t = 0; t + 2 < v.size(); t += 3) {
        Vector3 a = v[t + 1] - v[t], b = v[t + 2] - v[t];
        area += std::fabs(double(a.X) * b.Z - double(a.Z) * b.X) / 2;
    }
    return area;
}

// Every edge inside the dome must be shared by two triangles: an edge used once away from the
// border is a crack.
int CrackEdges(const std::vector<Vector3>& v) {
    std::map<std::pair<std::pair<float, float>, std::pair<float, float>>, int> edges;
    for (std::size_t t = 0; t + 2 < v.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            std::pair<float, float> p{v[t + e].X, v[t + e].Z},
                q{v[t + (e + 1) % 3].X, v[t + (e + 1) % 3].Z};
            ++edges[p < q ? std::pair{p, q} : std::pair{q, p}];
        }
    int cracks = 0;
    float edge = DomeSize / 2.0f;
    for (const auto& [key, count] : edges) {
        auto onBorder = [&](float a, float b) { return a == b && std::fabs(a) == edge; };
        bool border = onBorder(key.first.first, key.second.first) ||
                      onBorder(key.first.second, key.second.second);
        if (count != 2 && !border) ++cracks;
    }
    return cracks;
}

TEST(DomeTessellation, CountsAndCoverage) {
    struct Case {
        const char* Name;
        std::vector<std::int16_t> Grid;
        Matrix4 View;
        int Target;
        int MinLeaves, MaxLeaves;
    };
    const Case cases[] = {
        // Nothing asked: the 16 patches' 32 roots.
        {"roots", Flat(0), Matrix4::Identity(), 0, 32, 32},
        // Flat and far: every split is worth the same, down to the finest level at most.
        {"flat", Flat(0), FarView(), DomeTriangleTarget, DomeTriangleTarget, 2048},
        {"beyond the finest", Flat(0), FarView(), 5000, 1, 2048},
        {"the sky's bowl", BuildDomeHeightGrid(220, DomeSize, -200), Matrix4::Identity(),
         DomeTriangleTarget, DomeTriangleTarget, 2048},
    };
    for (const Case& c : cases) {
        DomeTessellation mesh = TessellateDome(c.Grid, DomeGridSide, DomeSize, c.View, c.Target);
        EXPECT_GE(mesh.Leaves, c.MinLeaves) << c.Name;
        EXPECT_LE(mesh.Leaves, c.MaxLeaves) << c.Name;
        EXPECT_LE(mesh.Steps, DomeStepLimit) << c.Name;
        if (c.Grid[0] == 0) {
            EXPECT_EQ(int(mesh.Vertices.size()), 3 * mesh.Leaves) << c.Name;
            EXPECT_NEAR(AreaXZ(mesh.Vertices), double(DomeSize) * DomeSize, 1) << c.Name;
            EXPECT_EQ(CrackEdges(mesh.Vertices), 0) << c.Name;
        }
    }
}

TEST(DomeTessellation, TheRimBelowTheHorizonIsLeftOut) {
    DomeTessellation mesh =
        TessellateDome(BuildDomeHeightGrid(220, DomeSize, -200), DomeGridSide, DomeSize, FarView());
    // The bowl drops below the horizon cut at its rim: those triangles are left out.
    EXPECT_LT(int(mesh.Vertices.size()), 3 * mesh.Leaves);
    for (const Vector3& v : mesh.Vertices) EXPECT_LE(std::fabs(v.X), DomeSize / 2.0f);
    DomeTessellation sunk = TessellateDome(Flat(-150), DomeGridSide, DomeSize, FarView());
    EXPECT_TRUE(sunk.Vertices.empty());
}

}  // namespace
}  // namespace w9
