// The editor on a character of the local side: the screen, a controller that clicks on it, the
// squad AI that keeps the character's graph and the pauses the editor switches.
#pragma once

#include <gtest/gtest.h>

#include "ai/actiongraph/action_graph_runner.h"
#include "ai/squad_ai_state.h"
#include "control/actionmodeler/action_modeler_screen.h"
#include "control/actionmodeler/graph_edits.h"
#include "control/controller/player_controller.h"
#include "gui/gui_context.h"
#include "monster/character_fixture.h"
#include "monster/character_passes.h"
#include "monster/selection.h"
#include "multiplayer/side_manager.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9::test {

// The hard pause tells the main character, as the application does.
class FollowingSurroundings : public PauseSurroundings {
public:
    void HardPauseChanged(bool on) override { FollowHardPause(on); }
};

class EditorHost : public ControllerHost {
public:
    int X = 0, Y = 0;
    GuiWindow* Window = nullptr;
    int PointerX() override { return X; }
    int PointerY() override { return Y; }
    void SetPointer(int x, int y) override {
        X = x;
        Y = y;
    }
    bool KeyDown(int) override { return false; }
    GuiWindow* Screen() override { return Window; }
};

class EditorTest : public CharacterTest {
protected:
    EditorTest() : m_Pause(m_Surroundings) {}
    ~EditorTest() override {
        m_Controller.ChangeMode(ControllerMode::None);
        m_Host.Window = nullptr;
        m_Context->Current = nullptr;
        m_Editor.reset();
        ClearMainSelection();
    }

    void SetUp() override {
        Monster& hero = Make({0, 0, 0});
        hero.SetSideIndex(m_Sides->LocalSide());
        SelectMainCharacter(&hero);
        m_Hero = &hero;
        m_Mode->Set(ScreenId::ActionModeler, RunState::Frozen);
    }

    ActionModelerScreen& OpenEditor() {
        m_Editor = std::make_unique<ActionModelerScreen>();
        m_Editor->UseController(&m_Controller);
        m_Editor->SetHidden(false);
        m_Host.Window = m_Editor.get();
        m_Context->Current = m_Editor.get();
        m_Controller.ChangeMode(ControllerMode::Interface);
        return *m_Editor;
    }
    ActionGraphRunner& Runner() { return *GraphOf(*m_Hero); }

    void CursorAt(int x, int y) {
        m_Host.X = m_Context->PointerX = x;
        m_Host.Y = m_Context->PointerY = y;
        m_Controller.ReadCursor();
        m_Controller.HandleInput(RecheckInput{});
    }
    // The left button as the window hands it on: the press, and the release with its click.
    void PressAt(int x, int y) {
        CursorAt(x, y);
        m_Context->LeftButtonDown = true;
        m_Controller.OnLeftButton(true);
    }
    void ReleaseAt(int x, int y) {
        CursorAt(x, y);
        m_Context->LeftButtonDown = false;
        m_Controller.OnLeftButton(false);
        m_Controller.HandleInput(ClickInput{ClickKind::Left});
    }
    void ClickAt(int x, int y) {
        PressAt(x, y);
        ReleaseAt(x, y);
    }
    // The screen point of a list's item (by index) or of a tree link's box, a little inside.
    std::pair<int, int> ItemPoint(EditorList kind, std::size_t index) {
        GraphListView& list = m_Editor->List(kind);
        const ListItem& item = list.Items().at(index);
        return {list.DrawX() + item.X + 5, list.DrawY() + item.Y + 5};
    }
    std::pair<int, int> LinkPoint(const ActionLink& link) {
        GraphListView& tree = m_Editor->List(EditorList::Tree);
        return {tree.DrawX() + link.X + 5, tree.DrawY() + link.Y + 5};
    }

    Installed<SideManager> m_Sides;
    Installed<SquadAiState> m_Ai;
    Installed<GameMode> m_Mode;
    Installed<GuiContext> m_Context;
    FollowingSurroundings m_Surroundings;
    Installed<PauseState> m_Pause;
    EditorHost m_Host;
    PlayerController m_Controller{m_Host};
    Monster* m_Hero = nullptr;
    std::unique_ptr<ActionModelerScreen> m_Editor;
};

}  // namespace w9::test
