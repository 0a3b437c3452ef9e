// A round in flight in a save: where it flew from and is now, how fast and for how long, the
// surface it is to mark, who fired it and whom it is to hit, the round itself and the model that
// flies along. Whatever the flight needs that a save does not keep (its trail, its muzzle light)
// starts again from the saved times.
#include <cmath>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "items/item.h"
#include "items/item_record.h"
#include "model/model_cache.h"
#include "monster/combat/projectile.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "physics/physics_body.h"

namespace w9 {
namespace {

// Longer than any flight across a level: a damaged record cannot keep a round alive for ever.
constexpr float MaxFlightSeconds = 60.0f;

void WriteId(TextStream& out, MonsterId id) { out.WriteInt(id ? id.Value : -1); }
MonsterId ReadId(TextReader& in) {
    int id = in.GetInt();
    return id >= 0 ? MonsterId(id) : MonsterId();
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

// A keyword and its value; false when the keyword is missing or the value is not finite.
bool Key(TextReader& in, std::string_view key, float& value) {
    if (!in.TestKeyword(key)) return false;
    value = in.GetFloat();
    return std::isfinite(value);
}
bool Key(TextReader& in, std::string_view key, Vector3& value) {
    if (!in.TestKeyword(key)) return false;
    value = in.GetVector3();
    return Finite(value);
}
bool Key(TextReader& in, std::string_view key, bool& value) {
    if (!in.TestKeyword(key)) return false;
    value = in.GetInt() != 0;
    return true;
}
bool Key(TextReader& in, std::string_view key, int& value) {
    if (!in.TestKeyword(key)) return false;
    value = in.GetInt();
    return true;
}

}  // namespace

void Projectile::Write(TextStream& out) const {
    out.WriteKeyword("StartPos");
    out.WriteVector3(StartPos);
    out.WriteKeyword("Direction");
    out.WriteVector3(Direction);
    out.WriteKeyword("Velocity");
    out.WriteVector3(Velocity);
    out.WriteKeyword("BulletPos");
    out.WriteVector3(BulletPos);
    out.WriteKeyword("Radius");
    out.WriteFloat(Radius);
    out.WriteKeyword("Color");
    out.WriteFloat(Color.X);
    out.WriteFloat(Color.Y);
    out.WriteFloat(Color.Z);
    out.WriteFloat(Color.W);
    out.WriteKeyword("BulletTimeLeft");
    out.WriteFloat(BulletTimeLeft);
    out.WriteKeyword("InitBulletTime");
    out.WriteFloat(InitBulletTime);
    out.WriteKeyword("FlashLifeLeft");
    out.WriteFloat(FlashLifeLeft);
    out.WriteKeyword("BulletSpeed");
    out.WriteFloat(BulletSpeed);
    out.WriteKeyword("SlowTimeLeft");
    out.WriteFloat(SlowTimeLeft);
    out.WriteKeyword("TimeFastened");
    out.WriteByte(TimeFastened ? 1 : 0);
    out.WriteKeyword("ApplyGravity");
    out.WriteByte(ApplyGravity ? 1 : 0);
    if (Body) {
        out.WriteKeyword("Bullet");
        Body->Save(out);
    }
    out.WriteKeyword("Angle3d");
    out.WriteFloat(Angle3d);
    out.WriteKeyword("Scale");
    out.WriteFloat(Scale);
    if (TriUID != -1) {
        out.WriteKeyword("TriUID");
        out.WriteInt(TriUID);
    }
    out.WriteKeyword("HitForce");
    out.WriteFloat(HitForce);
    out.WriteKeyword("CreateDecal");
    out.WriteByte(CreateDecal ? 1 : 0);
    out.WriteKeyword("DecalNormal");
    out.WriteVector3(DecalNormal);
    out.WriteKeyword("DecalPoint");
    out.WriteVector3(DecalPoint);
    out.WriteKeyword("Hole");
    out.WriteInt(Hole);
    out.WriteKeyword("Shooter");
    WriteId(out, Shooter);
    WriteId(out, CharacterHit);
    out.WriteKeyword("WeaponSpeed");
    out.WriteFloat(WeaponSpeed);
    out.WriteKeyword("Category");
    out.WriteInt(Category);
    if (Ammo && Bullet) {
        out.WriteKeyword("AmmoType");
        out.WriteQuoted(Ammo->Name);
        WriteItemRecord(*Bullet, out);
    } else {
        out.WriteKeyword("NoAmmo");
    }
    out.WriteKeyword("BodyPart");
    out.WriteInt(BodyPart);
    out.WriteKeyword("HitNotProcessed");
    out.WriteByte(HitNotProcessed ? 1 : 0);
    out.WriteKeyword("ObstacleDeleted");
    out.WriteByte(ObstacleDeleted ? 1 : 0);
}

EffectHandle Projectile::Read(TextReader& in) {
    EffectWorld* world = CurrentEffectWorld();
    if (!world) return {};
    auto p = std::make_unique<Projectile>();
    if (!Key(in, "StartPos", p->StartPos) || !Key(in, "Direction", p->Direction) ||
        !Key(in, "Velocity", p->Velocity) || !Key(in, "BulletPos", p->BulletPos) ||
        !Key(in, "Radius", p->Radius) || !in.TestKeyword("Color"))
        return {};
    for (float* channel : {&p->Color.X, &p->Color.Y, &p->Color.Z, &p->Color.W})
        if (!std::isfinite(*channel = in.GetFloat())) return {};
    if (!Key(in, "BulletTimeLeft", p->BulletTimeLeft) ||
        !Key(in, "InitBulletTime", p->InitBulletTime) ||
        !Key(in, "FlashLifeLeft", p->FlashLifeLeft) || !Key(in, "BulletSpeed", p->BulletSpeed) ||
        !Key(in, "SlowTimeLeft", p->SlowTimeLeft) || !Key(in, "TimeFastened", p->TimeFastened) ||
        !Key(in, "ApplyGravity", p->ApplyGravity))
        return {};
    if (std::fabs(p->BulletTimeLeft) > MaxFlightSeconds ||
        std::fabs(p->InitBulletTime) > MaxFlightSeconds)
        return {};
    if (in.TestKeyword("Bullet")) {
        std::string model = in.ReadDelimited();
        auto body = std::make_unique<PhysicsBody>(-1, p->BulletPos, model, true, 0,
                                                  model.empty() || !ModelFileExists(model));
        body->Load(in);
        body->SetVisible(true);
        p->Body = std::move(body);
    }
    if (!Key(in, "Angle3d", p->Angle3d) || !Key(in, "Scale", p->Scale)) return {};
    if (in.TestKeyword("TriUID")) p->TriUID = in.GetInt();
    if (!Key(in, "HitForce", p->HitForce) || !Key(in, "CreateDecal", p->CreateDecal) ||
        !Key(in, "DecalNormal", p->DecalNormal) || !Key(in, "DecalPoint", p->DecalPoint) ||
        !Key(in, "Hole", p->Hole) || !in.TestKeyword("Shooter"))
        return {};
    p->Shooter = ReadId(in);
    p->CharacterHit = ReadId(in);
    if (!Key(in, "WeaponSpeed", p->WeaponSpeed) || !Key(in, "Category", p->Category)) return {};
    if (in.TestKeyword("AmmoType")) {
        const ItemType* ammo = GameItemTypesByName()(in.ReadDelimited());
        std::unique_ptr<Item> round = ReadItemRecord(in);
        if (!ammo || !round) return {};
        p->Ammo = ammo;
        p->Bullet = std::move(round);
    } else if (!in.TestKeyword("NoAmmo")) {
        return {};
    }
    if (!Key(in, "BodyPart", p->BodyPart)) return {};
    if (in.TestKeyword("HitNotProcessed")) p->HitNotProcessed = in.GetInt() != 0;
    if (!Key(in, "ObstacleDeleted", p->ObstacleDeleted)) return {};

    if (p->Ammo)
        p->Trail.Init(*world, p->InitBulletTime, p->BulletSpeed, p->Ammo->Ammo.Pellets > 1);
    if (Monster* shooter = FindMonsterById(p->Shooter, true)) {
        shooter->ProjectilesInFlight = std::max(shooter->ProjectilesInFlight, 0) + 1;
        p->m_Counted = true;
    }
    Projectile& made = *p;
    EffectEntry& entry = world->Add(EffectType::Projectile, std::move(p));
    entry.Pauses = true;
    entry.RealTime = false;
    made.Entry = entry.Handle();
    return made.Entry;
}

}  // namespace w9
