#include "ai/actiongraph/graph_file.h"

#include "ai/actiongraph/action_graph_runner.h"
#include "ai/actiongraph/graph_text.h"
#include "ai/squad_ai_state.h"
#include "core/base/log.h"
#include "core/files/file_io.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

namespace {

constexpr float ShotHearingDistance = 60.0f;  // metres

}  // namespace

std::optional<FileError> SplitGraphFile(std::string_view text, std::string_view name,
                                        std::vector<CharacterGraphText>& entries) {
    TextReader reader = TextReader::OverMemory(text, std::string(name));
    while (reader.HasMoreData() && !reader.ScanWord().empty()) {
        reader.Rewind();
        if (!reader.TestKeyword("Character")) {
            // A list of nobody's: read it only to pass it over.
            GraphReader in(reader, nullptr);
            LoadActionLinks(in);
            if (!in.Ok()) return in.Error();
            continue;
        }
        CharacterGraphText entry;
        entry.Character = reader.ReadDelimited();
        std::size_t start = reader.Offset();
        GraphReader in(reader, nullptr);
        LoadActionLinks(in);
        if (in.Ok() && reader.TestKeyword("Events2Handle")) LoadActionLinks(in);
        in.DropDeferred();
        if (!in.Ok()) return in.Error();
        entry.Text = std::string(text.substr(start, reader.Offset() - start));
        entries.push_back(std::move(entry));
    }
    return std::nullopt;
}

bool GiveGraph(Monster& character, const CharacterGraphText& entry) {
    ActionGraphRunner* runner = GraphOf(character);
    if (!runner) return false;
    TextReader reader = TextReader::OverMemory(entry.Text, std::string(ActionGraphFile));
    GraphReader in(reader, runner);
    ActionLinkList graph = LoadActionLinks(in);
    ActionLinkList handlers;
    if (in.Ok() && reader.TestKeyword("Events2Handle")) handlers = LoadActionLinks(in);
    if (in.Ok()) in.Resolve(graph, &handlers);
    if (!in.Ok()) {
        LogMessage(LogLevel::Serious, "The action graph of \"{}\" is refused: {}", entry.Character,
                   in.Error()->Text());
        return false;
    }
    runner->SetGraph(std::move(graph), std::move(handlers));
    runner->Start();
    return true;
}

void GiveLevelGraphs() {
    SquadAiState* state = SquadAi();
    const Level* level = CurrentLevel();
    if (!state || !level) return;
    std::vector<CharacterGraphText>& entries = state->GraphFileEntries;
    if (state->GraphFileLevel != level) {
        state->GraphFileLevel = level;
        entries.clear();
        if (std::optional<std::vector<std::uint8_t>> bytes =
                ReadGameFile(GamePath(ActionGraphFile))) {
            std::string text(bytes->begin(), bytes->end());
            if (std::optional<FileError> error = SplitGraphFile(text, ActionGraphFile, entries)) {
                LogMessage(LogLevel::Serious, "The action graphs are refused: {}", error->Text());
                entries.clear();
            }
        }
    }
    if (entries.empty()) return;
    for (Monster* character : CharactersInSideOrder()) {
        CharacterAi& ai = state->For(character->Id());
        if (ai.GraphLookedUp) continue;
        ai.GraphLookedUp = true;
        for (const CharacterGraphText& entry : entries)
            if (entry.Character == character->Name()) GiveGraph(*character, entry);
    }
}

void WriteGraphEntry(TextStream& out, std::string_view character, const ActionLinkList& graph,
                     const ActionLinkList& handlers) {
    out.WriteKeyword("Character");
    out.WriteQuoted(character);
    SaveActionLinks(out, graph);
    if (handlers.empty()) return;
    out.WriteKeyword("Events2Handle");
    SaveActionLinks(out, handlers);
}

void TellGraphsOfShot(const Vector3& origin) {
    SquadAiState* state = SquadAi();
    if (!state) return;
    for (Monster* character : CharactersInSideOrder()) {
        CharacterAi* ai = state->Find(character->Id());
        if (!ai || !ai->Graph.IsRunning()) continue;
        if (Length(character->Position() - origin) > ShotHearingDistance) continue;
        auto event = ActionGraphEvent::Make(ActionGraphEventType::Sound);
        event->Position = origin;
        ai->Graph.HandleEvent(std::move(event));
    }
}

}  // namespace w9
