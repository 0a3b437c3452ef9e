// The automatic saves of a running game: every game hour, at the start and the end of combat,
// and on entering a sector, as the settings ask.
#pragma once

#include <string_view>

namespace w9 {

class AutoSaves {
public:
    // Once per tactical frame.
    void Step(float gameFrameTime);
    // After a game is loaded: the hour starts again, and combat is as the sides now stand.
    void Reset();
    void OnEnterSector(std::string_view sectorName);

private:
    void Write(std::string_view name);

    float m_Elapsed = 0;  // game seconds since the last automatic save
    bool m_InCombat = false;
};

void RunAutoSaveStep(float gameFrameTime);
void ResetAutoSave();
void AutoSaveOnEnterSector(std::string_view sectorName);

}  // namespace w9
