#include "control/inventory/item_hover_hint.h"

#include <string>

#include "control/inventory/item_pictures.h"
#include "gui/gui_control.h"
#include "items/item.h"

namespace w9 {

bool ItemHoverHint::Show(const Item* item, GuiControl* pocket, float frameTime, bool immediate) {
    if (!immediate) {
        if (item != m_LastItem || pocket != m_LastPocket) {
            m_LastItem = item;
            m_LastPocket = pocket;
            m_Countdown = RestSeconds;
            return false;
        }
        m_Countdown -= frameTime;
        if (m_Countdown > 0) return false;
        m_Countdown = RestSeconds;
    }
    if (item == m_ShownItem && pocket == m_ShownPocket) return true;
    m_ShownItem = item;
    m_ShownPocket = pocket;
    if (pocket) pocket->SetHint(item ? DescribeItem(*item) : std::string());
    return true;
}

}  // namespace w9
