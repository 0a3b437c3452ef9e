// The line-up of the hero choice: the six candidates as characters in a small lit room, each
// dressed in its kit and standing at ease, drawn into a picture of their own from a camera that
// the mouse wheel moves. The chosen candidate walks a few steps forward and the one chosen before
// steps back into the row. A click picks the candidate whose figure lies under the pointer.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "core/math/matrix.h"
#include "menus/character_creation.h"
#include "platform/gfx/handles.h"

namespace w9 {

class ActorEntity;
class GlowEffect;
class ModelHooks;
class Monster;
class TextReader;
class TextureResource;

// A rectangle on the screen, in pixels.
struct ScreenRect {
    float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    bool Contains(float x, float y) const { return x >= X0 && x < X1 && y >= Y0 && y < Y1; }
};

class CharacterLineupView {
public:
    // The room is drawn into a picture of this size.
    static constexpr int TargetWidth = 1024;
    static constexpr int TargetHeight = 512;
    static constexpr float LookAtHeight = 1.5f;
    static constexpr float NearestDistance = 1;
    static constexpr float FarthestDistance = 6;
    // The glow works on a picture a quarter as wide.
    static constexpr int GlowSmallWidth = 256;
    static constexpr std::array<float, 8> GlowWeights = {0.25f, 0.2f,  0.15f, 0.1f,
                                                         0.08f, 0.05f, 0.03f, 0.01f};

    // The room of the evening (festive) or the ordinary one. Without a graphics device, or when
    // the device cannot make the picture, the view is not Ok and draws nothing.
    explicit CharacterLineupView(bool festive);
    ~CharacterLineupView();
    CharacterLineupView(const CharacterLineupView&) = delete;
    CharacterLineupView& operator=(const CharacterLineupView&) = delete;

    // A candidate's place in the row, and its spot in front when chosen.
    static Vector3 RowPlace(int index);
    static Vector3 FrontSpot(int index);
    static Vector3 Eye(float distance);
    static Matrix4 View(float distance);
    static Matrix4 Projection();

    // Whether the picture of the room could be made.
    bool Ok() const { return m_Target && m_Picture; }

    // Makes candidate index from its figure file and dresses it in the next kit of the kits'
    // file; it uses up no character id.
    void CreateCandidate(int index, std::string_view actorFile, TextReader& kits);
    Monster* Candidate(int index) const;

    // Sends the chosen one back into the row and the new one forward. False (nothing done) when
    // the index is chosen already or the new one is still walking.
    bool SelectCandidate(int index);
    int Chosen() const { return m_Chosen; }

    float Distance() const { return m_Distance; }
    // A wheel step that would take the camera out of its range is ignored.
    void MoveCamera(float delta);

    // Steps the candidates for a frame and draws the room and them into the picture, with the
    // spot aimed at the pointer (pixels of the screen area the picture fills).
    void Draw(float frameTime, const ScreenRect& area, float pointerX, float pointerY);
    TextureResource* Picture() const { return m_Picture.get(); }
    // Where a point of the room shows in the screen area; false behind the camera.
    bool ScreenPoint(const Vector3& point, const ScreenRect& area, float& x, float& y) const;

    // The candidate whose figure lies under a point of the screen area, the nearest first; -1
    // when the point shows only the room.
    int CandidateAt(float x, float y, const ScreenRect& area) const;

private:
    void StepCandidates(float frameTime);
    void Render(const ScreenRect& area, float pointerX, float pointerY);
    void QueueWalk(Monster& candidate, const Vector3& to, int animation);
    // The candidate's models answer to hooks that dress them by what it wears.
    void Dress(int index);

    // Each candidate's own model hooks, which outlive its models.
    std::array<std::unique_ptr<ModelHooks>, CandidateCount> m_Dress;
    std::array<std::unique_ptr<Monster>, CandidateCount> m_Candidates;
    std::unique_ptr<ActorEntity> m_Room;
    gfx::TextureId m_Target;
    std::unique_ptr<TextureResource> m_Picture;
    std::unique_ptr<GlowEffect> m_Glow;
    int m_Chosen = -1;
    float m_Distance = 5;
};

}  // namespace w9
