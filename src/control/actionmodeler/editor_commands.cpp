// The editor's context-menu commands on the item under the cursor, opening the inside of an item,
// the settings dialog, the custom actions on disk, and writing the edited graph.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "ai/actiongraph/action_graph_runner.h"
#include "ai/actiongraph/graph_file.h"
#include "ai/actiongraph/graph_text.h"
#include "control/actionmodeler/action_modeler_screen.h"
#include "control/actionmodeler/graph_edits.h"
#include "control/actionmodeler/settings_dialog.h"
#include "core/base/log.h"
#include "core/files/file_io.h"
#include "core/files/game_folder.h"
#include "core/files/game_path.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "gui/message_box.h"
#include "monster/monster.h"

namespace w9 {

namespace {

constexpr const char* ApplyChangesQuestion = "Apply changes?";

constexpr const char* CustomActionFolder = "CustomActions\\";
constexpr const char* CustomActionExtension = ".as";

// A name that makes a plain file name: no separators, drive letters, parent steps or controls.
bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > NodeNameLimit) return false;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        if (u < 32 || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' ||
            c == '<' || c == '>' || c == '|')
            return false;
    }
    return name.find("..") == std::string_view::npos;
}

// Writes the node wrapped in a custom action to "CustomActions\" + its name + ".as" and hands
// the custom action back for the palette; none when the name is not a plain file name or the
// file could not be written.
std::unique_ptr<CustomAction> WriteCustomActionFile(const StandartAction& node) {
    if (!IsPlainFileName(node.Name)) {
        LogMessage(LogLevel::Serious, "The custom action \"{}\" has no name that a file can take",
                   node.Name);
        return nullptr;
    }
    std::unique_ptr<CustomAction> custom(
        static_cast<CustomAction*>(MakeActionNode(GraphNodeType::Custom).release()));
    custom->Name = node.Name;
    custom->SetInner(CloneActionNode(node));
    TextStream out{GamePath(std::string(CustomActionFolder) + node.Name + CustomActionExtension),
                   false};
    custom->Save(out, true);
    if (std::optional<FileError> error = out.Close()) {
        LogMessage(LogLevel::Serious, "The custom action could not be written: {}", error->Text());
        return nullptr;
    }
    return custom;
}

// The names of the custom-action files of the folder, in name order.
std::vector<std::string> CustomActionFiles() {
    std::vector<std::string> names;
    GameFolder* games = GameFolder::Current();
    std::optional<std::filesystem::path> disk =
        games ? games->FindFolder(GamePath(CustomActionFolder)) : std::nullopt;
    if (!disk) return names;
    const std::string wanted = FoldCase(CustomActionExtension);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(*disk, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (name.size() <= wanted.size() ||
            FoldCase(name.substr(name.size() - wanted.size())) != wanted ||
            !entry->is_regular_file(error))
            continue;
        names.push_back(std::move(name));
    }
    std::ranges::sort(names);
    return names;
}

// The custom action a file holds; none (and the fault logged with the file and its place) when
// it is damaged or holds another kind of node.
std::unique_ptr<StandartAction> ReadCustomActionFile(const std::string& name) {
    std::string path = std::string(CustomActionFolder) + name;
    std::optional<std::vector<std::uint8_t>> bytes = ReadGameFile(GamePath(path));
    if (!bytes) return nullptr;
    NodeReadResult read = ReadNodeText(std::string(bytes->begin(), bytes->end()), path);
    if (read.Error) {
        LogMessage(LogLevel::Serious, "The custom action is refused: {}", read.Error->Text());
        return nullptr;
    }
    if (!dynamic_cast<const CustomAction*>(read.Node.get())) {
        LogMessage(LogLevel::Serious, "The custom action is refused: {} holds another step", path);
        return nullptr;
    }
    return std::move(read.Node);
}

bool HasData(const StandartAction& node) {
    return !std::holds_alternative<std::monostate>(node.SAData);
}

}  // namespace

void ActionModelerScreen::OpenItem(GraphListView& list, const ListItem* item, ActionLink* link) {
    StandartAction* node = item ? item->Node : (link ? ShownNode(*link) : nullptr);
    if (!node) return;
    if (link) Select(link, list, node);
    switch (list.Kind()) {
        case EditorList::GlobalHandlers:
            ShowView({InsideKind::Handler, node, nullptr}, true);
            break;
        case EditorList::SubActions:
            if (!link || !list.Owner()) return;
            ShowView({InsideKind::Continuous, list.Owner(), link}, true);
            break;
        case EditorList::ParameterChain:
            if (!list.Owner()) return;
            ShowView({InsideKind::ParameterOwner, list.Owner(), nullptr}, true);
            break;
        case EditorList::Tree:
            if (node->Type != GraphNodeType::Custom) return;
            ShowView({InsideKind::Custom, node, nullptr}, true);
            break;
        default: return;
    }
}

