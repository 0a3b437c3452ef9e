// The effect world: every transient thing of a level that is neither a character nor level
// geometry (a playing sound, a bullet in flight, blood, an explosion, smoke, a timer, a marker) is
// one entry here. The world steps the entries once a frame with the right time step, removes those
// that are done, and tears them down when a level is unloaded or the game ends.
//
// Entries are held by handle (their serial), never by address: a handle to an entry that has gone
// resolves to null. Any entry may be removed at any time, during the update walk included.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/math/colour.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "scene/effects/decal_ring.h"
#include "scene/effects/effect_pictures.h"
#include "world/game_mode.h"

namespace w9 {

class Monster;
class LevelGeometry;
struct CollisionTriangle;
class TextureCache;
class WorldBatches;
class PrimitiveQueue;
class FloatingTextPool;
struct SmokeCloudList;

// Stored values: the save game keeps the type of an entry.
enum class EffectType : std::int32_t {
    BillboardParticles = 0,
    Particle = 1,
    ParticleEmitter = 2,
    SmokeCloud = 3,
    MuzzleFlash = 4,
    Sound = 5,
    Projectile = 6,
    LooseBody = 7,
    BloodDrop = 9,
    BlastArea = 10,
    Sparks = 11,
    Timer = 12,
    TimedMarker = 13,
    Explosion = 15,
    PulsingLight = 16,
    SmokingDebris = 17,
};

// An entry's serial, which names it for as long as it lives (and in saves).
struct EffectHandle {
    std::int32_t Serial = -1;

    constexpr bool IsNull() const { return Serial < 0; }
    constexpr explicit operator bool() const { return !IsNull(); }
    friend constexpr bool operator==(const EffectHandle&, const EffectHandle&) = default;
};

// The behaviour of one kind of effect. The entry owns it; the destructor releases its data.
class Effect {
public:
    virtual ~Effect() = default;

    // Whether the effect is stepped at all; one that is not never ends by itself.
    virtual bool HasUpdate() const { return true; }
    // One step of the effect (seconds); false once it is done.
    virtual bool Update(float /*timeStep*/) { return true; }
    // Called exactly once, as the entry leaves the world; finalTeardown is set when the world
    // tears down every entry (a level unloaded, the game ended).
    virtual void Leave(bool /*finalTeardown*/) {}
    virtual int SetPosition(const Vector3& /*point*/) { return 0; }
    virtual void Move(const Vector3& /*displacement*/) {}
    // The entry has been parked in the second list.
    virtual void Hide() {}
    // The character (or its body) is going away: drop every reference to it.
    virtual void ForgetCharacter(const Monster& /*character*/) {}
    // A piece of level geometry was removed; answers whether the effect referred to it.
    virtual bool ForgetObstacle(std::int32_t /*triangle*/) { return false; }
    // The world is settled at once: the effect does what is left of it now (a shot lands, a
    // blast reaches everything in its reach); answers whether that changed the world.
    virtual bool FinishAtOnce() { return false; }
};

// One entry: the effect and what the world needs to step it. The creator sets the flags it needs
// on the entry that EffectWorld::Add returns, before the next update.
class EffectEntry {
public:
    EffectEntry(std::int32_t serial, EffectType type, std::unique_ptr<Effect> effect)
        : m_Serial(serial), m_Type(type), m_Effect(std::move(effect)) {}

    EffectHandle Handle() const { return {m_Serial}; }
    std::int32_t Serial() const { return m_Serial; }
    EffectType Type() const { return m_Type; }
    Effect& Behaviour() const { return *m_Effect; }

    // The network id, -1 for none.
    std::int32_t Id = -1;
    // The entry stands still while the game is paused.
    bool Pauses = false;
    // Real frame time rather than the game step.
    bool RealTime = true;
    // Runs in every run state and survives the unloading of a level.
    bool Persistent = false;
    // Update passes seen: -2 until registered; the first pass that makes it positive steps it.
    std::int32_t UpdateCount = -2;
    bool Done = false;

    // Metres per second, applied through Effect::Move before each update.
    void SetVelocity(const Vector3& velocity) {
        m_Velocity = velocity;
        m_HasVelocity = true;
    }
    void ClearVelocity() { m_HasVelocity = false; }
    bool HasVelocity() const { return m_HasVelocity; }
    const Vector3& Velocity() const { return m_Velocity; }

    bool InSecondList() const { return m_InSecondList; }

private:
    friend class EffectWorld;

    std::int32_t m_Serial;
    EffectType m_Type;
    std::unique_ptr<Effect> m_Effect;
    Vector3 m_Velocity{};
    bool m_HasVelocity = false;
    bool m_InSecondList = false;
};

// What the world asks of the rest of the game; wired up by the application.
class EffectSurroundings {
public:
    virtual ~EffectSurroundings() = default;
    virtual RunState Run() { return RunState::Tactical; }
    virtual bool InShop() { return false; }
    // The game counts as paused (a pause is on and pausing is not suspended).
    virtual bool GamePaused() { return false; }
    // The removal message is due: the application runs and this is the server of a network game
    // in play.
    virtual bool ServerInPlay() { return false; }
    virtual void SendRemoval(std::int32_t /*id*/) {}
    // The player controller's current mode refers to the effect.
    virtual bool PlayerUses(const EffectEntry& /*entry*/) { return false; }
    // The frame steps that follow the walk: the sound manager's and the texture pool's.
    virtual void AfterUpdate(float /*gameStep*/, float /*realStep*/) {}

