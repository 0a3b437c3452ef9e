// The sector panel of the map screen: one sector's level picture in the map area, its name and
// description beside it, and on the picture its ways in, the quests' key places and the
// characters of the loaded level. Without a loaded level a click on a way in sends the first
// squad into the sector there.
#include <fmt/format.h>

#include <cmath>
#include <numbers>

#include "control/controller/cursor_targets.h"
#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "core/settings/tips.h"
#include "gui/gui_context.h"
#include "items/item.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "menus/menu_screen.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "monster/world_facts.h"
#include "multiplayer/match/scenario_description.h"
#include "multiplayer/network_game.h"
#include "multiplayer/scenario/scenario.h"
#include "multiplayer/side_manager.h"
#include "physics/ground_object.h"
#include "quest/key_places.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"
#include "strategy/screens/sector_plan_signs.h"
#include "strategy/screens/strategic_map_screen.h"
#include "strategy/sector_map_tables.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_time.h"
#include "world/console_variables.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9 {

namespace {

constexpr int ExitHint = 128;
constexpr Argb White = 0xffffffffu;
constexpr float PanelLeft = 590;
constexpr float PanelTop = 13;
constexpr float RememberRadiusSquared = 100;
constexpr float KeyPlaceScale = 0.78125f;  // picture units of the key-place table per layout unit

constexpr Argb TipLineEnd = 0xc8ffffffu;
constexpr int TipTitle = 1050;
constexpr float CorpseScale = 0.2f;
constexpr float TrophyScale = 0.3f;
constexpr float NearMainSquared = 1600;
constexpr float PauseMessageX = 170, PauseMessageY = 524;

bool IsTransparentAt(TextureResource* picture, float u, float v) {
    TextureCache* cache = Installed<TextureCache>::Find();
    return cache &&
           cache->IsPixelTransparent(picture, static_cast<int>(u), static_cast<int>(v), false);
}

TextureResource* PlanPicture(std::string_view name) {
    return GetTexture("bmp\\HUD\\NewStratMap\\" + std::string(name) + ".w9b");
}

// A picture scaled and centred on a screen point.
void QueueCentred(TextureResource* picture, Vector2 point, float scale) {
    if (!picture) return;
    Installed<OverlayQueue>::Get().QueueSpriteScaled(picture, point.X - picture->Width * scale / 2,
                                                     point.Y - picture->Height * scale / 2, scale,
                                                     scale);
}

float HalfExtent() {
    Level* level = CurrentLevel();
    return level ? level->HalfExtent() : 0;
}

}  // namespace

void ShowWholeMapWhenNoLevel() {
    // With no level to show, the map opens on the whole world.
    if (StrategicMapValues* values = FindStrategicMapValues()) {
        if (values->InfoMode == MapInfoMode::Sector) values->InfoMode = MapInfoMode::Squads;
    }
}

Vector2 StrategicMapScreen::LevelPointToMap(const Vector3& position) const {
    SectorMapTables* tables = FindSectorMapTables();
    Vector2 f = tables ? tables->LevelToPicture(position, HalfExtent())
                       : SectorMapTables().LevelToPicture(position, HalfExtent());
    return {
        std::trunc(static_cast<float>(m_MapArea->X) + static_cast<float>(m_MapArea->Width) * f.X),
        std::trunc(static_cast<float>(m_MapArea->Y) + static_cast<float>(m_MapArea->Height) * f.Y)};
}

int StrategicMapScreen::PanelSector() {
    if (Level* level = CurrentLevel()) return level->SectorIndex();
    const auto& squads = StratSquads();
    StratWorld* world = StrategicWorld();
    StrategicMapValues* values = FindStrategicMapValues();
    if (squads.empty() || !world || !values) return -1;
    const StratSquad& first = *squads.front();
    if (StratSector* here = world->FindSectorAt(first.Position.X, first.Position.Y, -1)) {
        if (here->Visible) return here->Id();
    }
    if (values->RememberedSector >= 0) {
        Vector2 d = first.Position - Vector2{values->RememberedX, values->RememberedZ};
        if (d.X * d.X + d.Y * d.Y <= RememberRadiusSquared) return values->RememberedSector;
    }
    StratSector* placed = world->PlaceRandomLocation(first.Position.X, first.Position.Y, false);
    if (!placed) return -1;
    values->RememberedSector = placed->Id();
    values->RememberedX = first.Position.X;
    values->RememberedZ = first.Position.Y;
    return placed->Id();
}

