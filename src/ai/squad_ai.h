// The squad AI as the frame routines run it.
#pragma once

namespace w9 {

// The sides are in contact: the AI then thinks every frame.
bool SidesInContact();
// The second argument says whether this is a light update between the full ones.
void UpdateSquadAi(float gameFrameTime, int light);
void FreeSquadAi();
// Enemies of the side are present in the level (its AI group has contact or knows of them).
bool SideHasEnemiesPresent(int side);
// Whether characters tell the squad AI what they see and hear (off in the tutorial).
void SetAiEventPosting(bool on);
bool AiEventPosting();
// Kinds of the events characters post.
namespace ai_event {
inline constexpr int MemberDied = 2;
inline constexpr int MemberLost = 4;
inline constexpr int MemberHit = 6;
}  // namespace ai_event
// Tells the squad AI of a side's group (-1 all) of an event about a character and another (ids,
// -1 none).
void PostAiEvent(int side, int group, int kind, int subject, int other);
// The AI manager of the strategic sides lives from world set-up to shutdown, and is made again
// for every new single-player game.
void CreateAiManager();
void DeleteAiManager();

}  // namespace w9