    // What the effects themselves ask of the scene around them. Null where there is none (no
    // level, no picture services on the silent start-up).
    virtual const LevelGeometry* Geometry() { return nullptr; }
    virtual TextureCache* Textures() { return nullptr; }
    virtual WorldBatches* Batches() { return nullptr; }
    virtual PrimitiveQueue* Primitives() { return nullptr; }
    virtual Vector3 CameraPosition() { return {}; }
    // The camera's view matrix (its right and up vectors are the first two columns).
    virtual Matrix4 CameraView() { return Matrix4::Identity(); }
    // Seconds of the frame: real (at most 0.1) and game (0 while the clock stands).
    virtual float RealFrameTime() { return 0; }
    virtual float GameFrameTime() { return 0; }
    // The main tactical screen is shown.
    virtual bool OnMainScreen() { return true; }
    // This peer decides hits and blasts itself: not a network client, no recording played back.
    virtual bool DecidesOutcomes() { return true; }
    // A network game is played or the recorder records: outcomes go out as messages.
    virtual bool SharesOutcomes() { return false; }
    // A world sound at a point heard from near to far metres away.
    virtual void PlaySoundAt(std::string_view /*name*/, const Vector3& /*point*/, float /*near*/,
                             float /*far*/) {}
    // A line of the on-screen message log.
    virtual void ShowMessage(std::string_view /*text*/, Argb /*colour*/) {}
    // A point light of the light manager for a flash; -1 when none could be made.
    virtual std::int32_t AddFlashLight(const Vector3& /*position*/, const Vector4& /*colour*/,
                                       float /*range*/) {
        return -1;
    }
    virtual void SetFlashLight(std::int32_t /*light*/, const Vector3& /*position*/,
                               float /*range*/) {}
    virtual void ReleaseFlashLight(std::int32_t /*light*/) {}
    // Breaks the level lamps that lie within 0.04 of the segment (a shot's path).
    virtual void BreakLampsOnPath(const Vector3& /*start*/, const Vector3& /*end*/) {}
    // The level's surface materials: the pictures of impact marks, whether it is glass that
    // breaks, and a sound of a bullet glancing off it or going through it (empty for none).
    virtual std::span<const std::string> ImpactTextures(int /*material*/) { return {}; }
    virtual bool IsBreakableMaterial(int /*material*/) { return false; }
    virtual std::string ImpactSound(int /*material*/, bool /*ricochet*/) { return {}; }
    // A shot struck a switch piece whose hint has not been shown (and that is not locked).
    virtual bool SwitchHintPending(const CollisionTriangle& /*triangle*/) { return false; }
    virtual void ClearSwitchHint(const CollisionTriangle& /*triangle*/) {}
    // A text of the localized table, empty when there is none.
    virtual std::string LocalText(int /*id*/) { return {}; }
};

enum class EffectList { Active, Second };

class EffectWorld {
public:
    explicit EffectWorld(EffectSurroundings& surroundings);
    ~EffectWorld();
    EffectWorld(const EffectWorld&) = delete;
    EffectWorld& operator=(const EffectWorld&) = delete;

    // Makes an entry and registers it at the head of a list. An entry registered before this
    // frame's update is first stepped in the next frame, and so is one registered during or after.
    EffectEntry& Add(EffectType type, std::unique_ptr<Effect> effect,
                     EffectList list = EffectList::Active);
    // The same for an entry that only shows the player something (the controller's markers). It
    // is numbered apart, from FirstMarkerSerial on: a save keeps neither such entries nor their
    // serials, so the game's entries are numbered alike in a game and in its loaded copy however
    // many markers either made.
    EffectEntry& AddMarker(EffectType type, std::unique_ptr<Effect> effect);
    static constexpr std::int32_t FirstMarkerSerial = 1 << 30;
    // A loaded entry takes the serial it was saved with; false (and the serial it has) when
    // another entry holds that serial or it is negative or a marker's. The counter moves past it.
    bool Renumber(EffectEntry& entry, std::int32_t serial);

    // Removes the entry (its effect leaves with finalTeardown false) and clears the handle; a
    // handle of an entry that has already gone is only cleared. Safe during the update walk: an
    // entry may remove any other, and removing the one being stepped ends it after its step.
    void Remove(EffectHandle& handle);

    // Moves the entry to the head of the active list, or parks it in the second list (where it is
    // kept, searched and saved but never stepped) and tells it so.
    void SetActive(EffectHandle handle, bool active);

