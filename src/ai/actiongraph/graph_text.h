// The text form of action graphs, in the dialect of the data files: nodes, link lists and
// sub-action data as saves, "ActionGraph.sav" and custom-action files keep them. Files are
// untrusted: counts, kinds, nesting and references are checked, and the first fault is kept
// with its place so that the whole read can be refused.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai/actiongraph/graph_node.h"
#include "core/files/file_error.h"
#include "core/math/vector.h"

namespace w9 {

class TextReader;
class TextStream;

inline constexpr int MaxGraphLinks = 1000;     // links of one list
inline constexpr int MaxGraphDepth = 200;      // nodes nested in one another
inline constexpr int MaxRecordedSteps = 4096;  // queued steps of one record

// Reads one graph, collecting the references that can only be resolved once all is read.
class GraphReader {
public:
    // The runner gives the character whose steps are read and the graph that by-AUID links and
    // sub-action references resolve in; null reads a graph that stands alone.
    GraphReader(TextReader& in, ActionGraphRunner* runner);

    TextReader& In() { return m_In; }
    ActionGraphRunner* Runner() const { return m_Runner; }

    // Keeps the first fault with the reader's place; reading goes on harmlessly after it.
    void Fail(std::string_view what);
    bool Ok() const { return !m_Error; }
    const std::optional<FileError>& Error() const { return m_Error; }

    // A count read from the file, checked against a limit.
    int ReadCount(int limit);
    // A stored code checked by the predicate; a bad one is a fault and gives fallback.
    template <class E, class Check>
    E ReadCode(Check valid, E fallback) {
        int value = ReadIntChecked();
        if (!valid(value)) {
            Fail("unknown code");
            return fallback;
        }
        return static_cast<E>(value);
    }
    int ReadIntChecked();
    float ReadFloat();
    bool ReadByte();
    Vector3 ReadVector();
    // Whether the next word is the fixed keyword; a fault when it is not.
    bool Expect(std::string_view keyword);

    // Nesting of nodes within nodes; false (and a fault) past the limit.
    bool Enter();
    void Leave() { --m_Depth; }

    // References resolved by Resolve, by AUID.
    void DeferReceiver(StandartAction& node, std::int32_t auid);
    void DeferFailedAction(StandartAction& handler, std::int32_t auid);
    void DeferFailedSubAction(StandartAction& handler, std::int32_t auid);
    void DeferSubActionLink(StandartAction& endNode, std::int32_t auid);
    // Resolves the deferred references in the lists (the graph and its global handlers); a
    // reference to no node is a fault.
    void Resolve(ActionLinkList& graph, ActionLinkList* handlers = nullptr);
    void DropDeferred();

private:
    struct Deferred {
        enum class Kind { Receiver, FailedAction, FailedSubAction, SubActionLink } What;
        StandartAction* Node;
        std::int32_t Auid;
    };

    TextReader& m_In;
    ActionGraphRunner* m_Runner;
    std::optional<FileError> m_Error;
    int m_Depth = 0;
    std::vector<Deferred> m_Deferred;
};

// A node of the class the next word names ("StandartAction" ... "EventHandler"), read whole;
// null, with nothing read, when the word names no class.
std::unique_ptr<StandartAction> LoadActionNode(GraphReader& in);
// "Count" and the links; by AUID, the links name nodes of the runner's graph instead of holding
// them.
void SaveActionLinks(TextStream& out, const ActionLinkList& list, bool byAuid = false);
ActionLinkList LoadActionLinks(GraphReader& in);

// The runner's recorded steps: a link list that names nodes of the graph by AUID; names of no
// node are left out.
void SaveNodeRefs(TextStream& out, const std::vector<StandartAction*>& nodes);
std::vector<StandartAction*> LoadNodeRefs(GraphReader& in, ActionGraphRunner& runner);

void SaveSubActionData(TextStream& out, const SubActionData& data);
// One of the seven keyworded kinds of the node's data; none (and nothing read) when no kind
// keyword follows. References to nodes are deferred on the node.
std::optional<SubActionData> LoadSubActionData(GraphReader& in, StandartAction& node);

// The whole text of a graph list read from memory; the error names the source and the place.
struct GraphReadResult {
    ActionLinkList Links;
    std::optional<FileError> Error;
};
GraphReadResult ReadGraphText(std::string_view text, std::string name,
                              ActionGraphRunner* runner = nullptr);

// One node read whole from memory, as a custom-action file holds it.
struct NodeReadResult {
    std::unique_ptr<StandartAction> Node;
    std::optional<FileError> Error;
};
NodeReadResult ReadNodeText(std::string_view text, std::string name);

}  // namespace w9
