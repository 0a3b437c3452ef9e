#include "menus/hire_screen.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/base/installed.h"
#include "core/files/game_path.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/scroll_bar.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "quest/quest_events.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

constexpr int CarriesText = 910;
constexpr int CarriesNothingText = 911;
constexpr int NoBiographyText = 935;
constexpr int NoEquipmentText = 936;
constexpr std::size_t ListedItems = 10;

constexpr Argb White = 0xFFFFFFFFu;
constexpr Argb Black = 0xFF000000u;
constexpr int BiographyFont = 2;
constexpr int EquipmentFont = 1;
constexpr int LinesFont = 0;

constexpr float FaceSlotX[HireScreen::SlotCount] = {197, 266.5f, 336, 404, 473.5f, 543};
constexpr float FaceSlotY = 116.5f;
constexpr float FaceSlotWidth = 64, FaceSlotHeight = 125;
constexpr float NameLineY = 192;

int LayoutX(float x) { return static_cast<int>(std::floor(x * ScreenScaleX())); }
int LayoutY(float y) { return static_cast<int>(std::floor(y * ScreenScaleY())); }

std::unique_ptr<GuiControl> Area(float x, float y, float width, float height) {
    auto area = std::make_unique<GuiControl>();
    area->X = area->HomeX = LayoutX(x);
    area->Y = area->HomeY = LayoutY(y);
    area->Width = LayoutX(width);
    area->Height = LayoutY(height);
    return area;
}

std::unique_ptr<GuiControl> Picture(float x, float y, std::string_view normal,
                                    std::string_view pressed) {
    return std::make_unique<GuiControl>(LayoutX(x), LayoutY(y), normal, pressed,
                                        std::string_view{});
}

void Text(int x, int y, std::string_view text, Argb colour, int slot) {
    if (OverlayQueue* overlay = Installed<OverlayQueue>::Find())
        overlay->QueueText(x, y, text, colour, slot);
}

// The characters of the sector by name in any letter case, the last one of the name counting.
Monster* SectorCharacterNamed(std::string_view name) {
    std::string wanted = FoldCase(name);
    Monster* found = nullptr;
    for (const auto& entry : SectorActors().Entries()) {
        Monster* character = entry ? entry->Character() : nullptr;
        if (character && FoldCase(character->Name()) == wanted) found = character;
    }
    return found;
}

}  // namespace

std::array<Skill, 3> BestSkills(const SkillSet& skills) {
    std::array<int, SkillCount - 1> order{};
    std::size_t n = 0;
    for (int i = 0; i < SkillCount; ++i)
        if (i != static_cast<int>(Skill::EXP)) order[n++] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        std::int32_t va = skills.Values[static_cast<std::size_t>(a)];
        std::int32_t vb = skills.Values[static_cast<std::size_t>(b)];
        return va != vb ? va > vb : a > b;
    });
    return {static_cast<Skill>(order[0]), static_cast<Skill>(order[1]),
            static_cast<Skill>(order[2])};
}

std::string EquipmentText(const Monster& character) {
    std::string names;
    std::size_t listed = 0;
    if (const ItemContainer* inventory = character.Inventory()) {
        for (const Pocket& pocket : inventory->Pockets()) {
            for (const PlacedItem& placed : pocket.Items()) {
                if (!placed.Held || listed >= ListedItems) continue;
                if (listed++ > 0) names += ", ";
                names += placed.Held->Type().Name;
            }
        }
    }
    std::string text(GetLocalString(CarriesText, "Carries: "));
    text += listed > 0 ? names : std::string(GetLocalString(CarriesNothingText, "nothing"));
    return text;
}

HireScreen::HireScreen() : GuiWindow(static_cast<int>(ScreenId::HireCharacter)) {
    // Drawn from the sheet up: the sheet, the frame and the text panels, the face slots, then
    // the buttons and the scroller, which are hit first.
    GuiControl* sheet =
        AddControl(Picture(153, 29, "HireCharHUD\\back.w9b", "HireCharHUD\\back.w9b"));
    AddControl(Picture(340, 260, "HireCharHUD\\HistoryFrame.w9b", "HireCharHUD\\HistoryFrame.w9b"));
    auto biography = Area(345, 265, 252, 225);
    biography->DrawCallback = [this](float frameTime) { m_Biography.Draw(frameTime); };
    m_BiographyPanel = AddControl(std::move(biography));
    m_SkillsPanel = AddControl(Area(195, 276, 143, 183));
    for (std::size_t i = 0; i < SlotCount; ++i) {
        auto face = Area(FaceSlotX[i], FaceSlotY, FaceSlotWidth, FaceSlotHeight);
        face->OnLeftPress = [](GuiControl& c) { PressButton(c); };
        face->OnLeftRelease = [this, i](GuiControl& c) {
            ReleaseButton(c);
            Select(static_cast<int>(i));
        };
        m_Faces[i] = AddControl(std::move(face));
    }

    auto cancel = Picture(535, 500, "HireCharHUD\\CancelUp.w9b", "HireCharHUD\\CancelDown.w9b");
    cancel->Picture.Disabled = cancel->Picture.Pressed;
    cancel->OnLeftPress = [](GuiControl&) { SwitchScreen(ScreenId::MainHud); };
    m_Cancel = AddControl(std::move(cancel));

    auto ok = Picture(450, 500, "HireCharHUD\\okup.w9b", "HireCharHUD\\okdown.w9b");
    ok->OnLeftPress = [](GuiControl& c) { PressButton(c); };
    ok->OnLeftRelease = [this](GuiControl& c) {
        ReleaseButton(c);
        Hire();
    };
    m_Ok = AddControl(std::move(ok));

    auto scroller =
        std::make_unique<ScrollBar>(LayoutX(597), LayoutY(277), "HireCharHUD\\scroller_back.w9b",
                                    "HireCharHUD\\scroller_back.w9b");
    if (Installed<TextureCache>::Find()) {
        scroller->Thumb = GetBmpTexture("HireCharHUD\\scroller_pimpa.w9b", "hud\\");
        scroller->ThumbPressed = scroller->Thumb;
    }
    scroller->Vertical = true;
    m_Scroller = AddControl(std::move(scroller));
    DefaultControl = sheet;

    m_Biography.InitInControl(*m_BiographyPanel, 0, 0, BiographyFont);
    m_Equipment.InitInControl(*m_SkillsPanel, LayoutX(5), LayoutY(5), BiographyFont);
}

