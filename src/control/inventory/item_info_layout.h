// The item information panel's local texts, colours and layout on an 800 x 600 screen, and the
// small drawing helpers that the files building and drawing the panel share.
#pragma once

#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "items/hit_chance.h"
#include "items/item.h"
#include "monster/actions/action_records.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"

namespace w9::item_info {

// Local texts of the panel.
namespace Text {
inline constexpr int AmmoPlace = 328;
inline constexpr int FirstPlace = 328;  // place p is told by FirstPlace + p
inline constexpr int ArmourPlate = 337;
inline constexpr int ArmourHeader = 338;  // five columns
inline constexpr int GraphCaption = 343;
inline constexpr int CurveName = 343;  // curve k (1 to 4) is told by CurveName + k
inline constexpr int FallOffName = 348;
inline constexpr int GraphRange = 349;
inline constexpr int Capacity = 350;
inline constexpr int Calibre = 352;
inline constexpr int RoundsWeight = 353;
inline constexpr int Kilograms = 354;
inline constexpr int Grams = 887;
inline constexpr int Wear = 355;
inline constexpr int Dirt = 913;
inline constexpr int Blast = 356;
inline constexpr int MineTypeName = 357;  // Type 0 to 3
inline constexpr int Directed = 361;
inline constexpr int Trigger = 362;
inline constexpr int Pair = 363;
inline constexpr int ToMetres = 364;
inline constexpr int Around = 365;
inline constexpr int Fragments = 366;
inline constexpr int Seconds = 367;
inline constexpr int ArmsIn = 368;
inline constexpr int BlastRadius = 369;
inline constexpr int SecondTime = 370;
inline constexpr int FuseAndDelay = 371;
inline constexpr int WearAndDirt = 372;
inline constexpr int RatingWord = 373;  // ratings 0 to 5
inline constexpr int Reach = 379;
inline constexpr int Range = 380;
inline constexpr int FireTimeColumn = 381;
inline constexpr int FireTimeValue = 382;
inline constexpr int FireTime = 383;
inline constexpr int ReadyColumn = 384;
inline constexpr int ReadyLabel = 385;
inline constexpr int ReadyValue = 386;
inline constexpr int Balance = 387;
inline constexpr int BurstRounds = 388;
inline constexpr int Burst = 389;
inline constexpr int Energy = 390;
inline constexpr int MassValue = 391;
inline constexpr int Mass = 392;
inline constexpr int SpeedUnit = 393;
inline constexpr int Speed = 394;
inline constexpr int Piercing = 395;
inline constexpr int Metres = 396;
inline constexpr int DeviceReach = 397;
inline constexpr int ViewAngle = 398;
inline constexpr int Rounds = 399;
inline constexpr int BeamUnseen = 400;
inline constexpr int Silencing = 401;
inline constexpr int SingleUse = 402;
inline constexpr int Material = 405;  // ArmourMaterial values
inline constexpr int Side = 410;      // ArmourSide values
}  // namespace Text

// The curves of the graph in their order: the fall-off over range, then the aim modes.
inline constexpr FireMode CurveModes[] = {FireMode::None, FireMode::SnapFire, FireMode::RoughFire,
                                          FireMode::AimFire, FireMode::AimOptFire};
static_assert(std::size(CurveModes) == HitChanceModeCount + 1);

inline constexpr Argb White = 0xFFFFFFFFu;
inline constexpr Argb LabelColour = 0xFFB9C295u;
inline constexpr Argb DescriptionColour = 0xFFD2D2D2u;
inline constexpr Argb Yellow = 0xFFFFFF00u;
inline constexpr Argb Red = 0xFFFF0000u;
inline constexpr Argb Green = 0xFF00FF00u;
inline constexpr std::array<Argb, 5> CurveColours = {0xFF202020u, 0xFFFF0000u, 0xFFFFFF00u,
                                                     0xFF00FF00u, 0xFF4080FFu};

inline constexpr float PanelWidth = 300;
inline constexpr float StatsTop = 217;
// The wells of the panel's picture: the figures above, the description or graph below.
inline constexpr float FiguresWellBottom = 294, LowerWellTop = 297;
// A weapon's page is the longest: reach, range, wear, fire times, readiness, balance, burst.
inline constexpr int MostFigureLines = 7;
inline constexpr float DescriptionLeft = 16, DescriptionTop = 283, DescriptionBottom = 420;
inline constexpr float DescriptionWidth = 260;
// Layout pixels a second that a clicked description rolls by.
inline constexpr float DescriptionRollSpeed = 30;
inline constexpr float GraphLeft = 24, GraphTop = 284, GraphWidth = 257, GraphBottom = 410;
inline constexpr float ModelLeft = 24, ModelTop = 46, ModelWidth = 249, ModelHeight = 76;
// A quarter turn a second while the pointer rests on the model.
inline constexpr float ModelTurnSpeed = 0.7853982f;
inline constexpr float FullTurn = 6.2831855f;
inline constexpr float ScrollerLeft = 279;
inline constexpr float PlaceWidth = 52, PlaceHeight = 32;
inline constexpr float AmmoPlaceX = 11, AmmoPlaceY = 142, AmmoPlaceHeight = 32;
inline constexpr int StatFont = 0;
inline constexpr int NameFont = 2;

// The place (1 to 7) each attachment kind goes to; 0 for none (a stock has no place).
inline constexpr std::array<int, 8> PlaceOfKind = {3, 4, 7, 6, 1, 2, 0, 5};

// The attachment kind whose parts go into a place, if any.
inline std::optional<AttachmentKind> KindOfPlace(int place) {
    for (std::size_t kind = 0; kind < PlaceOfKind.size(); ++kind)
        if (PlaceOfKind[kind] == place) return static_cast<AttachmentKind>(kind);
    return std::nullopt;
}

inline int LayoutX(float x) { return static_cast<int>(std::lround(x * ScreenScaleX())); }
inline int LayoutY(float y) { return static_cast<int>(std::lround(y * ScreenScaleY())); }
inline float FX(float x) { return x * ScreenScaleX(); }
inline float FY(float y) { return y * ScreenScaleY(); }

inline TextureResource* InfoPicture(std::string_view name) {
    return GetBmpTexture(name, "HUD\\InfoScreen\\");
}

inline void QueueText(float x, float y, std::string_view text, Argb colour, int slot) {
    if (OverlayQueue* overlay = Installed<OverlayQueue>::Find())
        overlay->QueueText(static_cast<int>(x), static_cast<int>(y), text, colour, slot);
}

template <class... Args>
std::string Local(int id, const Args&... args) {
    return FormatDataText(GetLocalString(id), args...).Text;
}

inline bool HasScope(const Item& weapon) { return weapon.FindAttachment(AttachmentKind::Scope); }

}  // namespace w9::item_info