void StrategicMapScreen::LoadLevelPicture(const StratSector& sector) {
    StrategicMapValues* values = FindStrategicMapValues();
    if (values) values->ShownLevelPicture = sector.Id();
    m_LevelPictureSector = sector.Id();
    std::string name = "LevelPics\\" + sector.PackName + ".w9b";
    m_LevelPicture = GetBmpTexture(name, "HUD\\");
    if (SectorMapTables* tables = FindSectorMapTables()) tables->Select(sector.Id());
    m_TipLine = {};
    // In a network match the panel tells the match instead of the sector.
    NetworkRole role = CurrentNetworkRole();
    const SideManager* sides = Sides();
    if (IsMultiplayerGame() && sides &&
        (role == NetworkRole::Client || role == NetworkRole::Server))
        return DescribeScenario(*sides, m_SectorDescription);
    m_SectorDescription.FreeLines();
    m_SectorDescription.AddLine(sector.Description, White, 1);
    const TipList* tips = Installed<TipList>::Find();
    const std::string* tip = tips ? tips->Pick(m_TipRandom) : nullptr;
    if (!tip || ConsoleVars().ShowTips == 0) return;
    m_SectorDescription.AddLine(GetLocalString(TipTitle), White, 6);
    TextList& list = m_SectorDescription;
    int nextLine = list.Lines().empty() ? 0 : list.Lines().back().Bottom;
    m_TipLine.X0 = static_cast<int>(static_cast<float>(list.X) + 2 * ScreenScaleX());
    m_TipLine.X1 =
        static_cast<int>(static_cast<float>(m_TipLine.X0 + list.Width) - 4 * ScreenScaleX());
    m_TipLine.Y = list.Y + nextLine;
    list.AddLine(*tip, White, list.FontSlot);
}

void StrategicMapScreen::RefreshMatchDescription() {
    const SideManager* sides = Sides();
    if (IsMultiplayerGame() && sides) DescribeScenario(*sides, m_SectorDescription);
}

void StrategicMapScreen::DrawSectorPanel(float frameTime) {
    MapInfoMode mode = InfoMode();
    if (!IsLevelLoaded() && mode != MapInfoMode::Sector) return;
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    if (!m_SectorPanelPicture) {
        m_SectorPanelPicture = GetBmpTexture("NewStratMap\\SectorDescPanel.w9b", "HUD\\");
    }
    if (m_SectorPanelPicture) {
        overlay.QueueSprite(m_SectorPanelPicture, std::trunc(PanelLeft * ScreenScaleX()),
                            std::trunc(PanelTop * ScreenScaleY()));
    }
    int id = PanelSector();
    StratWorld* world = StrategicWorld();
    StratSector* sector = world && id >= 0 ? world->Sector(id) : nullptr;
    if (sector && (sector->Id() != m_LevelPictureSector || !m_LevelPicture)) {
        LoadLevelPicture(*sector);
    }
    if (sector) {
        if (m_LevelPicture && m_LevelPicture->Width > 0 && m_LevelPicture->Height > 0) {
            overlay.QueueSpriteScaled(
                m_LevelPicture, static_cast<float>(m_MapArea->X), static_cast<float>(m_MapArea->Y),
                static_cast<float>(m_MapArea->Width) / m_LevelPicture->Width,
                static_cast<float>(m_MapArea->Height) / m_LevelPicture->Height);
        }
        float sx = ScreenScaleX();
        float sy = ScreenScaleY();
        int width = GetTextWidth(sector->DisplayName, 6);
        int x = static_cast<int>((174 * sx - static_cast<float>(width)) / 2 + 5 * sx +
                                 std::trunc(PanelLeft * sx));
        int y =
            static_cast<int>((37 * sy - static_cast<float>(GetTextHeight("H", 6))) / 2 + 16 * sy);
        overlay.QueueText(x, y, sector->DisplayName, White, 6);
    }
    m_SectorDescription.Draw(frameTime);
    if (m_TipLine.X0 != -1) {
        overlay.QueueScreenLine(static_cast<float>(m_TipLine.X0), static_cast<float>(m_TipLine.Y),
                                static_cast<float>(m_TipLine.X1), static_cast<float>(m_TipLine.Y),
                                White, TipLineEnd);
    }
    if (mode == MapInfoMode::Overview) return;

    std::string hint;
    int px = PointerX();
    int py = PointerY();
    auto hovered = [&](float left, float top, TextureResource* picture) {
        if (!picture) return false;
        float u = static_cast<float>(px) - left;
        float v = static_cast<float>(py) - top;
        return u > 0 && u < picture->Width && v > 0 && v < picture->Height;
    };
    if (Level* level = CurrentLevel()) {
        SectorMapTables* tables = FindSectorMapTables();
        for (const KeyPlace& place : KeyPlaces().Places()) {
            if (!place.State || place.Sector != level->SectorIndex()) continue;
            const KeyPlaceBitmap* entry = tables ? tables->FindKeyPlace(place.Name) : nullptr;
            TextureResource* picture = entry ? GetBmpTexture(entry->Picture) : m_KeyPlaceSign;
            if (!picture) continue;
            float left, top;
            if (entry) {
                left = std::trunc(entry->X * KeyPlaceScale * ScreenScaleX() + picture->Width / 2 +
                                  static_cast<float>(m_MapBack->X)) -
                       std::trunc(picture->Width / 2);
                top = std::trunc(entry->Y * KeyPlaceScale * ScreenScaleY() + picture->Height / 2 +
                                 static_cast<float>(m_MapBack->Y)) -
                      std::trunc(picture->Height / 2);
            } else {
                Vector2 point = LevelPointToMap(place.Centre);
                left = point.X - picture->Width / 2;
                top = point.Y - picture->Height / 2;
            }
            overlay.QueueSprite(picture, left, top);
            if (place.Text && hovered(left, top, picture) &&
                !IsTransparentAt(picture, static_cast<float>(px) - left,
                                 static_cast<float>(py) - top)) {
                hint = *place.Text;
            }
        }
    }
    if (sector && !FindGameMode()->IsMultiplayer() && m_ExitSign) {
        for (const ExitPoint& exit : sector->ExitPoints) {
            Vector2 point = LevelPointToMap(ExitCentre(exit));
            float w = m_ExitSign->Width;
            float h = m_ExitSign->Height;
            overlay.QueueSprite(m_ExitSign, point.X - w / 2, point.Y - h / 2);
            if (std::abs(static_cast<float>(px) - point.X) < w / 2 &&
                std::abs(static_cast<float>(py) - point.Y) < h / 2) {
                hint = GetLocalString(ExitHint);
            }
        }
    }
    if (IsLevelLoaded()) {
        DrawPlanDead();
        DrawPlanCharacters(hint);
    }
    if (FindGameMode()->IsMultiplayer()) DrawPlanPauseMessage();
    if (hint != m_LastMapHint) {
        m_LastMapHint = hint;
        SetControlHint(*m_MapArea, hint);
    }
}