HireScreen::~HireScreen() = default;

void HireScreen::SetCandidates(const std::array<std::string, SlotCount>& names) {
    m_Candidates = {};
    m_Selection = -1;
    std::size_t next = 0;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        Monster* character = SectorCharacterNamed(name);
        if (!character) continue;
        Candidate& candidate = m_Candidates[next++];
        candidate.Valid = true;
        candidate.Character = character->Id();
        candidate.Equipment = EquipmentText(*character);
    }
}

void HireScreen::Select(int index) {
    if (index < 0 || index >= static_cast<int>(SlotCount)) return;
    const Candidate& candidate = m_Candidates[static_cast<std::size_t>(index)];
    const Monster* character = candidate.Valid ? FindMonsterById(candidate.Character) : nullptr;
    if (!character) return;
    m_Selection = index;
    m_Biography.FreeLines();
    m_Biography.AddLine("^", White, BiographyFont);
    m_Biography.AddLine(character->Biography().empty() ? GetLocalString(NoBiographyText, "")
                                                       : std::string_view(character->Biography()),
                        Black, BiographyFont);
    m_Biography.AddLine("^", White, BiographyFont);
    m_Biography.AttachScrollBar(*m_Scroller);
    m_Scroller->Position = m_Scroller->Maximum;
    m_Biography.ScrollFromBar(*m_Scroller);
    m_Equipment.FreeLines();
    m_Equipment.AddLine(candidate.Equipment.empty() ? GetLocalString(NoEquipmentText, "")
                                                    : std::string_view(candidate.Equipment),
                        Black, EquipmentFont);
}

void HireScreen::Hire() {
    if (m_Selection >= 0) {
        const Candidate& chosen = m_Candidates[static_cast<std::size_t>(m_Selection)];
        if (const Monster* character = FindMonsterById(chosen.Character)) {
            PostQuestEvent(fmt::format("{} selected", character->Name()));
        }
    }
    SwitchScreen(ScreenId::MainHud);
}

void HireScreen::Draw(float frameTime) {
    if (m_Selection == -1) Select(0);
    GuiWindow::Draw(frameTime);
    if (!m_Scroller->Hidden) m_Biography.ScrollFromBar(*m_Scroller);
    m_Equipment.Draw(frameTime);

    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!m_Marker && Installed<TextureCache>::Find())
        m_Marker = GetBmpTexture("FaceSel.w9b", "HUD\\HireCharHUD\\");
    for (std::size_t i = 0; i < SlotCount; ++i) {
        const GuiControl& slot = *m_Faces[i];
        if (static_cast<int>(i) == m_Selection && m_Marker && overlay)
            overlay->QueueSprite(m_Marker, static_cast<float>(slot.X), static_cast<float>(slot.Y));
        if (!m_Candidates[i].Valid) break;
        const Monster* character = FindMonsterById(m_Candidates[i].Character);
        if (!character) continue;
        if (const TextureResource* face = character->FacePicture(); face && overlay) {
            float x =
                static_cast<float>(slot.X) + (static_cast<float>(slot.Width) - face->Width) / 2;
            float y =
                static_cast<float>(slot.Y) + (static_cast<float>(slot.Height) - face->Height) / 4;
            overlay->QueueSprite(const_cast<TextureResource*>(face), x, y);
        }
        DrawCandidateLines(i, *character);
    }
}

void HireScreen::DrawCandidateLines(std::size_t slot, const Monster& character) {
    const GuiControl& face = *m_Faces[slot];
    int lineHeight = GetTextHeight("I", LinesFont);
    auto centred = [&](int y, std::string_view text) {
        Text(face.X + (face.Width - GetTextWidth(text, LinesFont)) / 2, y, text, Black, LinesFont);
    };
    int y = LayoutY(NameLineY);
    centred(y, character.Name());
    y += lineHeight + 3;
    const SkillSet& skills = character.Skills();
    centred(y, fmt::format("{}:{}", GetSkillDisplayName(static_cast<int>(Skill::EXP)),
                           skills[Skill::EXP]));
    for (Skill skill : BestSkills(skills)) {
        y += lineHeight;
        centred(y,
                fmt::format("{}:{}", GetSkillDisplayName(static_cast<int>(skill)), skills[skill]));
    }
}

void OpenHireScreen(const std::array<std::string, HireScreen::SlotCount>& names) {
    if (!SwitchScreen(ScreenId::HireCharacter)) return;
    GuiWindow* screen = CurrentScreen();
    if (screen && screen->Id() == static_cast<int>(ScreenId::HireCharacter))
        static_cast<HireScreen*>(screen)->SetCandidates(names);
}

}  // namespace w9
