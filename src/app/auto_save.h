// The automatic saves of a running game: every game hour, at the start and the end of combat,
// and on entering a sector, as the settings ask.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace w9 {

struct Config;

enum class AutoSaveTrigger { None, Hourly, CombatStart, CombatEnd };

// The automatic save that a tactical frame writes, when the settings ask for one: the game hour
// is over, hostile characters appeared, or the last of them is gone. The triggers are tested in
// this order and one at most fires.
AutoSaveTrigger NextAutoSave(const Config& config, float elapsedSeconds, bool inCombat,
                             bool enemies);

class AutoSaves {
public:
    // Once per tactical frame.
    void Step(float gameFrameTime);
    // After a game is loaded: the hour starts again, and combat is as the sides now stand.
    void Reset();
    // A squad enters a sector on the strategic map (the strategic world asks through its
    // requests). The save is written in the first tactical frame in the sector, once its level
    // is loaded, so that loading it puts the squad there.
    void OnEnterSector(std::string_view sectorName);

private:
    void Write(std::string_view name);

    float m_Elapsed = 0;  // game seconds since the last automatic save
    bool m_InCombat = false;
    std::optional<std::string> m_SectorEntered;  // the name of the save that waits for the level
};

void RunAutoSaveStep(float gameFrameTime);
void ResetAutoSave();

}  // namespace w9
