// The lobby's preview of the scenario's map: the level's plan, and on the players' tab a sign for
// every soldier that takes part, in the colour of its role and turned the way it faces (those of
// the selected row blink); in a trophy match the trophy shows at each of its start places in
// turn.
#pragma once

#include <memory>
#include <string>

namespace w9 {

class Item;
class SideManager;
struct Scenario;

class MapPreview {
public:
    MapPreview();
    ~MapPreview();

    // The plan of the sector named, at the layout corner (x, y), 200 x 150 units.
    void DrawPlan(std::string_view sector, float x, float y);
    // The soldiers of the sides' roles and the trophy's place over the plan; the time is the
    // frame's, which the blinking counts.
    void DrawSigns(const SideManager& sides, const Scenario& scenario, int selectedSide, float x,
                   float y, float frameTime);

private:
    // The plan covers the level's extent, from the level's own index.
    float HalfExtent(std::string_view sector);

    std::string m_Sector;
    float m_HalfExtent = 100;
    float m_Time = 0;
    std::unique_ptr<Item> m_Trophy;
};

// Where a level point lies on a plan of the half extent, as fractions of its width and height:
// x runs from right to left and z from top to bottom.
float PlanU(float x, float halfExtent);
float PlanV(float z, float halfExtent);

}  // namespace w9
