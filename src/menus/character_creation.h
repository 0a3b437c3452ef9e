// The hero of a new campaign as the player makes it: the candidate's skills, a quick-start
// profile, the questionnaire's percentages and the limits, collected in one record and written
// to the character file "ActorsINI\\main.ini" that the quest program loads.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace w9 {

class Questionnaire;
class TextReader;
class TextStream;

inline constexpr int CreationSkillCount = 26;
using CreationSkills = std::array<int, CreationSkillCount>;

// The named constants of the skill indexes ("skHP" 0 .. "skTrade" 25).
std::string_view SkillConstantName(int index);
void DefineSkillConstants(TextReader& reader);

// A candidate of the selection screen, as "INI\\Test\\Characters.ini" describes it.
struct CandidateRecord {
    std::string Name;
    std::string Images;  // face, large face and body pictures
    std::string ActorFile;
    int Sex = -1;  // 1 male, 0 female
    int Age = -1;
    std::string Country;
    std::string History;
    CreationSkills Skills{};
};
inline constexpr int CandidateCount = 6;
std::array<CandidateRecord, CandidateCount> ReadCandidates(TextReader& reader);

// Reads quoted skill names, each followed by its value, in the fixed skill order, until the end
// keyword is next or the data ends. A name out of order leaves its entry as it was.
void ReadSkillBlock(TextReader& reader, CreationSkills& out, std::string_view endKeyword);

struct MainActorRecord {
    CreationSkills Skills{};
    int Age = 0;
    int Sex = 0;
    std::string Name;
    std::string Face;
    std::string LargeFace;
    std::string Body;
    std::string ActorFile;
    std::string Country;
    std::string History;
    std::string Nickname;  // as typed, without the leading marker byte

    void SetFromCandidate(const CandidateRecord& candidate, std::string_view nickname);
};

// The campaign the player is making, from the new-game screens to its start. A member of the
// world.
struct CampaignCreation {
    MainActorRecord Record;
    int FactionChoice = -1;
    // The creation dialog's questionnaire while the dialog is open, else null.
    Questionnaire* OpenQuestionnaire = nullptr;
    // Set when the player chose the custom difficulty: the game settings tab then edits the
    // flags and its OK button goes on with the start of the campaign.
    bool CustomDifficultyRequested = false;
};
CampaignCreation& CampaignBeingMade();
MainActorRecord& CreatedCharacter();

// Adds quick-start profile number profile (-1 reads as 0); a result below 0 becomes 0.
void LoadFastStartSkills(MainActorRecord& record, TextReader& fastStart, int profile);
// Clamps every skill to the limits (minimum wins over maximum), then energy to HP. Without a
// limits file nothing is clamped.
void ClampToSkillLimits(MainActorRecord& record, TextReader& limits);
// The character file of the record, placed in the sector of the campaign's start.
void WriteMainActorFile(TextStream& out, const MainActorRecord& record,
                        std::string_view sectorName);

// The global side code the player starts with (1007, 1005, 1006, or 0 for none), and the
// questionnaire's faction choice it comes from (-1, or 0 to 2).
int StartFaction();
void SetStartFaction(int code);
int FactionChoice();
void SetFactionChoice(int choice);
int SideCodeOfFactionChoice(int choice);

// The roads into a campaign: the selection screen's Test and Start, and the questionnaire's end.
void StartTest(const CandidateRecord& candidate, std::string_view nickname, int profile);
void StartWithoutTest(const CandidateRecord& candidate, std::string_view nickname, int profile);
void FinishCreation();

}  // namespace w9
