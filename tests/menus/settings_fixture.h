// What the tests of the settings tabs share: the interface of a silent device, the settings and
// what the tabs remember, the difficulty, the key bindings, the automatic camera and the campaign
// being made (whose call for the custom difficulty Close ends), each installed on its own in a
// temporary game folder. The tabs are built and driven directly; with no screen switch installed
// their tab buttons and Close lead nowhere.
#pragma once

#include <string>
#include <utility>

#include "control/camera/auto_camera.h"
#include "control/input/key_bindings.h"
#include "core/base/installed.h"
#include "core/settings/config.h"
#include "core/settings/game_complexity.h"
#include "gui/gui_fixture.h"
#include "gui/message_box.h"
#include "menus/character_creation.h"
#include "menus/settings/settings_memory.h"

namespace w9::test {

// Answers every box at its first turn with the given answer, and counts the boxes.
class AnsweringHost final : public ModalHost {
public:
    bool IsLoading() override { return false; }
    bool IsRunning() override { return true; }
    bool IsDedicatedServer() override { return false; }
    void BeginBox() override { ++Boxes; }
    bool SetAutoPauseLock(bool locked) override { return std::exchange(m_Lock, locked); }
    GuiWindow* ShowBox(GuiWindow&) override { return FindGuiContext()->Current; }
    void RunTurn() override { AnswerModalBox(Answer); }
    void HideBox(GuiWindow&, GuiWindow* beneath) override { FindGuiContext()->Current = beneath; }
    void EndBox() override {}

    int Answer = BoxAnswer::Ok;
    int Boxes = 0;

private:
    bool m_Lock = false;
};

class SettingsFixture : public GuiFixture {
protected:
    SettingsFixture() {
        Context->ScreenWidth = 800;
        Context->ScreenHeight = 600;
        Context->Host = &Boxes;
        // As the game keeps them: in the settings, which Close restores.
        AutoCamera->Queue.Rules().KeepWithConfig(true);
    }

    // A click as the mouse gives it: press, then release.
    static void Click(GuiControl& control) {
        control.OnLeftPress(control);
        control.OnLeftRelease(control);
    }

    std::string SavedSettings() const { return Folder.Read(Config::FileName); }

    AnsweringHost Boxes;
    Installed<Config> Settings;
    Installed<SettingsMemory> Memory;
    Installed<GameComplexity> Complexity;
    Installed<KeyBindings> Bindings;
    Installed<AutoCameraState> AutoCamera;
    Installed<CampaignCreation> Creation;
};

}  // namespace w9::test
