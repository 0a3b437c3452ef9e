#include "menus/settings/key_binding_list.h"

#include <algorithm>
#include <cmath>

#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"
#include "gui/message_box.h"
#include "gui/scroll_bar.h"
#include "menus/menu_screen.h"
#include "menus/settings/settings_texts.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

using Kind = KeyBindingRow::Kind;

struct RowSource {
    Kind Type;
    int Code;  // a KeyCommand; 0 for a heading
    int Text;
};

constexpr RowSource H(int text) { return {Kind::Header, 0, text}; }
constexpr RowSource C(int code, int text) { return {Kind::Command, code, text}; }
constexpr RowSource M(int code, int text) { return {Kind::Modifier, code, text}; }

// clang-format off
constexpr RowSource RowSources[] = {
    H(327),
    C(-151, 326), C(-152, 325), C(-153, 324), C(-154, 323), C(-155, 322), C(-156, 321),
    C(-159, 318), C(-157, 317), C(-158, 316), C(-163, 315), C(-162, 314), C(-146, 308),
    C(-111, 305), C(-164, 304), C(-168, 978), C(-170, 980), C(-169, 979), C(-110, 303),
    C(-108, 302), C(-140, 301), C(-107, 300), C(-109, 299), C(-139, 298), C(-113, 297),
    M(-129, 296),
    H(295),
    C(-130, 294), C(-131, 293), C(-132, 292), C(-133, 291), C(-134, 290), C(-135, 289),
    C(-114, 288),
    H(287),
    M(-148, 286), C(-166, 927), C(-117, 285), C(-149, 284), C(-116, 283), C(-106, 282),
    C(-147, 281), C(-165, 926), C(-179, 1055),
    H(280),
    C(-178, 1015), C(-177, 1014), C(-176, 1013), C(-173, 987), C(-167, 969), C(-105, 279),
    C(-104, 278), C(-103, 277), C(-102, 276), C(-101, 275), C(-100, 274), M(-128, 273),
    H(272),
    C(-122, 271), C(-124, 270), C(-126, 269), C(-127, 268), C(-125, 267), C(-175, 1007),
    C(-174, 266), C(-112, 1006), C(-172, 982), C(-171, 981),
};
// clang-format on

constexpr Argb HeaderInk = 0xFFFFFFFFu;
constexpr Argb RowInk = 0xFF000000u;
constexpr float HeaderScrollStep = 5;

bool IsModifierKey(int code) {
    return code == VirtualKey::Shift || code == VirtualKey::Control || code == VirtualKey::Alt;
}

std::string_view ModifierName(int key) {
    switch (key) {
        case VirtualKey::Shift: return "Shift";
        case VirtualKey::Control: return "Ctrl";
        case VirtualKey::Alt: return "Alt";
        default: return {};
    }
}

TextureResource* HudPicture(std::string_view name) {
    TextureCache* cache = Installed<TextureCache>::Find();
    return cache && !name.empty() ? cache->GetBmpTexture(name, "HUD\\") : nullptr;
}

float HeightOf(const TextureResource* picture) { return picture ? picture->Height : 0; }

}  // namespace

KeyBindingList::KeyBindingList(float x, float y, const Pictures& pictures) {
    X = HomeX = LayoutX(x);
    Y = HomeY = LayoutY(y);
    SetPicture(HudPicture(pictures.Background));
    Picture.Pressed = Picture.Normal;
    m_Top = HudPicture(pictures.Top);
    m_Bottom = HudPicture(pictures.Bottom);
    m_Row = HudPicture(pictures.Row);
    m_SelectedRow = HudPicture(pictures.Selected);
    m_UnboundRow = HudPicture(pictures.UnboundRow);
    m_Header = HudPicture(pictures.Header);
    if (m_Row && m_Row->Height > 0) m_RowHeight = m_Row->Height;
}

bool KeyBindingList::IsReservedKey(int code) {
    if (code < 0 || code > 254) return true;
    if (code >= 1 && code <= 6) return true;
    if (code >= 91 && code <= 95) return true;
    if (code >= 166 && code <= 183) return true;
    return code == VirtualKey::Escape || code == 19 || code == 44 || code == 144 || code == 145;
}

void KeyBindingList::BuildRows(const KeyBindings& bindings) {
    m_Rows.clear();
    m_Selected = -1;
    for (const RowSource& source : RowSources) {
        KeyBindingRow row;
        row.Type = source.Type;
        row.Text = GetLocalString(source.Text);
        if (source.Type != Kind::Header) {
            row.Command = static_cast<KeyCommand>(source.Code);
            row.Key = bindings.FindKeyForCommand(row.Command);
            row.Unbound = row.Key == KeyBindingRow::Unassigned;
        }
        if (source.Type == Kind::Command) {
            row.KeyName = bindings.KeyNameForCommand(row.Command);
            if (row.KeyName.size() > KeyBindingRow::MaxKeyNameLength) {
                row.KeyName.resize(KeyBindingRow::MaxKeyNameLength);
            }
        }
        m_Rows.push_back(std::move(row));
    }
}

void KeyBindingList::ResetToDefaults() {
    KeyBindings defaults;
    defaults.ResetToDefaults();
    BuildRows(defaults);
}

void KeyBindingList::AttachScrollBar(ScrollBar& bar) {
    m_Bar = &bar;
    bar.Minimum = 0;
    bar.Maximum = std::max(
        0.0f, static_cast<float>(static_cast<int>(m_Rows.size()) - VisibleRows) * m_RowHeight);
    bar.Position = bar.Maximum;
    bar.UpdateVisibility();
}

float KeyBindingList::ScrollOffset() const { return m_Bar ? m_Bar->Maximum - m_Bar->Position : 0; }

