// The small pieces most world effects are built from: numbered picture sequences, the billboard
// particle (a textured, animated, coloured quad that shrinks, fades and spins), the effect timer
// that calls back after a delay, and the timed marker, a screen text that fades out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/colour.h"
#include "core/math/vector.h"
#include "platform/gfx/states.h"
#include "scene/effects/effect_world.h"

namespace w9 {

class TextureResource;
class TextureCache;

// Loads prefix + i (four digits) + suffix for i = 0 .. count - 1, colour-keyed. Pictures that
// cannot be had come back as the cache's stand-by, so the list always holds count entries.
std::vector<TextureResource*> LoadTextureSequence(TextureCache& textures, std::string_view prefix,
                                                  std::string_view suffix, int count);

// Stored values.
enum class ParticleFrameMode : std::int32_t {
    Once = 0,      // the particle ends after its last frame
    Loop = 1,      // back to frame 0
    PingPong = 2,  // the step reverses
    Random = 3,    // a random frame at every change
    HoldLast = 4,  // the last frame stays
};

enum class ParticleOrientation : std::int32_t {
    Facing = 0,       // towards the camera; Angled while the spin angle is not 0
    Angled = 1,       // turned by the three angles of AxisB
    AxisFacing = 2,   // turns about AxisB towards the camera
    Plane = 3,        // spanned by AxisA and AxisB
    PlaneTinted = 4,  // spanned by AxisA and AxisC, with the operations and colour
};

// A billboard particle and the template it is started from.
struct BillboardParticle {
    int FrameStep = 1;
    float FrameClock = 0;  // seconds towards the next frame
    int Frame = 0;
    Vector3 Position;
    bool Visible = true;
    // Stage-0 operations that give the quad its colour and alpha while it is drawn.
    gfx::TextureOp ColourOp = gfx::TextureOp::SelectArg1;
    gfx::TextureOp AlphaOp = gfx::TextureOp::SelectArg1;
    float Red = 1, Green = 1, Blue = 1, Alpha = 1;
    int DepthBias = 0;
    std::vector<TextureResource*> Textures;  // one per frame
    float FrameTime = 0.05f;                 // seconds per frame
    float WidthScale = 0.01f;                // quad size = picture size x scale
    float HeightScale = 0.01f;
    float ShrinkRate = 0;  // scale units per second
    float SpinRate = 0;    // radians per second
    float FadeRate = 0;    // alpha per second
    ParticleFrameMode FrameMode = ParticleFrameMode::Once;
    float SpinAngle = 0;  // radians, kept in [-pi, pi]
    ParticleOrientation Orientation = ParticleOrientation::Facing;
    Vector3 AxisC;
    Vector3 AxisA;
    // Angled: three angles (the second replaced by the spin angle); AxisFacing: the fixed axis;
    // Plane: the second axis.
    Vector3 AxisB;
    bool NoDepthTest = false;
    // A least size on the screen: the quad is never narrower than this many metres per metre
    // between it and the camera (the height grows with it). 0 keeps the size as it is.
    float LeastWidthPerMetre = 0;

    // Frames, shrinking, fading and spinning by dt seconds, then the quad is queued; false once
    // the particle is done.
    bool Update(float dt, EffectSurroundings& surroundings);
    // The colour as drawn: alpha, red, green, blue x 255 each, cut to eight bits.
    Argb Colour() const;

