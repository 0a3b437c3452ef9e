// The hire screen: a quest offers up to six characters of the sector for hire. Each shows as a
// face with its name, experience and three best skills; the selected one's biography and kit are
// listed beside. OK tells the quests who was chosen ("<name> selected") and returns to the game;
// Cancel returns without a word.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "gui/gui_window.h"
#include "gui/text_list.h"
#include "monster/skills/skill_set.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;
class ScrollBar;

// The three skills shown under a candidate: the highest of all but experience, highest first;
// of two equal values the later skill comes first.
std::array<Skill, 3> BestSkills(const SkillSet& skills);

// "Carries: " and the names of the first ten items the character carries, or "Carries: nothing".
std::string EquipmentText(const Monster& character);

class HireScreen : public GuiWindow {
public:
    static constexpr std::size_t SlotCount = 6;

    struct Candidate {
        bool Valid = false;
        std::string Equipment;
        MonsterId Character;
    };

    HireScreen();
    ~HireScreen() override;

    // The characters of the sector with these names, in order, fill the first slots; a name that
    // is empty or names nobody here is passed over.
    void SetCandidates(const std::array<std::string, SlotCount>& names);
    // Shows the candidate's biography and kit; nothing for an empty slot.
    void Select(int index);
    // The quests hear of the chosen candidate and the game goes on.
    void Hire();

    void Draw(float frameTime) override;

    const std::array<Candidate, SlotCount>& Candidates() const { return m_Candidates; }
    int Selection() const { return m_Selection; }
    GuiControl* OkButton() const { return m_Ok; }
    GuiControl* CancelButton() const { return m_Cancel; }
    GuiControl* FaceSlot(std::size_t index) const { return m_Faces[index]; }
    const TextList& Biography() const { return m_Biography; }
    const TextList& Equipment() const { return m_Equipment; }

private:
    void DrawCandidateLines(std::size_t slot, const Monster& character);

    std::array<Candidate, SlotCount> m_Candidates;
    int m_Selection = -1;
    TextList m_Biography;
    TextList m_Equipment;
    ScrollBar* m_Scroller = nullptr;
    GuiControl* m_Ok = nullptr;
    GuiControl* m_Cancel = nullptr;
    std::array<GuiControl*, SlotCount> m_Faces{};
    GuiControl* m_SkillsPanel = nullptr;
    GuiControl* m_BiographyPanel = nullptr;
    TextureResource* m_Marker = nullptr;
};

// Switches to the hire screen offering the characters of those names.
void OpenHireScreen(const std::array<std::string, HireScreen::SlotCount>& names);

}  // namespace w9
