// The shader materials: a see-through pane with fades reflects the sky in every subset unless
// highlights are off, and a trophy's lightning turns with the game's clock.
#include "scene/materials/shader_materials.h"

#include <gtest/gtest.h>

#include "core/base/installed.h"
#include "items/item.h"
#include "model/mesh/mesh_node.h"
#include "model/model_instance.h"
#include "physics/ground_object.h"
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

TEST(SceneModelHooks, ThingsOnTheGroundShowOnceSeen) {
    Installed<BodyLists> bodies;
    CreateShaderMaterials();  // installs the game's model hooks
    PhysicsBody& body =
        bodies->GroundObjects.Add(std::make_unique<GroundObject>(Vector3{}, "", nullptr, false));
    auto& object = static_cast<GroundObject&>(body);
    std::string name = "Actors\\none.act";
    ModelInstance model(nullptr, name, nullptr);
    ModelInstance part(nullptr, name, nullptr);
    model.GroundObject = std::uint32_t(object.Id()) + 1;
    ModelHooks& hooks = CurrentModelHooks();
    // Nobody of the player's side has seen it: neither it nor what hangs from it is drawn.
    EXPECT_FALSE(hooks.IsShown(model));
    EXPECT_TRUE(hooks.IsShown(part));  // not a thing on the ground
    object.Revealed = true;
    EXPECT_TRUE(hooks.IsShown(model));
    DeleteShaderMaterials();
}

}  // namespace
}  // namespace w9
