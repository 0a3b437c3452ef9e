// The main HUD's displays of the main selected character: face and status line, adrenaline graph
// and heart, health and energy bars, skills, senses, visibility and wounds, and the party's money,
// the clock and the game-speed message.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "control/hud/hud_pictures.h"
#include "control/hud/main_hud.h"
#include "control/hud/skill_highlighter.h"
#include "control/hud/status_rules.h"
#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "items/shop_economy.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "world/game_mode.h"
#include "world/game_timer.h"

namespace w9 {

namespace {

constexpr Argb StatusBrown = 0xFFB9C295u;
constexpr Argb MoneyBrown = 0xFF94774Fu;
constexpr Argb White = 0xFFFFFFFFu;
constexpr Argb Red = 0xFFFF0000u;
constexpr Argb Yellow = 0xFFFFFF00u;

constexpr int IncapacitatedText = 167;
constexpr int CannotActText = 168;
constexpr int ActingText = 169;
constexpr int IdleText = 170;
constexpr int AdrenalineHintText = 171;
constexpr int HealthHintText = 172;
constexpr int BodyHintText = 173;
constexpr int WoundHintTexts[4] = {174, 175, 176, 177};
constexpr int SightHintText = 889;
constexpr int HearingHintText = 890;
constexpr int SkillLabelBase = 204;
constexpr int HealthLabelText = 1060;
constexpr int WoundLabelText = 1061;
constexpr int EnergyLabelText = 1062;

constexpr float FaceScale = 0.7f;
constexpr float GraphHeight = 18.666666f;  // layout pixels of adrenaline 0 to 6
constexpr float SkillBlinkPeriod = 0.6f;
constexpr float SkillRecentWindow = 12.0f;  // seconds of real time
constexpr float BodyHintPeriod = 2.0f;

// The skills of the panel, top to bottom.
constexpr Skill PanelSkills[6] = {Skill::SHT, Skill::GFT, Skill::SNP,
                                  Skill::HWP, Skill::HtH, Skill::THR};

OverlayQueue* Overlay() { return Installed<OverlayQueue>::Find(); }

int LayoutX(float x) { return static_cast<int>(std::lround(x * ScreenScaleX())); }
int LayoutY(float y) { return static_cast<int>(std::lround(y * ScreenScaleY())); }

// The font of texts that need room: the larger one above the layout width.
int WideFont() { return ScreenWidth() > 800 ? 6 : 0; }

void Text(int x, int y, std::string_view text, Argb colour, int slot) {
    if (OverlayQueue* overlay = Overlay()) overlay->QueueText(x, y, text, colour, slot);
}

void CentredText(int left, int top, int width, int height, std::string_view text, Argb colour,
                 int slot) {
    int x = left + (width - GetTextWidth(text, slot)) / 2;
    int y = top + (height - GetTextHeight("T", slot)) / 2;
    Text(x, y, text, colour, slot);
}

void Sprite(const TextureResource* picture, float x, float y, float scale = 1) {
    OverlayQueue* overlay = Overlay();
    if (!overlay || !picture) return;
    overlay->QueueSpriteScaled(const_cast<TextureResource*>(picture), x, y, scale, scale);
}

template <class... Args>
std::string LocalFormat(int text, const Args&... args) {
    return FormatDataText(GetLocalString(text), args...).Text;
}

// Whether the character cannot act on its own: no energy, knocked out, or reeling from a hit.
bool CannotAct(const Monster& character) {
    if (character.Body().Energy <= 0 || character.Body().Sleeping) return true;
    const ActionList& queue = character.Actions();
    return !queue.empty() && queue.front().Is(ActionKind::HitReaction);
}

bool OnlyWaits(const ActionList& queue) {
    return std::all_of(queue.begin(), queue.end(),
                       [](const ActionNode& node) { return node.Is(ActionKind::Wait); });
}

float SightFactor(const Monster& character) { return character.HearVisCam[2]; }

}  // namespace

void MainHud::LoadStatusPictures() {
    constexpr std::string_view Wounds[4] = {"LegsDamaged", "LeftHandDamaged", "RightHandDamaged",
                                            "HeadDamaged"};
    for (int i = 0; i < 4; ++i) {
        m_WoundPictures[static_cast<std::size_t>(i)] =
            GetTexture(fmt::format("Bmp\\HUD\\Main\\{}.w9b", Wounds[i]), {}, true);
    }
    m_BarTrough = GetTexture("bmp\\HUD\\Main\\BarTrough.w9b", {}, true);
    m_BarFills[0] = GetTexture("bmp\\HUD\\Main\\HealthFill.w9b", {}, true);
    m_BarFills[1] = GetTexture("bmp\\HUD\\Main\\WoundFill.w9b", {}, true);
    m_BarFills[2] = GetTexture("bmp\\HUD\\Main\\EnergyFill.w9b", {}, true);
}

void MainHud::ConnectStatusDisplays() {
    Slot(HudSlot::AdrenalineBar)->DrawCallback = [this](float t) { DrawFaceAndAdrenaline(t); };
    Slot(HudSlot::HealthBar)->DrawCallback = [this](float) { DrawHealthBars(); };
    Slot(HudSlot::DamageFigure)->DrawCallback = [this](float t) { DrawSkillPanel(t); };
}

void MainHud::DrawMoneyAndTime() {
    GuiControl* panel = Slot(HudSlot::MoneyAndTime);
    if (!panel || panel->Hidden) return;
    int font = WideFont();
    std::string money = fmt::format("$ {}", GameEconomy().Money);
    CentredText(panel->X + LayoutX(8), panel->Y + LayoutY(8), LayoutX(62), LayoutY(10), money,
                MoneyBrown, font);
    if (const GameTimer* timer = FindGameTimer()) {
        const Calendar& date = timer->Date();
        std::string clock = fmt::format("{:02}:{:02}:{:05.2f}", date.Hour, date.Minute,
                                        static_cast<double>(date.Seconds));
        CentredText(panel->X + LayoutX(78), panel->Y + LayoutY(8), LayoutX(58), LayoutY(10), clock,
                    MoneyBrown, font);
    }
}

void MainHud::DrawSpeedMessage(float frameTime) {
    const GameTimer* timer = FindGameTimer();
    if (!timer) return;
    float speed = timer->Velocity();
    constexpr int Font = 6;
    SpeedText chosen = SpeedMessageText(speed);
    std::string text = chosen.HasValue ? LocalFormat(chosen.Text, chosen.Value)
                                       : std::string(GetLocalString(chosen.Text));
    float height = static_cast<float>(GetTextHeight(text, Font));
    m_SpeedMessage.Step(speed, frameTime, height);
    if (m_SpeedMessage.Phase == SpeedMessage::State::Hidden) return;
    int x =
        static_cast<int>((557.0f - static_cast<float>(GetTextWidth(text, Font))) * ScreenScaleX());
    Text(x, static_cast<int>(m_SpeedMessage.Offset), text, Yellow, Font);
}

void MainHud::DrawStatusLine(const Monster& main) {
    GuiControl* bar = Slot(HudSlot::ActionTimeBar);
    int left = bar->X + LayoutX(52);
    int width = LayoutX(66);
    int y = bar->Y + LayoutY(6);
    auto centred = [&](std::string_view text, int top, Argb colour, int font) {
        Text(left + (width - GetTextWidth(text, font)) / 2, top, text, colour, font);
    };
    if (main.IsIncapacitated()) {
        centred(GetLocalString(IncapacitatedText), y, Red, 6);
    } else if (CannotAct(main)) {
        centred(GetLocalString(CannotActText), y, Red, 6);
    } else if (OnlyWaits(main.Actions())) {
        centred(GetLocalString(IdleText), y, White, WideFont());
    } else {
        int name = main.Actions().front().GetNameText();
        int below = y;
        if (name >= 0) {
            std::string_view text = GetLocalString(name);
            centred(text, y, StatusBrown, 6);
            below += GetTextHeight(text, 6);
        }
        centred(GetLocalString(ActingText), below, White, 5);
    }
}

void MainHud::DrawFaceAndAdrenaline(float) {
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    Sprite(main->FacePicture(), static_cast<float>(LayoutX(6)), static_cast<float>(LayoutY(422)),
           FaceScale);
    DrawStatusLine(*main);

    GuiControl* bar = Slot(HudSlot::AdrenalineBar);
    float originX = static_cast<float>(bar->X + LayoutX(10));
    float originY = static_cast<float>(bar->Y + LayoutY(13));
    const std::vector<float>& history = main->AdrenalineHistory();
    float level = main->Adrenaline()[0];
    Argb colour = AdrenalineColour(level, 0, 0);
    auto graphY = [&](float value) {
        return originY + (1 - std::clamp(value, -3.0f, 6.0f) / 6) * GraphHeight * ScreenScaleY();
    };
    if (OverlayQueue* overlay = Overlay(); overlay && !history.empty()) {
        float previous = graphY(history[0]);
        for (std::size_t j = 1; j < history.size(); ++j) {
            float y = graphY(history[j]);
            float x = originX + static_cast<float>(j);
            overlay->QueueScreenLine(x - 1, previous, x, y, colour, colour);
            previous = y;
        }
        overlay->FlushScreenLines();
    }

    std::string hint(GetLocalString(AdrenalineHintText));
    float sight = SightFactor(*main);
    if (sight < 1) hint += LocalFormat(SightHintText, static_cast<int>(sight * 100));
    if (main->HearingFactor < 1) {
        hint += LocalFormat(HearingHintText, static_cast<int>(main->HearingFactor * 100));
    }
    if (!bar->Hint || bar->Hint->Text != hint) bar->SetHint(hint);

    float step = 0;
    if (const GameTimer* timer = FindGameTimer()) step = timer->GameFrameTime();
    m_HeartPhase = AdvanceHeartPhase(m_HeartPhase, static_cast<float>(main->Body().Pulse()), step);
    TextureResource* heart = HeartPictureAt(m_HeartPhase) == 0 ? m_Heart : m_HeartSmall;
    Sprite(heart, static_cast<float>(bar->X + LayoutX(8)), static_cast<float>(bar->Y + LayoutY(6)));
}

void MainHud::DrawHealthBars() {
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    GuiControl* panel = Slot(HudSlot::HealthBar);
    const MonsterBody& body = main->Body();
    float left = static_cast<float>(panel->X) + 8 * ScreenScaleX();
    float top = static_cast<float>(panel->Y) + 8 * ScreenScaleY();
    float width = static_cast<float>(panel->Width) - 16 * ScreenScaleX();
    float height = static_cast<float>(panel->Height) - 14 * ScreenScaleY();
    DrawBodyBars(body, left, top, width, height);

    std::string hint =
        LocalFormat(HealthHintText, static_cast<int>(body.Health), static_cast<int>(body.Energy));
    if (!panel->Hint || panel->Hint->Text != hint) panel->SetHint(hint);
}

void MainHud::DrawSkillPanel(float frameTime) {
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    GuiControl* figure = Slot(HudSlot::DamageFigure);
    // The framed font of tall screens runs the rows together: the small one serves all.
    constexpr int font = 0;
    m_SkillBlink += frameTime;
    if (m_SkillBlink > SkillBlinkPeriod) m_SkillBlink = 0;
    bool blinkOn = m_SkillBlink > SkillBlinkPeriod / 2;
    SkillHighlighter* highlighter = Highlighter();
    for (int row = 0; row < 6; ++row) {
        int skill = static_cast<int>(PanelSkills[row]);
        int y = figure->Y + LayoutY(4 + 8.0f * static_cast<float>(row));
        bool recent =
            highlighter && highlighter->IsRecent(main, skill, SkillRecentWindow, true) && blinkOn;
        std::string_view label = GetLocalString(SkillLabelBase + skill);
        Text(figure->X + LayoutX(33), y, label, recent ? Yellow : StatusBrown, font);
        std::string value = std::to_string(main->Skills().Values[skill]);
        Text(figure->X + LayoutX(89) - GetTextWidth(value, font), y, value, recent ? Yellow : White,
             font);
    }
}

void MainHud::DrawBodyIcons(float frameTime) {
    Monster* main = MainSelectedCharacter();
    if (!main) return;
    const HudPictureSet& pictures = HudPictures();
    float hearing = main->HearingFactor;
    float sight = SightFactor(*main);
    if (hearing < 1) {
        Sprite(pictures.EarIndicator[SenseIndicatorLevel(hearing)], static_cast<float>(LayoutX(75)),
               static_cast<float>(LayoutY(493)));
    }
    if (sight < 1) {
        Sprite(pictures.EyeIndicator[SenseIndicatorLevel(sight)], static_cast<float>(LayoutX(60)),
               static_cast<float>(LayoutY(493)));
    }
    float visibility = main->GetConcealmentIndicator();
    Sprite(pictures.CameraIndicator, static_cast<float>(LayoutX(4)),
           static_cast<float>(LayoutY((1 - visibility) * 65 + 461)));

    const MonsterBody& body = main->Body();
    const bool wounds[4] = {body.LegsWounded, body.LeftArmWounded, body.RightArmWounded,
                            body.HeadWounded};
    for (int i = 0; i < 4; ++i) {
        if (wounds[i] && m_WoundPictures[i]) {
            Sprite(m_WoundPictures[i], static_cast<float>(LayoutX(8)),
                   static_cast<float>(LayoutY(541)));
        }
    }

    m_BodyHintTimer += frameTime;
    if (m_BodyHintTimer <= BodyHintPeriod) return;
    m_BodyHintTimer = 0;
    std::string hint = LocalFormat(BodyHintText, static_cast<int>(main->HearVisCam[0] * 100),
                                   static_cast<int>((1 - visibility) * 100));
    for (int i = 0; i < 4; ++i) {
        if (wounds[i]) hint += GetLocalString(WoundHintTexts[i]);
    }
    Slot(HudSlot::DamageFigure)->SetHint(hint);
}

// Health, the damage the open wounds will still do, and energy: three labelled rows, each a bar
// that fills from the left over its dark trough.
void MainHud::DrawBodyBars(const MonsterBody& body, float left, float top, float width,
                           float height) {
    auto share = [](float value, float maximum) {
        return maximum > 0 ? std::clamp(value / maximum, 0.0f, 1.0f) : 0.0f;
    };
    float pending = std::min(body.PendingDamage(), std::max(body.Health, 0.0f));
    struct Row {
        int Label;
        float Value;
        float Share;
    };
    const Row rows[3] = {{HealthLabelText, body.Health, share(body.Health, body.MaxHealth)},
                         {WoundLabelText, pending, share(pending, body.MaxHealth)},
                         {EnergyLabelText, body.Energy, share(body.Energy, body.MaxEnergy)}};
    auto fill = [&](TextureResource* picture, float x, float y, float w, float h) {
        if (!picture || picture->Width <= 0 || picture->Height <= 0 || w <= 0 || h <= 0) return;
        if (OverlayQueue* overlay = Overlay()) {
            overlay->QueueSpriteScaled(picture, x, y, w / static_cast<float>(picture->Width),
                                       h / static_cast<float>(picture->Height));
        }
    };
    constexpr int Font = 1;
    float rowHeight = height / 3;
    float barHeight = std::max(4.0f, rowHeight * 0.32f);
    for (int i = 0; i < 3; ++i) {
        float y = top + static_cast<float>(i) * rowHeight + 2 * ScreenScaleY();
        std::string_view label = GetLocalString(rows[i].Label);
        Text(static_cast<int>(left), static_cast<int>(y), label, StatusBrown, Font);
        // The body keeps -1 for the dead and lets energy fall below nothing; the bar reads 0.
        std::string value =
            std::to_string(static_cast<int>(std::ceil(std::max(rows[i].Value, 0.0f))));
        Text(static_cast<int>(left + width) - GetTextWidth(value, Font), static_cast<int>(y), value,
             White, Font);
        float barTop = y + static_cast<float>(GetTextHeight("T", Font)) + 2 * ScreenScaleY();
        fill(m_BarTrough, left, barTop, width, barHeight);
        fill(m_BarFills[static_cast<std::size_t>(i)], left, barTop, width * rows[i].Share,
             barHeight);
    }
}

}  // namespace w9
