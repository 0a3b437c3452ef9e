// The portraits of the player's mercenaries down the left edge of the tactical screen, and the
// camera link near its top right, which shows whom the automatic camera followed and sends the
// camera back there when clicked.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/gui_control.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;

// One mercenary's portrait: its face inside a frame that tells whether it is selected, its squad
// number and a strip of its health. Clicking selects it or brings the camera to it.
class PortraitControl : public GuiControl {
public:
    explicit PortraitControl(MonsterId character);
    void Draw(float frameTime) override;

    MonsterId Character;
    int Number = 0;
};

// The layout of the portraits: members of the local side by ascending id, from the top.
struct PortraitPlace {
    MonsterId Character;
    int Number = 0;
    int Y = 0;
};
std::vector<PortraitPlace> LayoutPortraits(std::vector<MonsterId> members, float scaleY);

// An enemy tag's distance: tenths of a metre below 100 m, whole metres from there on, so that
// every tag's text fits its frame in the tag's font.
std::string EnemyTagDistanceText(float metres);

// Where an enemy tag's distance text goes: centred in the frame in the tag's font, or in the
// smaller font when it would still run over the frame's edges there; the frame keeps the size of
// its picture. The measure gives a text's width and height in a font.
struct TagTextPlace {
    int Font = 0;
    int X = 0;
    int Y = 0;
};
inline constexpr int EnemyTagFont = 1;
inline constexpr int EnemyTagSmallFont = 0;
TagTextPlace PlaceEnemyTagText(
    std::string_view text, int x, int y, int width, int height, int edge,
    const std::function<std::pair<int, int>(std::string_view, int)>& measure);

// Puts one portrait per member of the local side down the left edge, making those that are
// missing; mainChanged makes the main character's portrait blink.
void ArrangeSquadPortraits(std::map<MonsterId, std::unique_ptr<PortraitControl>>& portraits,
                           bool mainChanged);

// The release of a portrait: selects the member or moves the camera to it.
void ReleasePortrait(PortraitControl& portrait);

// Moves the camera sideways so that it looks at the character.
void CentreCameraOn(const Monster& character);

// The control that the automatic camera fills with the portrait of the character it showed, an
// icon of the event and a distance. It lies left of its position.
class CameraLinkControl : public GuiControl {
public:
    CameraLinkControl(int x, int y);
    GuiControl* HitTest(int x, int y, bool useMask, bool rectangleOnly) override;
    void Draw(float frameTime) override;

    TextureResource* First = nullptr;   // the followed character's face
    TextureResource* Second = nullptr;  // the event's icon
    float Distance = -1;                // metres; not shown when not positive
};

}  // namespace w9
