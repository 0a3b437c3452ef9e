// The Controls tab of the settings: the list of the commands that keys can be bound to, with its
// scroll bar. Apply puts the list into the key bindings and writes "keys.cfg"; Defaults fills the
// list with the default keys; Close leaves the bindings as they were.
#pragma once

#include "menus/settings/key_binding_list.h"
#include "menus/settings/settings_frame.h"

namespace w9 {

class ControlOptionsTab : public SettingsTab {
public:
    ControlOptionsTab();

    // The list takes every key first; then Escape clicks Close.
    bool OnKey(int code) override;
    void Draw(float frameTime) override;
    // Ends a key capture and scrolls the list.
    void OnMouseWheel(float notches) override;

    KeyBindingList& List() const { return *m_List; }
    ScrollBar& Bar() const { return *m_Bar; }

protected:
    void Apply() override;
    void Defaults() override;

private:
    KeyBindingList* m_List = nullptr;
    ScrollBar* m_Bar = nullptr;
};

}  // namespace w9
