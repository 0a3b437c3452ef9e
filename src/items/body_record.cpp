#include "items/body_record.h"

#include <cmath>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "items/body.h"

namespace w9 {
namespace {

// A value from a save that is not finite makes the record damaged.
bool ReadFinite(TextReader& in, float& out) {
    out = in.GetFloat();
    return std::isfinite(out);
}

void WriteWound(const Wound& wound, TextStream& out) {
    out.WriteKeyword("Wound");
    out.WriteInt(static_cast<int>(wound.Part));
    out.WriteFloat(wound.Damage);
    out.WriteFloat(wound.Bleeding);
    out.WriteFloat(wound.Dealt);
    out.WriteInt(wound.HitType);
    out.WriteInt(wound.Attacker);
    out.WriteKeyword("KnifeGOID");
    out.WriteInt(wound.KnifeId);
    out.WriteKeyword("WoundTime");
    out.WriteFloat(wound.Timer);
    out.WriteFloat(wound.TimeLeft);
}

bool ReadWound(TextReader& in, Wound& wound) {
    wound.Part = BodyPartFromIndex(in.GetInt());
    if (!ReadFinite(in, wound.Damage) || !ReadFinite(in, wound.Bleeding) ||
        !ReadFinite(in, wound.Dealt))
        return false;
    wound.HitType = in.GetInt();
    wound.Attacker = in.GetInt();
    if (wound.Attacker < -1) return false;
    if (in.TestKeyword("KnifeGOID")) wound.KnifeId = in.GetInt();
    if (in.TestKeyword("WoundTime"))
        return ReadFinite(in, wound.Timer) && ReadFinite(in, wound.TimeLeft);
    return true;
}

}  // namespace

void WriteBodyInfo(const MonsterBody& body, TextStream& out) {
    out.WriteKeyword("HP");
    out.WriteFloat(body.Health);
    out.WriteKeyword("InitHP");
    out.WriteFloat(body.MaxHealth);
    out.WriteKeyword("PH");
    out.WriteFloat(body.Energy);
    out.WriteKeyword("InitPH");
    out.WriteFloat(body.MaxEnergy);
    out.WriteKeyword("MaxPH");
    out.WriteFloat(body.StrategicEnergy);
    out.WriteKeyword("ShownPH");
    out.WriteFloat(body.ShownEnergy);
    out.WriteKeyword("IsSleepingNow");
    out.WriteByte(body.Sleeping ? 1 : 0);
    for (const Wound& wound : body.Wounds) WriteWound(wound, out);
    out.WriteKeyword("Damages");
    for (bool wounded :
         {body.LegsWounded, body.LeftArmWounded, body.RightArmWounded, body.HeadWounded})
        out.WriteByte(wounded ? 1 : 0);
}

bool ReadBodyInfo(MonsterBody& body, TextReader& in) {
    if (!in.TestKeyword("HP") || !ReadFinite(in, body.Health)) return false;
    if (!in.TestKeyword("InitHP") || !ReadFinite(in, body.MaxHealth)) return false;
    body.Energy = body.Health;
    if (in.TestKeyword("PH") && !ReadFinite(in, body.Energy)) return false;
    body.MaxEnergy = body.MaxHealth;
    if (in.TestKeyword("InitPH") && !ReadFinite(in, body.MaxEnergy)) return false;
    body.StrategicEnergy = body.MaxEnergy;
    if (in.TestKeyword("MaxPH") && !ReadFinite(in, body.StrategicEnergy)) return false;
    body.ShownEnergy = body.Energy;
    if (in.TestKeyword("ShownPH") && !ReadFinite(in, body.ShownEnergy)) return false;
    if (!in.TestKeyword("IsSleepingNow")) return false;
    body.Sleeping = in.GetInt() != 0;
    body.Wounds.clear();
    while (in.TestKeyword("Wound")) {
        Wound wound;
        if (!ReadWound(in, wound)) return false;
        body.Wounds.insert(body.Wounds.begin(), wound);
    }
    if (in.TestKeyword("Damages")) {
        for (bool* wounded :
             {&body.LegsWounded, &body.LeftArmWounded, &body.RightArmWounded, &body.HeadWounded})
            *wounded = in.GetInt() != 0;
    }
    return true;
}

}  // namespace w9