void StrategicMapScreen::DrawPlanDead() {
    if (MonsterRegistry* characters = Characters()) {
        TextureResource* standIn = GetTexture("bmp\\HUD\\Monsters\\Corpse.tga");
        for (MonsterId id : characters->Corpses()) {
            const Monster* body = FindMonsterById(id, true);
            if (!body) continue;
            auto* picture = const_cast<TextureResource*>(body->CorpsePicture());
            QueueCentred(picture ? picture : standIn, LevelPointToMap(body->Position()),
                         CorpseScale);
        }
    }
    if (!FindGameMode()->IsMultiplayer()) return;
    SideManager* sides = Sides();
    if (!sides) return;
    const Scenario& scenario = sides->CurrentScenario();
    if (scenario.Rules.GameType == MatchType::Trophy) {
        BodyLists* lists = FindBodyLists();
        for (const auto& body : lists ? lists->GroundObjects.Bodies()
                                      : std::span<const std::unique_ptr<PhysicsBody>>{}) {
            auto* object = dynamic_cast<const GroundObject*>(body.get());
            const Item* item = object ? object->GetItem() : nullptr;
            if (!item || item->Type().Name != scenario.ObjectiveItemType ||
                item->Type().Icon.empty())
                continue;
            QueueCentred(GetBmpTexture(item->Type().Icon + ".w9b"),
                         LevelPointToMap(object->Position), TrophyScale);
        }
    } else if (scenario.Rules.GameType == MatchType::CheckPlace) {
        QueueCentred(m_FightSign, LevelPointToMap(scenario.Rules.CheckPlaceCenter), 1);
    }
}

