#include "gui/gui_context.h"

#include "core/base/installed.h"
#include "platform/system/input_state.h"

namespace w9 {

GuiContext* FindGuiContext() { return Installed<GuiContext>::Find(); }

float ScreenScaleX() {
    GuiContext* context = FindGuiContext();
    return context ? context->ScaleX() : 1.0f;
}

float ScreenScaleY() {
    GuiContext* context = FindGuiContext();
    return context ? context->ScaleY() : 1.0f;
}

int ScreenWidth() {
    GuiContext* context = FindGuiContext();
    return context ? context->ScreenWidth : 800;
}

int ScreenHeight() {
    GuiContext* context = FindGuiContext();
    return context ? context->ScreenHeight : 600;
}

int PointerX() {
    GuiContext* context = FindGuiContext();
    return context ? context->PointerX : 0;
}

int PointerY() {
    GuiContext* context = FindGuiContext();
    return context ? context->PointerY : 0;
}

bool IsLeftButtonDown() {
    GuiContext* context = FindGuiContext();
    return context && context->LeftButtonDown;
}

bool IsKeyHeld(int virtualKey) {
    GuiContext* context = FindGuiContext();
    return context && context->Keys && context->Keys->IsDown(virtualKey);
}

GuiWindow* CurrentWindow() {
    GuiContext* context = FindGuiContext();
    return context ? context->Current : nullptr;
}

GuiControl* CapturedControl() {
    GuiContext* context = FindGuiContext();
    return context ? context->Captured : nullptr;
}

bool IsModalLoopRunning() {
    GuiContext* context = FindGuiContext();
    return context && context->ModalLoopRunning;
}

bool IsWaitingOnPlayer() {
    GuiContext* context = FindGuiContext();
    return context && (context->ModalLoopRunning || context->WaitLoops > 0);
}

}  // namespace w9