    // What SetParameters copies from a source.
    static constexpr std::uint32_t SetPositionBit = 1u << 0;
    static constexpr std::uint32_t SetScalesBit = 1u << 1;  // only when both are above 0
    static constexpr std::uint32_t SetSpinBit = 1u << 2;
    bool SetParameters(const BillboardParticle& source, std::uint32_t mask);

private:
    bool StepFrames(float dt);
    void Queue(EffectSurroundings& surroundings);
};

// A particle running as an effect of its own.
class ParticleEffect final : public Effect {
public:
    explicit ParticleEffect(BillboardParticle particle) : m_Particle(std::move(particle)) {}
    bool Update(float dt) override;
    int SetPosition(const Vector3& point) override {
        m_Particle.Position = point;
        return 0;
    }
    void Move(const Vector3& displacement) override { m_Particle.Position += displacement; }
    BillboardParticle& Particle() { return m_Particle; }

private:
    BillboardParticle m_Particle;
};

// Starts a copy of the template at spin angle 0, frame 0, visible; a marker is numbered apart
// from the game's entries (EffectWorld::AddMarker).
EffectEntry& StartParticleEffect(EffectWorld& world, const BillboardParticle& particleTemplate,
                                 bool marker = false);

// Who made a timer and what it is for; stored in saves.
enum class TimerKind : std::int32_t {
    Fuse = 1,      // a grenade's arming fuse
    Delay = 2,     // the delay to a grenade's blast
    OwnsData = 3,  // the timer's callback owns what it refers to
    Remark = 4,    // a character's spoken remark on sighting enemies
    Alarm = 5,     // a live grenade alerts those who see it
};

// A countdown that calls back; with repeat it starts again after each call.
class EffectTimer final : public Effect {
public:
    using Callback = std::function<void()>;

    EffectTimer(TimerKind kind, float delay, bool repeat, Callback callback,
                std::int32_t subject = NoSubject)
        : m_Kind(kind),
          m_Subject(subject),
          m_Remaining(delay),
          m_Delay(delay),
          m_Repeat(repeat),
          m_Callback(std::move(callback)) {}
    bool Update(float dt) override;
    void Leave(bool) override { m_Callback = nullptr; }
    // A grenade's fuse and delay run out at once; a delay running out is a change (a blast).
    bool FinishAtOnce() override;

    static constexpr std::int32_t NoSubject = -1;

    TimerKind Kind() const { return m_Kind; }
    // The id of what the timer is for (the object a fuse burns on), NoSubject when none.
    std::int32_t Subject() const { return m_Subject; }
    float Remaining() const { return m_Remaining; }
    void SetRemaining(float seconds) { m_Remaining = seconds; }
    float Delay() const { return m_Delay; }
    bool Repeats() const { return m_Repeat; }
    bool HasCallback() const { return bool(m_Callback); }
    // A loaded timer is given the callback of whatever it was made for.
    void SetCallback(Callback callback) { m_Callback = std::move(callback); }

private:
    TimerKind m_Kind;
    std::int32_t m_Subject;
    float m_Remaining;
    float m_Delay;
    bool m_Repeat;
    Callback m_Callback;
};

// Registers a timer in the active list; it holds still while the selected character is under
// the player's direct control.
EffectEntry& CreateEffectTimer(EffectWorld& world, TimerKind kind, float delay,
                               EffectTimer::Callback callback, bool realTime, bool repeat,
                               std::int32_t subject = EffectTimer::NoSubject);
// The first timer for the subject, active list first, then the parked ones; null when none.
EffectEntry* FindTimerFor(const EffectWorld& world, std::int32_t subject);

// A text at a screen position for a while; the last 1.3 s fade it out unless told not to.
class TimedMarker final : public Effect {
public:
    static constexpr int NoFadeFlag = 1 << 0;

    TimedMarker(std::string text, int x, int y, Argb colour, int fontSlot, float time, int flags)
        : m_Text(std::move(text)),
          m_X(x),
          m_Y(y),
          m_Given(colour),
          m_Colour(colour),
          m_FontSlot(fontSlot),
          m_Total(time),
          m_Remaining(time),
          m_Flags(flags) {}
    bool Update(float dt) override;
    Argb Colour() const { return m_Colour; }

private:
    std::string m_Text;
    int m_X, m_Y;
    Argb m_Given;
    Argb m_Colour;  // as drawn
    int m_FontSlot;
    float m_Total;
    float m_Remaining;
    int m_Flags;
};

EffectEntry& CreateTimedMarker(EffectWorld& world, int x, int y, std::string text, Argb colour,
                               int fontSlot, float time, int flags);

}  // namespace w9
