#include "control/camera/auto_camera_queue.h"

#include <algorithm>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/settings/config.h"

namespace w9 {
namespace {

constexpr const char* EventNames[AutoCameraEventCount] = {"",
                                                          "OutOfActions",
                                                          "IsExploded",
                                                          "Wounded",
                                                          "EncounteredNewEnemy",
                                                          "EncounteredOldEnemy",
                                                          "UnderFire",
                                                          "KilledEnemy",
                                                          "Fires",
                                                          "Grenade",
                                                          "NewSound",
                                                          "NoTarget"};

bool KnownKind(int kind) { return kind >= 0 && kind < AutoCameraEventCount; }

}  // namespace

static_assert(Config::AutoCameraEventCount == AutoCameraEventCount);

AutoCameraRules::Words& AutoCameraRules::Store() {
    Config* config = m_KeptWithConfig ? Installed<Config>::Find() : nullptr;
    return config ? config->AutoCamera : m_Rules;
}

int AutoCameraRules::Of(AutoCameraEvent kind) const {
    int k = static_cast<int>(kind);
    return KnownKind(k) ? Store()[k] : 0;
}

void AutoCameraRules::Set(AutoCameraEvent kind, int flags) {
    int k = static_cast<int>(kind);
    if (KnownKind(k)) Store()[k] = flags;
}

void AutoCameraRules::Load(TextReader& reader) {
    Clear();
    if (!reader.HasSource()) return;
    reader.DefineBoolWords();
    for (int k = 1; k < AutoCameraEventCount; ++k) reader.DefineInt(EventNames[k], k);
    while (reader.HasMoreData() && !reader.TestKeyword("END")) {
        int k = reader.GetInt();
        reader.Commit();
        if (k < 1 || k >= AutoCameraEventCount) return;
        Words& rules = Store();
        if (reader.TestKeyword("Pause")) rules[k] |= camera_rule::Pause;
        if (reader.TestKeyword("Select")) rules[k] |= camera_rule::Select;
        if (reader.TestKeyword("DrawShortcut")) rules[k] |= camera_rule::DrawShortcut;
        if (reader.TestKeyword("MoveCamera")) rules[k] |= camera_rule::MoveCamera;
    }
}

void AutoCameraRules::Write(TextStream& stream) const {
    constexpr std::pair<int, const char*> FlagWords[] = {
        {camera_rule::Pause, "Pause"},
        {camera_rule::Select, "Select"},
        {camera_rule::DrawShortcut, "DrawShortcut"},
        {camera_rule::MoveCamera, "MoveCamera"}};
    const Words& rules = Store();
    for (int k = 1; k < AutoCameraEventCount; ++k) {
        stream.WriteKeyword(EventNames[k]);
        for (const auto& [flag, word] : FlagWords) {
            if (rules[k] & flag) stream.WriteKeyword(word, false);
        }
    }
    stream.WriteKeyword("END");
}

bool IsSighting(AutoCameraEvent kind) {
    return kind == AutoCameraEvent::EncounteredNewEnemy ||
           kind == AutoCameraEvent::EncounteredOldEnemy;
}

bool OtherIsCharacter(AutoCameraEvent kind) {
    int k = static_cast<int>(kind);
    return k >= static_cast<int>(AutoCameraEvent::Wounded) &&
           k <= static_cast<int>(AutoCameraEvent::Grenade);
}

bool AutoCameraQueue::GoesBefore(const AutoCameraRecord& added, const AutoCameraRecord& queued,
                                 int mainSelected) const {
    if (queued.Kind == AutoCameraEvent::OutOfActions) return false;
    if (m_Rules.Has(added.Kind, camera_rule::Pause)) return true;
    if (m_Rules.Has(queued.Kind, camera_rule::Pause)) return false;
    if (queued.Delay != added.Delay) return queued.Delay > added.Delay;
    if (queued.Kind != added.Kind) return queued.Kind > added.Kind;
    if (queued.Wait != added.Wait) return queued.Wait > added.Wait;
    if (queued.Character == mainSelected) return false;
    return added.Character == mainSelected;
}

AutoCameraRecord* AutoCameraQueue::Queue(const AutoCameraRecord& event, int mainSelected) {
    if (!KnownKind(static_cast<int>(event.Kind)) || m_Rules.Of(event.Kind) == 0) return nullptr;
    AutoCameraRecord added = event;
    added.ShortcutTime = AutoCameraShortcutSeconds;
    added.Done = added.Requested = false;
    added.ShortcutSlot = 1;
    if (added.Kind == AutoCameraEvent::OutOfActions)
        return &*m_Events.insert(m_Events.begin(), added);
    auto at = std::find_if(m_Events.begin(), m_Events.end(), [&](const AutoCameraRecord& queued) {
        return GoesBefore(added, queued, mainSelected);
    });
    return &*m_Events.insert(at, added);
}

bool AutoCameraQueue::Has(AutoCameraEvent kind, std::optional<int> character) const {
    return std::any_of(m_Events.begin(), m_Events.end(), [&](const AutoCameraRecord& e) {
        return e.Kind == kind && (!character || e.Character == *character);
    });
}

void AutoCameraQueue::Remove(AutoCameraEvent kind, std::optional<int> character) {
    m_Events.remove_if([&](const AutoCameraRecord& e) {
        return e.Kind == kind && (!character || e.Character == *character);
    });
}

void AutoCameraQueue::RemoveOf(int character) {
    m_Events.remove_if([&](const AutoCameraRecord& e) { return e.Character == character; });
}

void AutoCameraQueue::RemoveDuePaused() {
    m_Events.remove_if([&](const AutoCameraRecord& e) {
        return e.Due() && m_Rules.Has(e.Kind, camera_rule::Pause);
    });
}

void AutoCameraQueue::Clear() { m_Events.clear(); }

void AutoCameraQueue::Retire(AutoCameraRecord* event) {
    auto it = std::find_if(m_Events.begin(), m_Events.end(),
                           [&](const AutoCameraRecord& e) { return &e == event; });
    if (it == m_Events.end()) return;
    m_LastRemoved = Removed{it->Kind, it->Character};
    m_Events.erase(it);
}

bool AutoCameraQueue::LastRemovedWas(AutoCameraEvent kind, int character) const {
    return m_LastRemoved && m_LastRemoved->Kind == kind && m_LastRemoved->Character == character;
}

AutoCameraRecord* AutoCameraQueue::Current(bool countDown, float gameStep) {
    for (AutoCameraRecord& e : m_Events) {
        if (!e.Due()) break;
        if (e.Requested && m_Rules.Has(e.Kind, camera_rule::DrawShortcut)) return &e;
    }
    AutoCameraRecord* current = nullptr;
    AutoCameraRecord* pausing = nullptr;
    for (auto it = m_Events.begin(); it != m_Events.end() && it->Due(); ++it) {
        if (m_Rules.Has(it->Kind, camera_rule::Pause)) pausing = &*it;
        if (current && it->Life >= current->Life) continue;
        current = &*it;
        if (current->Kind != AutoCameraEvent::OutOfActions ||
            !m_Rules.Has(AutoCameraEvent::OutOfActions, camera_rule::Pause))
            continue;
        if (countDown) {
            for (auto later = std::next(it); later != m_Events.end() && later->Due(); ++later) {
                if (m_Rules.Has(later->Kind, camera_rule::DrawShortcut) &&
                    later->Kind != AutoCameraEvent::ManualSelect && !later->Requested &&
                    later->ShortcutTime >= 0)
                    later->ShortcutTime -= gameStep;
            }
        }
        break;
    }
    if (pausing && pausing != current) current = pausing;
    return current;
}

void AutoCameraQueue::RunTimers(float gameStep) {
    for (AutoCameraRecord& e : m_Events) {
        e.Delay = std::max(0.0f, e.Delay - gameStep);
        e.Life -= gameStep;
    }
    if (m_Rules.Has(AutoCameraEvent::OutOfActions, camera_rule::Pause)) return;
    m_Events.remove_if([](const AutoCameraRecord& e) { return e.Life < 0 && !IsSighting(e.Kind); });
}

void AutoCameraQueue::ClearAllButSightings() {
    m_Events.remove_if([](const AutoCameraRecord& e) { return !IsSighting(e.Kind); });
}

std::vector<AutoCameraRecord*> AutoCameraQueue::ShortcutsOf(int character) {
    std::vector<AutoCameraRecord*> icons;
    for (AutoCameraRecord& e : m_Events) {
        if (!e.Due() || e.Character != character || !m_Rules.Has(e.Kind, camera_rule::DrawShortcut))
            continue;
        e.ShortcutSlot = 0;
        for (const AutoCameraRecord* earlier : icons) {
            if (earlier->ShortcutSlot >= 3) continue;
            if (earlier->Kind == e.Kind) {
                e.ShortcutSlot = 3;
                break;
            }
            e.ShortcutSlot = earlier->ShortcutSlot + 1;
        }
        icons.push_back(&e);
    }
    return icons;
}

void AutoCameraQueue::Save(TextStream& out, bool levelEntry) const {
    if (levelEntry) {
        out.WriteKeyword("CameraQueueNotSaved");
        return;
    }
    out.WriteKeyword("CameraSwitchEnabled");
    out.WriteByte(m_Enabled ? 1 : 0);
    out.WriteKeyword("BeginCameraQueue");
    for (const AutoCameraRecord& e : m_Events) {
        out.WriteNewLine();
        out.WriteFloat(e.Wait);
        out.WriteFloat(e.Delay);
        out.WriteFloat(e.Life);
        out.WriteFloat(e.ShortcutTime);
        out.WriteInt(static_cast<int>(e.Kind));
        out.WriteInt(e.Character);
        out.WriteByte(e.Done ? 1 : 0);
        out.WriteByte(e.Requested ? 1 : 0);
        if (e.Kind == AutoCameraEvent::NewSound) {
            Vector3 point = e.Point.value_or(Vector3{});
            out.WriteFloat(point.X);
            out.WriteFloat(point.Y);
            out.WriteFloat(point.Z);
        } else {
            out.WriteInt(e.Other);
        }
    }
    out.WriteKeyword("EndCameraQueue");
}

void AutoCameraQueue::Load(TextReader& in, const std::function<bool(int id)>& exists) {
    m_Events.clear();
    m_LastRemoved.reset();
    m_Enabled = true;
    if (in.TestKeyword("CameraQueueNotSaved")) return;
    if (in.TestKeyword("CameraSwitchEnabled")) m_Enabled = in.GetInt() != 0;
    in.Commit();
    in.TestKeyword("BeginCameraQueue");
    while (in.HasMoreData() && !in.TestKeyword("EndCameraQueue")) {
        AutoCameraRecord e;
        e.Wait = in.GetFloat();
        e.Delay = in.GetFloat();
        e.Life = in.GetFloat();
        e.ShortcutTime = in.GetFloat();
        int kind = in.GetInt();
        e.Kind = static_cast<AutoCameraEvent>(kind);
        e.Character = in.GetInt();
        e.Done = in.GetInt() != 0;
        e.Requested = in.GetInt() != 0;
        if (e.Kind == AutoCameraEvent::NewSound) {
            Vector3 point;
            point.X = in.GetFloat();
            point.Y = in.GetFloat();
            point.Z = in.GetFloat();
            e.Point = point;
        } else {
            e.Other = in.GetInt();
        }
        in.Commit();
        if (!KnownKind(kind) || !exists(e.Character)) continue;
        if (OtherIsCharacter(e.Kind) && !exists(e.Other)) e.Other = -1;
        m_Events.push_back(e);
    }
}

}  // namespace w9
