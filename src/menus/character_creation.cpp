#include "menus/character_creation.h"

#include <algorithm>
#include <cctype>

#include "control/player_input.h"
#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/settings/config.h"
#include "menus/hero_death_screen.h"
#include "menus/menu_screen.h"
#include "menus/questionnaire.h"
#include "quest/quest_state.h"
#include "strategy/strategic_world.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

constexpr std::string_view SkillConstants[CreationSkillCount] = {
    "skHP",         "skEnergy",     "skEyeSight",  "skHearing",     "skLarkness",     "skTemper",
    "skStrength",   "skStamina",    "skDexterity", "skAgility",     "skReaction",     "skIntellect",
    "skExperience", "skShooting",   "skSniping",   "skGunfighting", "skHeavyWeapons", "skThrowing",
    "skHandToHand", "skCamouflage", "skSapper",    "skMedicine",    "skStealth",      "skLeader",
    "skCharm",      "skTrade"};

// The keys of the character file after HP and EN, in their order, with their skill indexes.
constexpr std::pair<std::string_view, int> MainFileSkills[] = {
    {"STR", 6},  {"STM", 7},  {"DXT", 8},  {"AGT", 9},  {"REA", 10}, {"INT", 11},
    {"EXP", 12}, {"SHT", 13}, {"SNP", 14}, {"GFT", 15}, {"EYE", 2},  {"HRN", 3},
    {"LRK", 4},  {"HWP", 16}, {"THR", 17}, {"HtH", 18}, {"CAM", 19}, {"SAP", 20},
    {"MED", 21}, {"STH", 22}, {"LED", 23}, {"CHA", 24}, {"TRD", 25}};

constexpr std::array<int, 3> FactionSideCodes = {1007, 1005, 1006};
constexpr std::string_view StartLevel = "StartSector";
constexpr std::string_view FastStartFile = "INI\\Test\\FastStart.ini";
constexpr std::string_view LimitsFile = "INI\\Test\\MinMaxSkills.ini";
constexpr std::string_view MainActorFile = "ActorsINI\\main.ini";
constexpr std::string_view FirstIntro = "Media\\Video\\Intro_p1.bik";
constexpr std::string_view SecondIntro = "Media\\Video\\Intro_p2.bik";
constexpr char NicknameMarker = '\x01';  // marks a name the player typed

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Plays a video on the video screen; its end (at once without videos) runs then.
void PlayIntro(std::string_view file, std::function<void()> then) {
    if (!SwitchScreen(ScreenId::HeroDeath)) return then();
    auto* screen = dynamic_cast<HeroDeathScreen*>(CurrentScreen());
    if (!screen) return then();
    screen->PlayVideo(file, std::move(then), true);
}

void StartCampaignGame() {
    SetStartFaction(SideCodeOfFactionChoice(FactionChoice()));
    if (GameRequests* requests = FindGameRequests()) requests->PostNewGame();
}

void WriteCreatedCharacter() {
    MainActorRecord& record = CreatedCharacter();
    TextReader limits{GamePath(std::string(LimitsFile)), true};
    ClampToSkillLimits(record, limits);
    std::string sectorName;
    if (StratWorld* world = StrategicWorld()) {
        if (StratSector* sector = world->FindSectorInText(StartLevel)) sectorName = sector->Name;
    }
    TextStream out{GamePath(std::string(MainActorFile)), true};
    WriteMainActorFile(out, record, sectorName);
    if (auto error = out.Close()) {
        LogMessage(LogLevel::Serious, "The hero's file was not written: {}", error->Text());
    }
    // The quests call the hero by the candidate's name; the nickname is for the squad.
    SetMainCharFullName(record.Name);
}

void LoadProfile(MainActorRecord& record, int profile) {
    TextReader fastStart{GamePath(std::string(FastStartFile)), true};
    LoadFastStartSkills(record, fastStart, profile);
}

}  // namespace

std::string_view SkillConstantName(int index) {
    return index >= 0 && index < CreationSkillCount ? SkillConstants[index] : std::string_view();
}

void DefineSkillConstants(TextReader& reader) {
    for (int i = 0; i < CreationSkillCount; ++i) reader.DefineInt(SkillConstants[i], i);
}

void ReadSkillBlock(TextReader& reader, CreationSkills& out, std::string_view endKeyword) {
    while (reader.HasMoreData() && !reader.TestKeyword(endKeyword, false)) {
        std::size_t before = reader.Offset();
        for (int i = 0; i < CreationSkillCount; ++i) {
            std::string name = reader.ReadDelimited();
            if (SameText(name, SkillConstants[i])) out[i] = reader.GetInt();
        }
        if (reader.Offset() == before) break;  // nothing could be read
    }
}

std::array<CandidateRecord, CandidateCount> ReadCandidates(TextReader& reader) {
    reader.DefineInt("Male", 1);
    reader.DefineInt("Female", 0);
    DefineSkillConstants(reader);
    std::array<CandidateRecord, CandidateCount> candidates;
    if (!reader.HasSource() && reader.IsAtEnd()) return candidates;
    for (CandidateRecord& c : candidates) {
        if (!reader.HasMoreData()) break;
        reader.SkipKeyword("Character");
        reader.SkipKeyword("Name");
        c.Name = reader.ReadDelimited();
        reader.SkipKeyword("Images");
        c.Images = reader.ReadDelimited();
        reader.SkipKeyword("ActorFile");
        c.ActorFile = reader.ReadDelimited();
        reader.SkipKeyword("Sex");
        c.Sex = reader.GetInt();
        reader.SkipKeyword("Age");
        c.Age = reader.GetInt();
        reader.SkipKeyword("Country");
        c.Country = reader.ReadDelimited();
        reader.SkipKeyword("History");
        c.History = reader.ReadDelimited();
        reader.SkipKeyword("BeforeTestSkills");
        ReadSkillBlock(reader, c.Skills, "Character");
    }
    return candidates;
}

