// The quests panel of the map screen: the quests that the quest programs describe when asked,
// grouped by section with a sign of their state; a click selects one and marks its sector on the
// map, a held right button shows its description.
#include <algorithm>

#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/scroll_bar.h"
#include "quest/quest_events.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"
#include "strategy/screens/squad_controls.h"
#include "strategy/screens/strategic_map_screen.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_world.h"

namespace w9 {

namespace {

namespace text {
constexpr int SectorLine = 133;
constexpr int SecondLine = 134;
constexpr int ResultLine = 135;
}  // namespace text

constexpr Argb White = 0xffffffffu;
constexpr float PanelLeft = 590;
constexpr float PanelTop = 13;

TextureResource* Picture(std::string_view name) {
    return GetBmpTexture("NewStratMap\\" + std::string(name), "HUD\\");
}

// The sign of a quest state, small for the list or large for the map; null for other codes.
TextureResource* StateSign(int state, bool large) {
    std::string_view name;
    switch (state) {
        case QuestDescription::Given: name = "QuestGivenSgn"; break;
        case QuestDescription::Completed: name = "QuestComplSgn"; break;
        case QuestDescription::Failed: name = "QuestFailedSgn"; break;
        case QuestDescription::Healing: name = "QuestHealingSign"; break;
        case QuestDescription::Money: name = "BucksSign"; break;
        case QuestDescription::NewMercenary: name = "NewMercSign"; break;
        case QuestDescription::Jail: name = "JailSign"; break;
        default: return nullptr;
    }
    return Picture(std::string(name) + (large ? ".w9b" : "_small.w9b"));
}

}  // namespace

QuestDescriptions& CollectedQuestDescriptions() {
    static QuestDescriptions none;
    StrategicGame* game = FindStrategicGame();
    return game ? game->Quests : none;
}

void AddQuestDescription(QuestDescription description) {
    QuestDescriptions& list = CollectedQuestDescriptions();
    auto same = std::find_if(list.begin(), list.end(), [&](const QuestDescription& d) {
        return d.Section == description.Section && d.State == description.State;
    });
    list.insert(same, std::move(description));
}

void StrategicMapScreen::RefreshQuests() {
    for (auto& entry : m_Quests) RemoveChild(entry->Button);
    m_Quests.clear();
    // The selected description went with the entries.
    m_SelectedQuest = nullptr;
    QuestDescriptions& collected = CollectedQuestDescriptions();
    collected.clear();
    PostQuestEvent("GetQuestDesc");
    StratWorld* world = StrategicWorld();
    for (QuestDescription& description : collected) {
        auto entry = std::make_unique<QuestEntry>();
        entry->Description = std::move(description);
        if (world && !entry->Description.SectorName.empty()) {
            if (StratSector* sector = world->FindSectorByName(entry->Description.SectorName)) {
                entry->Sector = sector->Id();
            }
        }
        auto button = std::make_unique<GuiControl>();
        QuestEntry* raw = entry.get();
        button->OnLeftPress = [](GuiControl& c) { PressButton(c); };
        button->OnLeftRelease = [this, raw](GuiControl& c) {
            for (auto& e : m_Quests) e->Selected = e.get() == raw;
            ReleaseButton(c);
        };
        button->OnRightPress = [this, raw](GuiControl& c) {
            int height = m_QuestInfoPanel->Height;
            m_QuestInfoPanel->Y = std::clamp(c.Y, 10, std::max(10, ScreenHeight() - height - 10));
            m_QuestInfoPanel->Hidden = false;
            m_QuestDescription.X = m_QuestInfoPanel->X + 15;
            m_QuestDescription.Y = m_QuestInfoPanel->Y + 15;
            ShowQuestDescription(*raw);
        };
        button->OnRightRelease = [this](GuiControl&) { m_QuestInfoPanel->Hidden = true; };
        entry->Button = button.get();
        Children.InsertAfter(entry->Button, m_SquadFrame, std::move(button));
        m_Quests.push_back(std::move(entry));
    }
    collected.clear();
}

GuiControl* StrategicMapScreen::QuestButton(int index) const {
    if (index < 0 || index >= QuestCount()) return nullptr;
    return m_Quests[index]->Button;
}

void StrategicMapScreen::ShowQuestDescription(const QuestEntry& entry) {
    const QuestDescription& d = entry.Description;
    TextList& list = m_QuestDescription;
    list.FreeLines();
    int font = list.FontSlot;
    list.AddLine(" ", White, font);
    list.AddLine(d.Title, White, font);
    list.AddLine(" ", White, font);
    if (!d.SectorName.empty()) {
        list.AddLine(std::string(GetLocalString(text::SectorLine)) + d.SectorName, White, font);
    }
    if (!d.SecondText.empty()) {
        list.AddLine(std::string(GetLocalString(text::SecondLine)) + d.SecondText, White, font);
    }
    list.AddLine(" ", White, font);
    if (!d.Result.empty()) {
        list.AddLine(std::string(GetLocalString(text::ResultLine)) + d.Result, White, font);
    }
}

void StrategicMapScreen::ShowQuestButtons(bool shown) {
    for (auto& entry : m_Quests) entry->Button->Hidden = !shown;
    if (!shown) m_QuestInfoPanel->Hidden = true;
}

void StrategicMapScreen::PlaceQuestSign() {
    m_QuestSign->Hidden = true;
    if (InfoMode() != MapInfoMode::Quests) return;
    for (auto& entry : m_Quests) {
        if (!entry->Selected || entry->Sector < 0) continue;
        GuiControl* label = SectorLabel(entry->Sector);
        TextureResource* sign = StateSign(entry->Description.State, true);
        if (!label || !sign) return;
        Installed<OverlayQueue>::Get().QueueSprite(sign, static_cast<float>(label->X),
                                                   static_cast<float>(label->Y) - sign->Height / 2);
        return;
    }
}

void StrategicMapScreen::DrawQuestsPanel(float) {
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    TextureResource* caption = Picture("QuestPanelCapt.w9b");
    TextureResource* line = Picture("QuestPanelSection.w9b");
    TextureResource* shadow = Picture("QuestPanelSectionShadow.w9b");
    float sx = ScreenScaleX();
    float sy = ScreenScaleY();
    float x = PanelLeft * sx;
    float y = std::floor(PanelTop - (m_SquadsBar->Maximum - m_SquadsBar->Position)) * sy;
    const std::string* section = nullptr;
    bool first = true;
    for (auto& entry : m_Quests) {
        const QuestDescription& d = entry->Description;
        if (!section || *section != d.Section) {
            if (!first) y += 6 * sy;
            first = false;
            if (caption) overlay.QueueSprite(caption, x, y);
            if (!d.Section.empty() && caption) {
                int width = GetTextWidth(d.Section, 3);
                overlay.QueueText(static_cast<int>(x + (caption->Width - width) / 2),
                                  static_cast<int>(y + 5 * sy), d.Section, White, 3);
            }
            y += (caption ? caption->Height : 0) - 3 * sy;
            section = &d.Section;
        }
        GuiControl& button = *entry->Button;
        button.X = static_cast<int>(x);
        button.Y = static_cast<int>(y);
        button.Width = line ? static_cast<int>(line->Width) : 0;
        button.Height = line ? static_cast<int>(line->Height) : 0;
        if (line) overlay.QueueSprite(line, x, y);
        if (!entry->Selected && shadow) overlay.QueueSprite(shadow, x + 4 * sx, y + 3 * sy);
        if (TextureResource* sign = StateSign(d.State, false)) {
            overlay.QueueSprite(sign, x + 10 * sx, y + 5 * sy);
        }
        overlay.QueueText(static_cast<int>(x + 32 * sx), static_cast<int>(y + 3 * sy), d.Title,
                          White, 1);
        y += 23 * sy;
    }
    m_PanelContent = y / sy - PanelTop;
}

}  // namespace w9