std::vector<EditorCommand> ActionModelerScreen::CommandsAt(int x, int y) {
    std::vector<EditorCommand> commands;
    GraphListView* list = ListAt(x, y);
    if (!list || m_Drag) return commands;
    using C = EditorCommand;
    if (list->IsTree()) {
        ActionLink* link = list->HitTest(x, y);
        if (!link) return commands;
        StandartAction* node = ShownNode(*link);
        if (node && node->Type == GraphNodeType::Custom) commands.push_back(C::Open);
        if (node) commands.push_back(C::SaveAsCustomAction);
        commands.push_back(C::InsertDummyBefore);
        if (node && !node->Next.empty()) commands.push_back(C::InsertDummyAfter);
        if (link->Node) commands.push_back(C::Delete);
        if (ShowsFoldButton(*link)) commands.push_back(C::Collapse);
        if (link->Collapsed) commands.push_back(C::Expand);
        if (node && HasData(*node)) commands.push_back(C::Settings);
        return commands;
    }
    const ListItem* item = list->ItemAt(x, y);
    if (!item || !item->Node) return commands;
    if (list->CanOpen(*item) || list->Kind() == EditorList::ParameterChain)
        commands.push_back(C::Open);
    commands.push_back(C::SaveAsCustomAction);
    if (HasData(*item->Node)) commands.push_back(C::Settings);
    return commands;
}

bool ActionModelerScreen::RunCommand(EditorCommand command, int x, int y) {
    GraphListView* list = ListAt(x, y);
    if (!list) return false;
    ActionLink* link = list->HitTest(x, y);
    const ListItem* item = list->IsTree() ? nullptr : list->ItemAt(x, y);
    StandartAction* node = item ? item->Node : (link ? ShownNode(*link) : nullptr);
    ActionGraphRunner* runner = EditedRunner();
    GraphListView& tree = List(EditorList::Tree);
    switch (command) {
        case EditorCommand::Open:
            if (!node) return false;
            OpenItem(*list, item, link);
            return true;
        case EditorCommand::SaveAsCustomAction: {
            if (!node) return false;
            std::unique_ptr<CustomAction> saved = WriteCustomActionFile(*node);
            if (!saved) return false;
            ActionLinkList& palette = List(EditorList::CustomActions).OwnLinks();
            // The file was written over: the palette shows the new one in the old one's place.
            palette.remove_if(
                [&](const ActionLink& old) { return old.Node && old.Node->Name == saved->Name; });
            palette.emplace_front(std::move(saved));
            List(EditorList::CustomActions).Layout();
            return true;
        }
        case EditorCommand::InsertDummyBefore:
        case EditorCommand::InsertDummyAfter: {
            if (!runner || !list->IsTree() || !link) return false;
            // Edits are made on the character's graph itself, not on an inside the tree holds.
            if (tree.ShownInside() != InsideKind::Root) return false;
            bool after = command == EditorCommand::InsertDummyAfter;
            bool rootBefore = !after && link == &RootLinkOf(*runner);
            if (!InsertDummy(*runner, after ? link : nullptr, after ? nullptr : link)) return false;
            if (rootBefore) {
                ShowView({InsideKind::Root, nullptr, &RootLinkOf(*runner)}, true);
            } else {
                tree.Layout();
            }
            return true;
        }
        case EditorCommand::Delete: {
            if (!runner || !list->IsTree() || !link) return false;
            if (tree.ShownInside() != InsideKind::Root) return false;
            bool root = link == &RootLinkOf(*runner);
            CloseSettings(false);
            tree.Select(nullptr);
            if (!DeleteLink(*runner, *link)) return false;
            if (root) {
                ShowView({InsideKind::Root, nullptr, &RootLinkOf(*runner)}, true);
            } else {
                tree.Layout();
                Select(tree.RootLink(), tree);
            }
            return true;
        }
        case EditorCommand::Collapse:
        case EditorCommand::Expand:
            if (!list->IsTree() || !link) return false;
            link->Collapsed = command == EditorCommand::Collapse;
            tree.Layout();
            return true;
        case EditorCommand::Settings:
            if (!node) return false;
            OpenSettings(*node);
            return m_Settings != nullptr;
    }
    return false;
}