void StrategicMapScreen::DrawPlanCharacters(std::string& hint) {
    SideManager* sides = Sides();
    if (!sides) return;
    bool multiplayer = FindGameMode()->IsMultiplayer();
    int local = sides->LocalSide();
    bool localFallen = IsLocalSideEliminated();
    const Monster* main = MainSelectedCharacter();
    const Scenario& scenario = sides->CurrentScenario();
    for (int index = 0; index < sides->Count(); ++index) {
        const MPSide* side = sides->Side(index);
        if (!side) continue;
        Relation relation = local == NoSide ? Relation::Neutral : sides->RelationOf(local, index);
        int role = side->Player.AssignedToRole;
        const ScenarioRole* played = role >= 0 && role < static_cast<int>(scenario.Roles.size())
                                         ? &scenario.Roles[static_cast<std::size_t>(role)]
                                         : nullptr;
        for (MonsterId id : sides->Members(index)) {
            Monster* character = FindMonsterById(id);
            if (!character) continue;
            PlanCharacterFacts facts;
            facts.Multiplayer = multiplayer;
            facts.LocalSide = index == local;
            facts.Friend = relation == Relation::Friend;
            facts.Enemy = relation == Relation::Enemy;
            facts.Seen =
                localFallen || (!multiplayer && local != NoSide && character->VisibleToSide(local));
            facts.HasRoom = !character->RoomName().empty();
            facts.QuestSide = static_cast<int>(character->QuestSide());
            facts.NpcWithSide = character->IsNpcWithSide;
            facts.TurnedHostile = character->AttitudeState == 1;
            if (main) {
                Vector3 d = character->Position() - main->Position();
                facts.NearMain = d.X * d.X + d.Y * d.Y + d.Z * d.Z < NearMainSquared;
            }
            facts.VisibleCheat = ConsoleVars().VisibleSectorCheat != 0;
            PlanSignChoice choice = ChoosePlanSign(facts);
            if (choice.Sign == PlanSign::Hidden) continue;
            TextureResource* picture = nullptr;
            if (choice.Sign == PlanSign::RoleColour) {
                int colour = played ? played->Color : 0;
                picture = GetTexture(fmt::format(
                    "bmp\\HUD\\Menu\\Multiplayer\\SessionConfiguring\\SoldierColor{}.w9b", colour));
            } else {
                std::string name(PlanSignPicture(choice.Sign));
                picture = PlanPicture(choice.Enemy ? name + "_enemy" : name);
            }
            Vector2 point = LevelPointToMap(character->Position());
            float angle = std::numbers::pi_v<float> / 2 - character->Heading();
            if (!DrawSignWithHint(point, picture, angle)) continue;
            switch (choice.Hint) {
                case PlanHint::None: break;
                case PlanHint::Name: hint = character->Name(); break;
                case PlanHint::NameWithRoom:
                    if (facts.HasRoom) hint = character->Name();
                    break;
                case PlanHint::RoleName:
                    if (played) hint = played->Name;
                    break;
                case PlanHint::SideName: hint = side->Player.PlayerName; break;
            }
        }
    }
}

void StrategicMapScreen::DrawPlanPauseMessage() {
    PauseState* pause = FindPause();
    SideManager* sides = Sides();
    if (!pause || !pause->IsPaused()) return;
    bool slowMotion = sides && sides->CurrentScenario().Rules.SlowMotion;
    TextureResource* picture = GetTexture(slowMotion ? "bmp\\HUD\\Main\\SlomoMessage.w9b"
                                                     : "bmp\\HUD\\Main\\PauseMessage.w9b");
    if (picture) Installed<OverlayQueue>::Get().QueueSprite(picture, PauseMessageX, PauseMessageY);
}

void StrategicMapScreen::EnterAtExitPoint() {
    if (IsLevelLoaded() || FindGameMode()->IsMultiplayer() || !m_ExitSign) return;
    const auto& squads = StratSquads();
    StratWorld* world = StrategicWorld();
    StrategicMapValues* values = FindStrategicMapValues();
    if (squads.empty() || !world || !values) return;
    StratSquad& first = *squads.front();
    StratSector* sector = world->FindSectorAt(first.Position.X, first.Position.Y, -1);
    bool remembered = !sector || !sector->Visible;
    if (remembered) sector = world->Sector(values->RememberedSector);
    if (!sector) return;
    float px = static_cast<float>(PointerX());
    float py = static_cast<float>(PointerY());
    for (const ExitPoint& exit : sector->ExitPoints) {
        Vector2 point = LevelPointToMap(ExitCentre(exit));
        if (std::abs(px - point.X) >= m_ExitSign->Width / 2 ||
            std::abs(py - point.Y) >= m_ExitSign->Height / 2) {
            continue;
        }
        values->ShownLevelPicture = -1;
        m_LevelPictureSector = -1;
        m_LevelPicture = nullptr;
        if (remembered || sector->Visible) {
            first.StartSectorEntry(sector, nullptr, 0, &exit);
        } else {
            first.StartSectorEntry(nullptr, nullptr, 0);
        }
        // Exits may overlap on the picture: one click enters once.
        return;
    }
}

}  // namespace w9
