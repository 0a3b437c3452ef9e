// A damageable object the level places (a barrel, a cart, a squad's car): a body that stands
// where the level's list puts it, loses health to explosions and, once its health is gone, shows
// its damaged model when the game has one. Its model is "objects\" + its file, found by traces
// of scene objects (mode 2).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/math/matrix.h"
#include "physics/physics_body.h"

namespace w9 {

inline constexpr std::string_view SceneObjectFolder = "objects\\";
// What a scene object's model says of itself to traces.
inline constexpr int SceneObjectFlags = 2;

// The damaged model of an object file: "cart.act" is "cart_d.act".
std::string DamagedModelFile(std::string_view file);

class SceneObject : public PhysicsBody {
public:
    static constexpr int CarState = 2;  // the state that marks a squad's car

    SceneObject(std::int32_t id, std::string_view file, const Matrix4& placement, float health);

    // An explosion takes its force, strength / max(1, distance squared) from the blast to the
    // object's middle, off the health; the object does not move.
    void OnExplosion(const Vector3& blastCentre, float strength) override;
    float ApplyBlast(const Vector3& blastCentre, float strength) override;

    // When a damage model change is pending, the damaged model takes the old one's place.
    void ApplyPendingModel();
    bool DamagePending() const { return m_DamagePending; }
    bool ShowsDamagedModel() const { return m_ShowsDamaged; }
    // Gives the object the next running object id.
    void AssignNewId();
    // The world matrix (its rotation) and the position; the model follows.
    void SetPlacement(const Matrix4& matrix, const Vector3& position);

    const std::string& File() const { return m_File; }
    int State = 0;
    float Health = 100;

private:
    std::string m_File;  // without the folder
    bool m_DamagePending = false;
    bool m_ShowsDamaged = false;
};

// Creates the object from "objects\" + the file, with the id (-1: the next running id) and the
// placement (rotation and translation).
std::unique_ptr<SceneObject> LoadSceneObject(std::int32_t id, std::string_view file,
                                             const Matrix4& placement, float health = 100);

}  // namespace w9