void MainActorRecord::SetFromCandidate(const CandidateRecord& candidate,
                                       std::string_view nickname) {
    Skills = candidate.Skills;
    Age = candidate.Age;
    Sex = candidate.Sex;
    Name = candidate.Name;
    ActorFile = candidate.ActorFile;
    Country = candidate.Country;
    History = candidate.History;
    Face = LargeFace = Body = candidate.Images;
    Nickname = std::string(nickname);
}

MainActorRecord& CreatedCharacter() { return CampaignBeingMade().Record; }

void LoadFastStartSkills(MainActorRecord& record, TextReader& fastStart, int profile) {
    CreationSkills added{};
    DefineSkillConstants(fastStart);
    fastStart.SkipWord();
    bool found = true;
    for (int i = 0; i < profile && found; ++i) found = fastStart.FindKeyword("Skills");
    if (found) ReadSkillBlock(fastStart, added, "Skills");
    for (int i = 0; i < CreationSkillCount; ++i) {
        record.Skills[i] = std::max(0, record.Skills[i] + added[i]);
    }
}

void ClampToSkillLimits(MainActorRecord& record, TextReader& limits) {
    if (!limits.HasSource()) return;
    DefineSkillConstants(limits);
    CreationSkills minimum{};
    CreationSkills maximum{};
    maximum.fill(std::numeric_limits<int>::max());
    if (!limits.TestKeyword("MinSkills")) return;
    ReadSkillBlock(limits, minimum, "MaxSkills");
    if (limits.TestKeyword("MaxSkills")) ReadSkillBlock(limits, maximum, "");
    for (int i = 0; i < CreationSkillCount; ++i) {
        record.Skills[i] = std::max(std::min(record.Skills[i], maximum[i]), minimum[i]);
    }
    if (record.Skills[0] < record.Skills[1]) record.Skills[1] = record.Skills[0];
}

void WriteMainActorFile(TextStream& out, const MainActorRecord& record,
                        std::string_view sectorName) {
    // The hero's sector goes by its name, which the sector roster looks up.
    out.WriteKeyword("Sector");
    out.WriteQuoted(sectorName);
    out.WriteKeyword("Position");
    out.WriteVector3({4.8f, 0.1f, 87.9f});
    out.WriteKeyword("Target");
    out.WriteVector3({0, 0, 0});
    out.WriteKeyword("ActorFile");
    out.WriteQuoted(record.ActorFile);
    out.WriteKeyword("Name");
    out.WriteQuoted(std::string(1, NicknameMarker) + record.Nickname);
    out.WriteKeyword("Face");
    out.WriteQuoted(record.Face);
    out.WriteKeyword("LargeFace");
    out.WriteQuoted(record.LargeFace);
    out.WriteKeyword("Body");
    out.WriteQuoted(record.Body);
    out.WriteKeyword("HP");
    out.WriteInt(record.Skills[0]);
    out.WriteKeyword("EN");
    out.WriteInt(record.Skills[1]);
    for (auto [key, index] : MainFileSkills) {
        out.WriteKeyword(key);
        out.WriteInt(record.Skills[index]);
    }
    out.WriteKeyword("Inventory");
    out.WriteInt(1);
    out.WriteKeyword("VARIANT");
    out.WriteKeyword("END_VARIANT");
    out.WriteKeyword("EndOfInventory");
    out.WriteKeyword("Room");
    out.WriteQuoted("MainPlayer");
    out.WriteKeyword("Biography");
    // The rest of the line is the text: it keeps its blanks and loses its line breaks.
    std::string history = record.History;
    std::replace_if(
        history.begin(), history.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    out.WriteKeyword(history, false);
    out.WriteNewLine();
}

// The quests read the faction from their start side variable.
int StartFaction() { return Quests().Variables().StartSide; }
void SetStartFaction(int code) { Quests().Variables().StartSide = code; }
int FactionChoice() { return CampaignBeingMade().FactionChoice; }
void SetFactionChoice(int choice) { CampaignBeingMade().FactionChoice = choice; }

int SideCodeOfFactionChoice(int choice) {
    if (choice < 0 || choice >= static_cast<int>(FactionSideCodes.size())) return 0;
    return FactionSideCodes[choice];
}

void StartTest(const CandidateRecord& candidate, std::string_view nickname, int profile) {
    Config& config = Installed<Config>::Get();
    if (!config.FastStartEnabled) {
        config.FastStartEnabled = true;
        if (auto error = config.Save()) {
            LogMessage(LogLevel::Serious, "The settings were not saved: {}", error->Text());
        }
    }
    MainActorRecord& record = CreatedCharacter();
    record.SetFromCandidate(candidate, nickname);
    LoadProfile(record, profile);
    SetMouseLook(true);
    PlayIntro(FirstIntro, [] { SwitchScreenAfterFrame(ScreenId::CreationDialog); });
}

void StartWithoutTest(const CandidateRecord& candidate, std::string_view nickname, int profile) {
    SetFactionChoice(-1);
    MainActorRecord& record = CreatedCharacter();
    record.SetFromCandidate(candidate, nickname);
    LoadProfile(record, profile);
    WriteCreatedCharacter();
    PlayIntro(FirstIntro, [] { PlayIntro(SecondIntro, StartCampaignGame); });
}

void FinishCreation() {
    if (Questionnaire* questions = CampaignBeingMade().OpenQuestionnaire) {
        questions->ApplySkillTables(CreatedCharacter().Skills);
    }
    WriteCreatedCharacter();
    PlayIntro(SecondIntro, StartCampaignGame);
}

}  // namespace w9
