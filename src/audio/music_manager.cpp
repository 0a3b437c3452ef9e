#include "audio/music_manager.h"

#include "audio/sound_effect.h"
#include "core/math/random.h"
#include "core/settings/config.h"

namespace w9 {

namespace {

// The run state a state's music belongs to; -1 for none.
int ClassOf(MusicState state) {
    switch (state) {
        case MusicState::MenuState:
        case MusicState::Credits: return 0;
        case MusicState::OnMarchState:
        case MusicState::mapAnxiety: return 2;
        case MusicState::PeaceSector:
        case MusicState::AnxietySector:
        case MusicState::War: return 1;
        default: return -1;
    }
}

float DelayOf(MusicEvent kind) {
    switch (kind) {
        case MusicEvent::ChangeGameState:
        case MusicEvent::PatrolLost:
        case MusicEvent::AllLeaveSector:
        case MusicEvent::EnemyEncountered:
        case MusicEvent::NoEnemies:
        case MusicEvent::FireStopped: return 0.5f;
        default: return 0.0f;
    }
}

// The event whose later arrival cancels this one.
std::optional<MusicEvent> PartnerOf(MusicEvent kind) {
    switch (kind) {
        case MusicEvent::PatrolLost: return MusicEvent::PatrolEncountered;
        case MusicEvent::EnterSector: return MusicEvent::AllLeaveSector;
        case MusicEvent::NoEnemies: return MusicEvent::EnemyEncountered;
        case MusicEvent::FireStopped: return MusicEvent::UnderFire;
        default: return std::nullopt;
    }
}

bool IsSectorState(MusicState state) {
    return state == MusicState::PeaceSector || state == MusicState::AnxietySector ||
           state == MusicState::War;
}

}  // namespace

std::string_view MusicStateName(MusicState state) {
    static constexpr std::string_view Names[] = {"Undefined",     "MenuState",  "Credits",
                                                 "OnMarchState",  "mapAnxiety", "PeaceSector",
                                                 "AnxietySector", "War"};
    int i = static_cast<int>(state);
    return i >= 0 && i < 8 ? Names[i] : "Unknown music state type";
}

MusicManager::MusicManager(MusicPlayer& player, const MusicSurroundings& surroundings,
                           MusicCategories categories)
    : m_Player(player),
      m_World(surroundings),
      m_Categories(std::move(categories)),
      m_Request(MusicRequest::Init()) {
    m_Player.TrackEnding = [this] { return OnTrackEnding(); };
    PostEvent(MusicEvent::Undefined);
}

const MusicCategory* MusicManager::Category(MusicCategoryKind kind) const {
    const std::optional<MusicCategory>& category = m_Categories[static_cast<int>(kind)];
    return category ? &*category : nullptr;
}

MusicManager::EventNode* MusicManager::PostEvent(MusicEvent kind) {
    if (!m_Queue.empty() && !m_Queue.back().Dropped && m_Queue.back().Kind == kind &&
        kind != MusicEvent::ChangeGameState && kind != MusicEvent::DeferredSetState) {
        return nullptr;
    }
    if (kind == MusicEvent::DeferredSetState) {
        auto deferred = [](const EventNode& e) { return e.Kind == MusicEvent::DeferredSetState; };
        if (m_Walking) {
            for (EventNode& node : m_Queue) node.Dropped = node.Dropped || deferred(node);
        } else {
            m_Queue.remove_if(deferred);
        }
    }
    EventNode node{DelayOf(kind), kind, -1};
    if (kind == MusicEvent::ChangeGameState) node.Parameter = static_cast<int>(m_World.Run());
    m_Queue.push_back(node);
    for (Timer& timer : m_Timers) {
        if (timer.Watched == kind && timer.Counting) timer.Countdown = timer.Reset;
    }
    return &m_Queue.back();
}

void MusicManager::PostDeferred(MusicEvent parameter, float delay) {
    if (EventNode* node = PostEvent(MusicEvent::DeferredSetState)) {
        node->Parameter = static_cast<int>(parameter);
        node->Delay = delay;
    }
}

void MusicManager::ArmTimer(MusicEvent watched, MusicEvent post, float seconds) {
    for (const Timer& timer : m_Timers) {
        if (timer.Watched == watched && timer.Post == post && timer.Counting) return;
    }
    m_Timers.push_front(Timer{watched, post, true, seconds, seconds});
}

void MusicManager::RemoveTimers(MusicEvent watched) {
    m_Timers.remove_if([watched](const Timer& t) { return t.Watched == watched; });
}

void MusicManager::ResetSector() {
    m_SectorId = -1;
    m_CityTrack = -1;
    m_WarEntry = -1;
    m_UnderFire = false;
    m_EnemyFlag = false;
    m_PeacePause = MusicTimerOff;
}

void MusicManager::Update(float dt) {
    RunState run = m_World.Run();
    if (run == RunState::Tactical || run == RunState::Strategic) m_Stopped = false;
    m_CheckTimer -= dt;
    if (m_CheckTimer <= 0.0f) {
        m_CheckTimer = 10.0f;
        if (m_Queue.empty() && !m_Stopped && !m_World.IsLoading()) PeriodicCheck();
    }
    m_Player.Update(dt);
    if (m_Stopped) return;
    if (m_World.IsMainHud() && m_World.EnemyWithin(15.0f)) PostEvent(MusicEvent::EnemyEncountered);
    if (m_PeacePause != MusicTimerOff) {
        m_PeacePause -= dt;
        if (m_PeacePause < 0.0f && m_State == MusicState::PeaceSector) {
            m_PeacePause = MusicTimerOff;
            SetState(MusicState::PeaceSector, true);
        }
    }
    for (EventNode& node : m_Queue) node.Delay -= dt;
    if (!m_World.IsLoading()) {
        m_Walking = true;
        for (auto it = m_Queue.begin(); it != m_Queue.end();) {
            if (it->Dropped) {
                ++it;
                continue;
            }
            if (it->Delay > 0.0f) {
                ++it;
                continue;
            }
            EventNode node = *it;
            it = m_Queue.erase(it);
            if (node.Kind == MusicEvent::ChangeGameState &&
                node.Parameter != static_cast<int>(m_World.Run())) {
                continue;
            }
            if (std::optional<MusicEvent> partner = PartnerOf(node.Kind)) {
                bool behind = false;
                for (auto later = it; later != m_Queue.end(); ++later) {
                    if (!later->Dropped && later->Kind == *partner) behind = true;
                }
                if (behind) {
                    if (it->Kind == *partner) it = m_Queue.erase(it);
                    continue;
                }
            }
            HandleEvent(node);
        }
        m_Walking = false;
        m_Queue.remove_if([](const EventNode& e) { return e.Dropped; });
    }
    for (auto it = m_Timers.begin(); it != m_Timers.end();) {
        if (it->Counting) {
            it->Countdown -= dt;
            if (it->Countdown <= 0.0f) {
                MusicEvent post = it->Post;
                it = m_Timers.erase(it);
                PostEvent(post);
                continue;
            }
        }
        ++it;
    }
}

void MusicManager::Leave(MusicState next) {
    m_FadeMode = MusicFadeMode::Smooth;
    m_Player.FadeOutCurrent(0.5f, true, false);
    m_State = MusicState::Undefined;
    SetState(next, false);
}

void MusicManager::PeriodicCheck() {
    int cls = ClassOf(m_State);
    switch (m_World.Run()) {
        case RunState::Frozen:
            if (cls != 0) Leave(MusicState::MenuState);
            break;
        case RunState::Tactical:
            if (m_UnderFire || m_EnemyFlag) {
                if (cls != 1) Leave(MusicState::War);
            } else if (m_State != MusicState::PeaceSector) {
                Leave(MusicState::PeaceSector);
            }
            break;
        case RunState::Strategic:
            if (m_Patrol && m_State != MusicState::mapAnxiety) {
                Leave(MusicState::mapAnxiety);
            } else if (!(m_Patrol && m_State == MusicState::mapAnxiety) && cls != 2) {
                Leave(MusicState::OnMarchState);
            }
            break;
        default: break;
    }
}

void MusicManager::FadeOutForMode(bool hold, bool longFade) {
    if (m_FadeMode == MusicFadeMode::Smooth) {
        m_Player.FadeOutCurrent(longFade ? 7.5f : 0.5f, true, hold);
    } else {
        m_Player.FadeOutCurrent(hold ? 0.5f : 0.0f, false, hold);
    }
    m_State = MusicState::Undefined;
}

void MusicManager::SaveCurrent() {
    if (m_State == MusicState::Undefined) return;
    if (m_Saved.size() > 1) m_Saved.resize(1);
    m_Saved.push_front(Saved{m_State, m_Player.GetCurrentRequest()});
}

bool MusicManager::HasSaved(MusicState state) const {
    for (const Saved& saved : m_Saved) {
        if (saved.State == state) return true;
    }
    return false;
}

void MusicManager::RestoreSaved(MusicState state) {
    for (auto it = m_Saved.begin(); it != m_Saved.end(); ++it) {
        if (it->State != state) continue;
        m_State = state;
        MusicRequest request = it->Request;
        m_Saved.erase(it);
        request.Hold = false;
        if (m_FadeMode == MusicFadeMode::Smooth) {
            request.FadeInTime = 0.5f;
            request.FadeIn = true;
        } else {
            request.FadeInTime = 0.0f;
            request.FadeIn = false;
        }
        m_Player.Play(request);
        m_Request = request;
        TellPlayed();
        return;
    }
}

void MusicManager::SetState(MusicState state, bool force) {
    if (!force) {
        if (state == m_State) return;
        if (HasSaved(state)) {
            RestoreSaved(state);
            return;
        }
        m_State = state;
    }
    MusicRequest request = MusicRequest::Init();
    request.Path = "MP3\\";
    request.Position = 0.0;
    request.FadeIn = m_FadeMode == MusicFadeMode::Smooth;
    request.FadeInTime = request.FadeIn ? 0.5f : 0.0f;

    const std::string* name = nullptr;
    int entry = -1;
    int track = -1;
    int hour = m_World.Hour();
    auto fromCategory = [&](MusicCategoryKind kind, int& e, int& t) {
        if (const MusicCategory* category = Category(kind)) {
            name = category->GetTrack(e, t, m_State, hour);
        }
    };
    switch (m_State) {
        case MusicState::MenuState: fromCategory(MusicCategoryKind::Menu, entry, track); break;
        case MusicState::Credits: fromCategory(MusicCategoryKind::Credits, entry, track); break;
        case MusicState::OnMarchState:
            fromCategory(MusicCategoryKind::OnMarch, entry, track);
            break;
        case MusicState::mapAnxiety:
            fromCategory(MusicCategoryKind::EnemyPatrolOnMap, entry, track);
            break;
        case MusicState::PeaceSector:
            m_PeacePause = MusicTimerOff;
            if (SoundRandom().Int(2) != 0) {
                fromCategory(MusicCategoryKind::Sector, entry, m_CityTrack);
            } else {
                fromCategory(MusicCategoryKind::Ambient, entry, track);
            }
            break;
        case MusicState::AnxietySector:
        case MusicState::War:
            m_PeacePause = MusicTimerOff;
            fromCategory(MusicCategoryKind::War, m_WarEntry, track);
            break;
        default: return;
    }
    // A category missing from the file, or a list without that track, plays nothing.
    if (!name) return;
    request.Path += *name;
    m_Player.Play(request);
    m_Request = request;
    TellPlayed();
    if ((m_State == MusicState::OnMarchState || m_State == MusicState::mapAnxiety) &&
        m_World.HasStrategicMap()) {
        ApplyMarchVolume();
    }
}

void MusicManager::ApplyMarchVolume() {
    float volume = m_Player.GetVolume();
    if (m_World.IsStrategicClockStopped() && m_State == MusicState::OnMarchState) {
        m_Player.SetVolume(static_cast<int>((volume + 10000.0f) * 0.89f - 10000.0f), true);
    } else {
        m_Player.SetVolume(static_cast<int>(volume), true);
    }
}

void MusicManager::HandleEvent(const EventNode& node) {
    switch (node.Kind) {
        case MusicEvent::Credits:
            m_CheckTimer = 10.0f;
            m_FadeMode = MusicFadeMode::Smooth;
            SaveCurrent();
            m_Player.FadeOutCurrent(0.5f, true, false);
            m_State = MusicState::Undefined;
            SetState(MusicState::Credits, false);
            break;
        case MusicEvent::GameOver:
            m_CheckTimer = 10.0f;
            ResetSector();
            m_FadeMode = MusicFadeMode::Abrupt;
            m_Player.FadeOutCurrent(0.0f, false, false);
            m_State = MusicState::Undefined;
            break;
        case MusicEvent::DoneGame:
            m_CheckTimer = 10.0f;
            ResetSector();
            m_Patrol = false;
            m_Timers.clear();
            m_Saved.clear();
            break;
        case MusicEvent::ChangeGameState: {
            m_CheckTimer = 10.0f;
            MusicState wanted = MusicState::Undefined;
            switch (node.Parameter) {
                case 0: wanted = MusicState::MenuState; break;
                case 1:
                    if (std::optional<int> sector = m_World.LevelSector()) {
                        wanted = m_World.IsSectorFreeOfEnemies(*sector) ? MusicState::PeaceSector
                                                                        : MusicState::AnxietySector;
                        if (*sector == m_SectorId) {
                            for (const Saved& saved : m_Saved) {
                                if (IsSectorState(saved.State)) {
                                    wanted = saved.State;
                                    break;
                                }
                            }
                        }
                    } else {
                        wanted = MusicState::PeaceSector;
                    }
                    break;
                case 2:
                    wanted = m_Patrol ? MusicState::mapAnxiety : MusicState::OnMarchState;
                    break;
                default: break;
            }
            if (wanted == m_State) break;
            int cls = ClassOf(m_State);
            bool creditsGiveWay = node.Parameter == 0 && m_State == MusicState::Credits;
            if (cls == node.Parameter && !creditsGiveWay) break;
            m_FadeMode = MusicFadeMode::Smooth;
            if (m_State != MusicState::Credits) SaveCurrent();
            m_Player.FadeOutCurrent(0.5f, true, false);
            m_State = MusicState::Undefined;
            SetState(wanted, false);
            break;
        }
        case MusicEvent::MarchStarted:
        case MusicEvent::MarchStopped:
            m_CheckTimer = 10.0f;
            if ((m_State == MusicState::OnMarchState || m_State == MusicState::mapAnxiety) &&
                m_World.HasStrategicMap()) {
                ApplyMarchVolume();
            }
            break;
        case MusicEvent::PatrolEncountered:
            ArmTimer(MusicEvent::PatrolEncountered, MusicEvent::PatrolLost, 1.0f);
            m_Patrol = true;
            if (m_State != MusicState::mapAnxiety) {
                m_FadeMode = MusicFadeMode::Smooth;
                SaveCurrent();
                m_Player.FadeOutCurrent(0.5f, true, false);
                m_State = MusicState::Undefined;
                SetState(MusicState::mapAnxiety, false);
            }
            break;
        case MusicEvent::PatrolLost:
            m_CheckTimer = 10.0f;
            RemoveTimers(MusicEvent::PatrolEncountered);
            m_Patrol = false;
            PostDeferred(MusicEvent::PatrolLost, 10.0f);
            break;
        case MusicEvent::AllLeaveSector:
            m_CheckTimer = 10.0f;
            ResetSector();
            break;
        case MusicEvent::EnterSector: {
            m_CheckTimer = 10.0f;
            std::optional<int> sector = m_World.LevelSector();
            if (!sector) break;
            ResetSector();
            m_SectorId = *sector;
            m_FadeMode = MusicFadeMode::Smooth;
            MusicState wanted = m_World.IsSectorFreeOfEnemies(*sector) ? MusicState::PeaceSector
                                                                       : MusicState::AnxietySector;
            SaveCurrent();
            m_Player.FadeOutCurrent(0.5f, true, false);
            m_State = MusicState::Undefined;
            SetState(wanted, false);
            break;
        }
        case MusicEvent::EnemyEncountered:
            ArmTimer(MusicEvent::EnemyEncountered, MusicEvent::NoEnemies, 1.0f);
            m_EnemyFlag = true;
            if (m_State != MusicState::AnxietySector && m_State != MusicState::War) {
                m_FadeMode = MusicFadeMode::Abrupt;
                SaveCurrent();
                m_Player.FadeOutCurrent(0.0f, false, false);
                m_State = MusicState::Undefined;
                SetState(MusicState::AnxietySector, false);
            }
            break;
        case MusicEvent::NoEnemies:
            m_CheckTimer = 10.0f;
            RemoveTimers(MusicEvent::EnemyEncountered);
            m_EnemyFlag = false;
            PostDeferred(MusicEvent::NoEnemies, 10.0f);
            break;
        case MusicEvent::UnderFire:
            m_UnderFire = true;
            if (m_State != MusicState::AnxietySector && m_State != MusicState::War) {
                m_FadeMode = MusicFadeMode::Abrupt;
                SaveCurrent();
                FadeOutForMode(false, false);
                SetState(MusicState::War, false);
            }
            ArmTimer(MusicEvent::UnderFire, MusicEvent::FireStopped, 1.0f);
            break;
        case MusicEvent::FireStopped:
            m_CheckTimer = 10.0f;
            RemoveTimers(MusicEvent::UnderFire);
            m_UnderFire = false;
            PostDeferred(MusicEvent::FireStopped, 30.0f);
            break;
        case MusicEvent::DeferredSetState:
            switch (static_cast<MusicEvent>(node.Parameter)) {
                case MusicEvent::PatrolLost:
                    if (m_World.Run() == RunState::Strategic &&
                        m_State != MusicState::OnMarchState && !m_Patrol) {
                        m_FadeMode = MusicFadeMode::Smooth;
                        SaveCurrent();
                        FadeOutForMode(false, false);
                        SetState(MusicState::OnMarchState, false);
                    }
                    break;
                case MusicEvent::NoEnemies:
                    if (!m_UnderFire && !m_EnemyFlag && m_State == MusicState::War) {
                        m_FadeMode = MusicFadeMode::Smooth;
                        FadeOutForMode(false, true);
                        SetState(MusicState::PeaceSector, false);
                    }
                    break;
                case MusicEvent::FireStopped:
                    if (!m_UnderFire && !m_EnemyFlag) {
                        m_FadeMode = MusicFadeMode::Smooth;
                        FadeOutForMode(false, true);
                        SetState(MusicState::PeaceSector, false);
                    }
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

bool MusicManager::OnTrackEnding() {
    switch (m_State) {
        case MusicState::PeaceSector:
            if (m_Stopped) return true;
            m_PeacePause = 10.0f + 5.0f * SoundRandom().Unit();
            m_Player.FadeOutCurrent(0.5f, true, true);
            return true;
        case MusicState::AnxietySector:
            if (m_Stopped) return true;
            if (m_UnderFire || m_EnemyFlag) {
                m_FadeMode = MusicFadeMode::Abrupt;
                m_Player.FadeOutCurrent(0.5f, false, true);
                m_State = MusicState::Undefined;
                SetState(MusicState::War, false);
            } else {
                m_FadeMode = MusicFadeMode::Smooth;
                m_Player.FadeOutCurrent(0.5f, true, true);
                m_State = MusicState::Undefined;
                SetState(MusicState::PeaceSector, false);
            }
            return true;
        case MusicState::War:
            if (m_Stopped || m_UnderFire) return false;
            m_FadeMode = MusicFadeMode::Abrupt;
            m_Player.FadeOutCurrent(0.5f, false, true);
            m_State = MusicState::Undefined;
            SetState(MusicState::AnxietySector, false);
            return true;
        default: return false;
    }
}

void MusicManager::TellPlayed() const {
    if (OnPlayed) OnPlayed(m_State, m_Request);
}

void MusicManager::SetEnabled(bool on) {
    if (on) {
        m_Request.Volume = static_cast<float>(SoundSettings().MusicVolume);
        m_Player.Play(m_Request);
    } else {
        m_Player.StopAll();
    }
}

void MusicManager::StopForLoad() {
    if (m_State == MusicState::MenuState) return;
    m_Player.FadeAllOut(2.0f);
    m_Saved.clear();
    m_Stopped = true;
}

}  // namespace w9
