// The main HUD's signs: the marks that fly onto newly spotted enemies, the sign beside the pause
// message when an idle mercenary sees one, the count under it while the main mercenary is under
// direct control, and the recorder's light.
#include <cmath>

#include "control/hud/main_hud.h"
#include "control/hud/status_rules.h"
#include "control/screen_projection.h"
#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "world/console_variables.h"
#include "world/game_mode.h"

namespace w9 {

namespace {

TextureResource* MarkPicture() { return GetTexture("bmp\\HUD\\NewEnemy.w9b", {}, true); }
TextureResource* SignPicture() { return GetTexture("bmp\\NewController\\NewEnemy.w9b", {}, true); }
TextureResource* RecordingPicture() {
    return GetTexture("bmp\\HUD\\MAIN\\Multiplayer\\GamePlayRecorder\\Recording.ifl", {}, true);
}

constexpr Argb CounterColour = 0xFFFFFF00;
constexpr int CounterFont = 2;
constexpr float CounterBelow = 30;  // layout pixels under the pause message

// An idle member that could tell the player of an enemy it sees.
bool CanReport(const Monster& member) {
    if (member.IsDead() || member.IsIncapacitated() || member.Body().Sleeping) return false;
    if (member.ProjectilesInFlight > 0) return false;
    const ActionList& queue = member.Actions();
    return queue.empty() || queue.front().Is(ActionKind::Wait);
}

// Whether the member has in sight a living enemy of the player's side that the side sees.
bool SeesLivingEnemy(const Monster& member, int local) {
    for (Monster* other : CharactersInSideOrder()) {
        if (other->IsDead() || !other->HasSide() || !other->VisibleToSide(local)) continue;
        if (RelationBetweenSides(local, other->SideIndex()) != Relation::Enemy) continue;
        if (member.SeesCharacter(*other)) return true;
    }
    return false;
}

}  // namespace

void MainHud::AddNewEnemyMark(int character) {
    w9::AddNewEnemyMark(m_Marks, character, ConsoleVars().EnemyFrameTime);
}

void MainHud::StepNewEnemyMarks(float frameTime) {
    float life = ConsoleVars().EnemyFrameTime;
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    TextureResource* picture = MarkPicture();
    std::array<bool, 16> step = MarksToStep(m_Marks, life);
    int local = LocalSideIndex();
    for (std::size_t i = 0; i < m_Marks.size(); ++i) {
        NewEnemyMark& mark = m_Marks[i];
        if (!step[i] || mark.Free()) continue;
        Monster* enemy = FindMonsterById(MonsterId{mark.Character});
        NewEnemyMark::View view;
        int x = 0;
        int y = 0;
        if (enemy && !enemy->IsDead()) {
            view.Exists = true;
            view.Visible = local >= 0 && enemy->VisibleToSide(local);
            view.InsideScreen = ProjectToScreen(enemy->GetAnchorPoint(), x, y);
        }
        float growth = mark.Step(view, frameTime, life);
        if (growth < 0 || !overlay || !picture || picture->Width <= 0 || picture->Height <= 0) {
            continue;
        }
        float screenWidth = static_cast<float>(ScreenWidth());
        float screenHeight = static_cast<float>(ScreenHeight());
        float sign = 32 * ScreenScaleX();
        float width = screenWidth + growth * (sign - screenWidth);
        float height = screenHeight + growth * (sign - screenHeight);
        overlay->QueueSpriteScaled(picture, static_cast<float>(x) - width / 2,
                                   static_cast<float>(y) - height / 2,
                                   width / static_cast<float>(picture->Width),
                                   height / static_cast<float>(picture->Height));
    }
}

void MainHud::DrawEnemySign() {
    if (CurrentWindow() != this) return;
    Monster* main = MainSelectedCharacter();
    GuiControl* message = Slot(HudSlot::PauseMessage);
    TextureResource* sign = SignPicture();
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    int local = LocalSideIndex();
    if (!message || !sign || !overlay || local < 0) return;
    for (Monster* member : CharactersInSideOrder()) {
        if (!member->IsLocalSide() || member == main || !CanReport(*member)) continue;
        if (!SeesLivingEnemy(*member, local)) continue;
        overlay->QueueSprite(sign, static_cast<float>(message->X + message->Width),
                             static_cast<float>(message->Y + (message->Height - sign->Height) / 2));
        return;
    }
}

void MainHud::DrawControlCounter() {
    Monster* main = MainSelectedCharacter();
    GuiControl* message = Slot(HudSlot::PauseMessage);
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!main || !message || !overlay) return;
    int n = main->PlanningCounter;
    std::string_view format = GetLocalString(CounterText(n));
    std::string text = n == 0 ? std::string(format) : FormatDataText(format, n).Text;
    int y = message->Y + static_cast<int>(std::lround(CounterBelow * ScreenScaleY()));
    overlay->QueueText(message->X, y, text, CounterColour, CounterFont);
}

void MainHud::DrawRecordingSign() {
    if (!IsRecording()) return;
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    TextureResource* sign = RecordingPicture();
    if (overlay && sign) overlay->QueueSprite(sign, 1, 1);
}

void MarkNewEnemy(int character) {
    if (!FindGameMode()->Is(ScreenId::MainHud)) return;
    if (MainHud* hud = MainHudWindow()) hud->AddNewEnemyMark(character);
}

}  // namespace w9
