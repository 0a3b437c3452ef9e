#include "monster/display/standing_at.h"

#include "model/model_instance.h"
#include "monster/monster.h"

namespace w9 {

StandingAt::StandingAt(Monster& character, const Vector3& position, std::optional<float> heading)
    : m_Character(character),
      m_Position(character.Position()),
      m_Orientation(character.Orientation()) {
    float turn = heading ? *heading : m_Orientation.Y;
    // A model stands at the character's place turned by the heading: its matrices move by
    // undoing the old place and heading and applying the new ones.
    Matrix4 move = Matrix4::Translation(-m_Position) * Matrix4::RotationY(m_Orientation.Y - turn) *
                   Matrix4::Translation(position);
    if (ModelInstance* body = character.Model()) {
        m_Body = body->WorldMatrix;
        body->WorldMatrix = *m_Body * move;
    }
    if (ModelInstance* hands = character.HandModel()) {
        m_Hands = hands->WorldMatrix;
        hands->WorldMatrix = *m_Hands * move;
    }
    character.SetPosition(position);
    character.SetOrientation({m_Orientation.X, turn, m_Orientation.Z});
}

StandingAt::~StandingAt() {
    m_Character.SetPosition(m_Position);
    m_Character.SetOrientation(m_Orientation);
    if (ModelInstance* body = m_Character.Model(); body && m_Body) body->WorldMatrix = *m_Body;
    if (ModelInstance* hands = m_Character.HandModel(); hands && m_Hands)
        hands->WorldMatrix = *m_Hands;
}

}  // namespace w9
