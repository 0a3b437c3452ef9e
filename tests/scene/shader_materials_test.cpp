// The shader materials: a see-through pane with fades reflects the sky in every subset unless
// highlights are off, and a trophy's lightning turns with the game's clock.
#include "scene/materials/shader_materials.h"

#include <gtest/gtest.h>

#include "items/item.h"
#include "model/mesh/mesh_node.h"
#include "render/render_fixture.h"

namespace w9 {
namespace {

std::unique_ptr<MeshNode> MakePane(bool fades) {
    auto node = std::make_unique<MeshNode>();
    node->Geometry = Mesh(mesh_formats::ColouredPiece, 4, 2);
    const Vector3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (std::uint32_t v = 0; v < 4; ++v) node->Geometry.SetPosition(v, corners[v]);
    const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::copy(std::begin(indices), std::end(indices), node->Geometry.EditIndices().begin());
    node->Geometry.EditAttributes()[1] = 1;
    node->Geometry.SortByAttribute();
    node->ComputeBoxFromMesh();
    node->Subsets.resize(2);
    if (fades)
        node->Fades = std::vector<SubsetFade>{{120, 120, 0, 3, false}, {200, 200, 0, 3, false}};
    return node;
}

class ShaderMaterialsTest : public test::RenderFixture {
protected:
    ShaderMaterialsTest() { Textures(); }
    ShaderMaterials Materials;
    ShaderMaterialFrame Frame;
};

TEST_F(ShaderMaterialsTest, APaneWithFadesReflectsTheSkyInEverySubset) {
    auto pane = MakePane(true);
    std::vector<bool> drawn;
    Device->BeginScene();
    EXPECT_FALSE(Materials.Apply(*Device, *pane, drawn, Frame));
    Device->EndScene();
    EXPECT_EQ(Materials.DrawnCount(), 2);
    EXPECT_EQ(drawn, (std::vector<bool>{true, true}));
    EXPECT_TRUE(gfx::Has(pane->Geometry.Format(), gfx::VertexFormat::Normal));
    Vector3 normal = pane->Geometry.Normal(0);
    EXPECT_NEAR(Length(normal), 1.0f, 1e-5f);
    EXPECT_LT(normal.X, 0) << "points away from the centre";

    // With highlights off the normals go again and the node draws itself.
    Frame.Highlights = false;
    drawn.assign(2, false);
    EXPECT_FALSE(Materials.Apply(*Device, *pane, drawn, Frame));
    EXPECT_EQ(Materials.DrawnCount(), 0);
    EXPECT_FALSE(gfx::Has(pane->Geometry.Format(), gfx::VertexFormat::Normal));
}

TEST_F(ShaderMaterialsTest, OnlyTheLightningOverrideDrawsAPlainNode) {
    auto node = MakePane(false);
    std::vector<bool> drawn;
    EXPECT_FALSE(Materials.Apply(*Device, *node, drawn, Frame));

    Materials.SetOverride(LightningOverrideKind);
    Frame.GameFrameTime = 0.2f;
    Device->BeginScene();
    EXPECT_TRUE(Materials.Apply(*Device, *node, drawn, Frame));
    EXPECT_TRUE(Materials.Apply(*Device, *node, drawn, Frame));
    Device->EndScene();
    EXPECT_FLOAT_EQ(Materials.LightningAngle(), 0.2f);
    EXPECT_EQ(Device->CurrentState().Get(1, gfx::StageState::ColorOp),
              std::uint32_t(gfx::TextureOp::Disable));

    Materials.SetOverride(0);
    EXPECT_FALSE(Materials.Apply(*Device, *node, drawn, Frame));
}

}  // namespace
}  // namespace w9
