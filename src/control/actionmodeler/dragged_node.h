// The node that the editor's drag carries at the cursor, with everything that follows it, and
// the list it came from; the player controller's object-drag mode draws it.
#pragma once

#include <memory>

#include "ai/actiongraph/graph_node.h"
#include "control/actionmodeler/editor_pictures.h"
#include "control/controller/player_controller.h"

namespace w9 {

class GraphListView;

class DraggedNode : public DraggedObject {
public:
    DraggedNode(const EditorPictures& pictures, std::unique_ptr<StandartAction> node,
                GraphListView& source)
        : Node(std::move(node)), Source(&source), m_Pictures(pictures) {}

    void DrawAt(int x, int y) override;

    std::unique_ptr<StandartAction> Node;
    GraphListView* Source;

private:
    const EditorPictures& m_Pictures;
};

}  // namespace w9
