// "ActionGraph.sav": the designers' graphs of the characters of the levels. Each entry names a
// character and holds its graph and, after "Events2Handle", its global handlers; a character of
// that name in the loaded level takes its graph and starts it when it is first met. A list
// without a name (as the editor writes one) belongs to nobody and is passed over.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai/actiongraph/graph_node.h"
#include "core/files/file_error.h"

namespace w9 {

class Monster;
class TextStream;

inline constexpr std::string_view ActionGraphFile = "ActionGraph.sav";

// One entry of the file: the character's name and the text of its lists.
struct CharacterGraphText {
    std::string Character;
    std::string Text;
};
// The entries of the file's text; the error names the file and the place of the first fault.
std::optional<FileError> SplitGraphFile(std::string_view text, std::string_view name,
                                        std::vector<CharacterGraphText>& entries);
// Reads the entry into the character's runner and starts it; a damaged entry is refused whole
// (logged with its place) and the character keeps no graph.
bool GiveGraph(Monster& character, const CharacterGraphText& entry);
// The characters of the level not yet looked up take their graphs from the file.
void GiveLevelGraphs();
// Writes the character's graph and handlers as an entry of the file.
void WriteGraphEntry(TextStream& out, std::string_view character, const ActionLinkList& graph,
                     const ActionLinkList& handlers);

// A shot fired at the point is heard by the running graphs of the characters near it.
void TellGraphsOfShot(const Vector3& origin);

}  // namespace w9