    EffectEntry* Resolve(EffectHandle handle) const;
    bool Contains(EffectHandle handle) const { return Resolve(handle) != nullptr; }
    // The effect of the entry as its own kind, or null.
    template <class T>
    T* ResolveAs(EffectHandle handle) const {
        EffectEntry* entry = Resolve(handle);
        return entry ? dynamic_cast<T*>(&entry->Behaviour()) : nullptr;
    }

    // Searches: active list first, then the second list, newest first.
    EffectEntry* FindById(std::int32_t id) const;
    EffectEntry* FindByEffect(const Effect& effect) const;
    // Searches of the active list that resume behind an entry (or start at the head).
    EffectEntry* FindNextById(std::int32_t id, EffectHandle after = {}) const;
    EffectEntry* FindNextByType(EffectType type, EffectHandle after = {}) const;

    // Every entry of both lists, newest first, active list first; a snapshot, so the callee may
    // change the world.
    std::vector<EffectHandle> Entries() const;
    std::size_t Count() const { return m_BySerial.size(); }

    // The per-frame pass; only the first call after StartFrame does anything.
    void Update(float gameStep, float realStep);
    // Once a frame, from the game timer's tick.
    void StartFrame() { m_UpdatedThisFrame = false; }

    // A level is unloaded: every entry that is not persistent and not in the player's hands goes.
    void ResetForLevel();
    // End of the game: every entry goes, the persistent ones too.
    void DestroyAll();

    void ForgetCharacter(const Monster& character);
    // Geometry was removed: the shots that were to strike it go on; ignored on a network client
    // and while a recording plays.
    void ForgetObstacle(std::int32_t triangle);
    // Settling the world at once: shots, blood, blasts and timers finish and go, the passing
    // sights and sounds go, the bodies and lights that outlast them stay. Answers whether what
    // finished changed the world.
    bool Settle();

    EffectSurroundings& Surroundings() const { return m_Surroundings; }
    // The live smoke clouds, which sight tests walk and the frame draws.
    SmokeCloudList& SmokeClouds() { return *m_SmokeClouds; }
    // The marks on the level's surfaces; a fresh ring with every level.
    DecalRing& Decals() { return *m_Decals; }
    const DecalRing& Decals() const { return *m_Decals; }
    EffectPictures& Pictures() { return m_Pictures; }
    // The rising texts over the level, with their pictures.
    FloatingTextPool& FloatingTexts() { return *m_FloatingTexts; }
    // Loads the effects' pictures (again), when the scene has a texture cache.
    void LoadPictures();

    // Saved as "NextID": the next network id handed out.
    std::int32_t NextId() const { return m_NextId; }
    void SetNextId(std::int32_t id) { m_NextId = id; }
    std::int32_t TakeNextId() { return m_NextId++; }
    // Saved as "NextEIUID": the serial the next entry takes (markers aside).
    std::int32_t NextSerial() const { return m_NextSerial; }
    void SetNextSerial(std::int32_t serial) { m_NextSerial = serial; }

private:
    using EntryList = std::list<std::unique_ptr<EffectEntry>>;

    EntryList& ListOf(const EffectEntry& entry) {
        return entry.m_InSecondList ? m_Second : m_Active;
    }
    EntryList::iterator Locate(const EffectEntry& entry);
    EffectEntry& Register(std::int32_t serial, EffectType type, std::unique_ptr<Effect> effect,
                          EffectList list);
    void NextMarkerSerial();
    void Link(std::unique_ptr<EffectEntry> entry, EffectList list);
    // Takes the entry out of the world: its effect leaves, the removal message goes when due.
    void Drop(EffectEntry& entry, bool finalTeardown);
    void StepEntry(EffectEntry& entry, float gameStep, float realStep, RunState run, bool paused);
    void Sweep(bool keepPersistent);

    EffectSurroundings& m_Surroundings;
    std::unique_ptr<SmokeCloudList> m_SmokeClouds;  // before the entries, which leave it
    std::unique_ptr<FloatingTextPool> m_FloatingTexts;
    EntryList m_Active;
    EntryList m_Second;
    std::unordered_map<std::int32_t, EffectEntry*> m_BySerial;
    std::vector<std::int32_t> m_Walk;  // serials of the active list as the walk began
    std::int32_t m_Stepping = -1;      // serial of the entry whose update runs
    std::unique_ptr<DecalRing> m_Decals = std::make_unique<DecalRing>();
    EffectPictures m_Pictures;
    std::int32_t m_NextId = 0;
    std::int32_t m_NextSerial = 0;
    std::int32_t m_NextMarkerSerial = FirstMarkerSerial;
    bool m_UpdatedThisFrame = false;
};

// A floating label of a text at a point, rising and fading (the "0" of a hit without effect).
void SpawnDynamicTextureEffect(std::string_view text, const Vector3& point, Argb colour);

// The game's effect world, or null while there is none: the one installed (by the world's
// clock, or by a test that installs its own).
EffectWorld* CurrentEffectWorld();

}  // namespace w9