void ActionModelerScreen::OpenSettings(StandartAction& node) {
    if (!HasData(node)) return;
    if (m_Settings && &m_Settings->Node() == &node) return;
    if (m_Settings) {
        bool apply =
            ShowMessageBox(ApplyChangesQuestion, BoxAnswer::Yes | BoxAnswer::No) == BoxAnswer::Yes;
        CloseSettings(apply);
    }
    m_Settings = std::make_unique<SubActionSettingsDialog>(*this, node);
}

void ActionModelerScreen::CloseSettings(bool apply) {
    if (!m_Settings) return;
    if (apply) m_Settings->Apply();
    // The dialog may be closed from its own button: it goes after the callback has run.
    std::unique_ptr<SubActionSettingsDialog> closing = std::move(m_Settings);
    closing->Release();
    Retire(closing->TakeBackground());
}

namespace {

// The graphs the file holds already, read back so that they can be written again: an entry of
// another character stays as it was. Null when the file is damaged: it is then left alone rather
// than written over with what could be read of it.
struct KeptGraph {
    std::string Character;
    ActionLinkList Graph;
    ActionLinkList Handlers;
};

std::optional<std::vector<KeptGraph>> ReadKeptGraphs(const GamePath& path) {
    std::vector<KeptGraph> kept;
    std::optional<std::vector<std::uint8_t>> bytes = ReadGameFile(path);
    if (!bytes) return kept;
    std::string text(bytes->begin(), bytes->end());
    std::vector<CharacterGraphText> entries;
    if (std::optional<FileError> error = SplitGraphFile(text, path.Text(), entries)) {
        LogMessage(LogLevel::Serious, "The action graph is not written over a damaged file: {}",
                   error->Text());
        return std::nullopt;
    }
    for (const CharacterGraphText& entry : entries) {
        TextReader reader = TextReader::OverMemory(entry.Text, std::string(path.Text()));
        GraphReader in(reader, nullptr);
        KeptGraph graph{entry.Character, LoadActionLinks(in), {}};
        if (in.Ok() && reader.TestKeyword("Events2Handle")) graph.Handlers = LoadActionLinks(in);
        if (in.Ok()) in.Resolve(graph.Graph, &graph.Handlers);
        if (!in.Ok()) {
            LogMessage(LogLevel::Serious,
                       "The action graph is not written over a damaged file: \"{}\": {}",
                       entry.Character, in.Error()->Text());
            return std::nullopt;
        }
        kept.push_back(std::move(graph));
    }
    return kept;
}

}  // namespace

bool ActionModelerScreen::WriteGraph(const char* file) {
    ActionGraphRunner* runner = EditedRunner();
    Monster* character = EditedCharacter();
    if (!runner || !character) return false;
    GamePath path(file);
    // The file keeps the graphs of the other characters; the edited one's entry is replaced.
    std::optional<std::vector<KeptGraph>> kept = ReadKeptGraphs(path);
    if (!kept) return false;
    GraphListView& tree = List(EditorList::Tree);
    // The inside shown goes back into the graph while it is written.
    tree.SetRoot(nullptr);
    RootLinkOf(*runner);
    TextStream out{path, false};
    bool written = false;
    for (const KeptGraph& graph : *kept) {
        if (graph.Character == character->Name()) {
            if (written) continue;
            WriteGraphEntry(out, character->Name(), runner->Action, runner->Events2Handle);
            written = true;
        } else {
            WriteGraphEntry(out, graph.Character, graph.Graph, graph.Handlers);
        }
    }
    if (!written) WriteGraphEntry(out, character->Name(), runner->Action, runner->Events2Handle);
    std::optional<FileError> error = out.Close();
    if (!m_History.empty()) ShowView(m_History.back(), false);
    if (error) {
        LogMessage(LogLevel::Serious, "The action graph could not be written: {}", error->Text());
        return false;
    }
    return true;
}

void ActionModelerScreen::FillCustomActions() {
    ActionLinkList& palette = List(EditorList::CustomActions).OwnLinks();
    palette.clear();
    for (const std::string& name : CustomActionFiles())
        if (std::unique_ptr<StandartAction> custom = ReadCustomActionFile(name))
            palette.emplace_back(std::move(custom));
    List(EditorList::CustomActions).ShowOwnLinks();
}

}  // namespace w9