float KeyBindingList::TopHeight() const { return HeightOf(m_Top); }

float KeyBindingList::BottomTop() const {
    return static_cast<float>(Y + Height) - HeightOf(m_Bottom);
}

int KeyBindingList::RowUnderPointer() const {
    auto x = static_cast<float>(PointerX());
    auto y = static_cast<float>(PointerY());
    float top = static_cast<float>(Y) + TopHeight();
    if (x < static_cast<float>(X) || x >= static_cast<float>(X + Width) || y < top ||
        y >= BottomTop()) {
        return -1;
    }
    int row = static_cast<int>((ScrollOffset() + y - top) / m_RowHeight);
    return row < static_cast<int>(m_Rows.size()) ? row : -1;
}

bool KeyBindingList::OnKey(int code) {
    if (code == WindowInput::LeftClick) {
        m_Selected = RowUnderPointer();
        return m_Selected >= 0;
    }
    if (IsReservedKey(code)) return m_Selected >= 0;
    if (m_Selected < 0) return false;
    const KeyBindingRow& row = m_Rows[m_Selected];
    if (row.Type == Kind::Header) return true;
    if ((row.Type == Kind::Modifier) != IsModifierKey(code)) return true;
    BindSelected(code);
    return true;
}

void KeyBindingList::BindSelected(int key) {
    KeyBindingRow& row = m_Rows[m_Selected];
    if (row.Type == Kind::Command) {
        row.KeyName = KeyName(key);
        if (row.KeyName.size() > KeyBindingRow::MaxKeyNameLength) {
            row.KeyName.resize(KeyBindingRow::MaxKeyNameLength);
        }
    }
    row.Key = key;
    row.Unbound = false;
    for (int i = 0; i < static_cast<int>(m_Rows.size()); ++i) {
        KeyBindingRow& other = m_Rows[i];
        if (i == m_Selected || other.Type == Kind::Header || other.Key != key) continue;
        other.Key = KeyBindingRow::Unassigned;
        other.Unbound = true;
    }
}

bool KeyBindingList::Apply(KeyBindings& bindings) {
    bool anyUnbound = std::any_of(m_Rows.begin(), m_Rows.end(), [](const KeyBindingRow& row) {
        return row.Type != Kind::Header && row.Unbound;
    });
    if (anyUnbound && ShowMessageBox(GetLocalString(settings_text::UnboundCommands),
                                     BoxAnswer::Yes | BoxAnswer::No) != BoxAnswer::Yes) {
        return false;
    }
    bindings.ClearAll();
    for (const KeyBindingRow& row : m_Rows) {
        if (row.Type == Kind::Header) continue;
        int key = row.Unbound ? KeyBindingRow::Unassigned : row.Key;
        if (key != KeyBindingRow::NoKey) bindings.SetKey(key, static_cast<int>(row.Command));
    }
    if (!bindings.Save()) {
        ShowMessageBox(GetLocalString(settings_text::NotSaved), BoxAnswer::Ok);
    }
    return true;
}

void KeyBindingList::StepHeaderScroll() {
    if (!m_Bar || m_Selected < 0 || m_Rows[m_Selected].Type != Kind::Header) return;
    float target = std::clamp(static_cast<float>(m_Selected) * m_RowHeight, 0.0f, m_Bar->Maximum);
    float offset = ScrollOffset();
    if (std::abs(offset - target) <= HeaderScrollStep) {
        m_Bar->Position = m_Bar->Maximum - target;
        m_Selected = -1;
        return;
    }
    // A heading above the shown rows brings the list down, one below takes it up.
    m_Bar->Position += offset > target ? HeaderScrollStep : -HeaderScrollStep;
}

void KeyBindingList::Draw(float frameTime) {
    if (Hidden) return;
    GuiControl::Draw(frameTime);
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    float sx = ScreenScaleX();
    int slot = ScreenWidth() > 800 ? 6 : 0;
    auto left = static_cast<float>(X);
    float y0 = static_cast<float>(Y) + TopHeight() - ScrollOffset();
    int textHeight = GetTextHeight("I", slot);
    for (int i = 0; i < static_cast<int>(m_Rows.size()); ++i) {
        const KeyBindingRow& row = m_Rows[i];
        float top = y0 + static_cast<float>(i) * m_RowHeight;
        if (top < static_cast<float>(Y) || top + m_RowHeight > BottomTop()) continue;
        bool noKey = row.Key == KeyBindingRow::NoKey || row.Unbound;
        TextureResource* picture = row.Type == Kind::Header ? m_Header
                                   : noKey                  ? m_UnboundRow
                                                            : m_Row;
        if (picture) overlay.QueueSprite(picture, left, top);
        if (i == m_Selected && m_SelectedRow) overlay.QueueSprite(m_SelectedRow, left, top);
        int textY = static_cast<int>(top + (m_RowHeight - static_cast<float>(textHeight)) / 2);
        if (row.Type == Kind::Header) {
            overlay.QueueText(static_cast<int>(left) + 10, textY, row.Text, HeaderInk, slot);
            continue;
        }
        overlay.QueueText(static_cast<int>(left + 50 * sx), textY, row.Text, RowInk, slot);
        std::string_view key = row.Type == Kind::Modifier ? ModifierName(row.Key) : row.KeyName;
        if (row.Type == Kind::Command && noKey) key = GetLocalString(settings_text::NoKey);
        overlay.QueueText(static_cast<int>(left + 330 * sx), textY, key, RowInk, slot);
    }
    StepHeaderScroll();
    if (m_Bottom) overlay.QueueSprite(m_Bottom, left, BottomTop());
    if (m_Top) overlay.QueueSprite(m_Top, left, static_cast<float>(Y));
}

}  // namespace w9
