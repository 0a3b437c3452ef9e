// What the adjustment of a clip asks of a character (its models, the weapon in its hands, its
// aim) and what the character's actor asks for when it plays a clip near the camera.
#pragma once

#include "model/actor/actor_type.h"
#include "model/animation/ik_transform.h"

namespace w9 {

class Monster;

class CharacterAim : public IkCharacter, public ClipVariantSource {
public:
    explicit CharacterAim(Monster& character);

    ModelInstance* BodyModel() override;
    std::optional<Vector3> HeldWeaponPoint(std::string_view name) override;
    int HeldHandType() const override;
    std::uint64_t HeldItemIdentity() const override;
    Vector3 Position() const override;
    float CameraDistanceSquared() const override;
    AimingInfo CurrentAim() const override;
    int Pose() const override;

    std::unique_ptr<IKTransformData> CreateIkData(int clipNumber) override;
    bool UsesClip(const AnimationClip& clip) const override;

private:
    Monster& m_Character;
};

}  // namespace w9
