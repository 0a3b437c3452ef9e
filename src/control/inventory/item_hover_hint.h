// The hint of a pocket under the cursor: once the cursor has rested a tenth of a second on an
// item, the pocket's hint tells what the item is (its name, load, wear, parts and weight).
#pragma once

namespace w9 {

class GuiControl;
class Item;

class ItemHoverHint {
public:
    static constexpr float RestSeconds = 0.1f;

    // The item under the cursor and the pocket control it lies in (either may be null). Without
    // the immediate flag a new pair waits out the rest first; answers whether the pair is shown.
    bool Show(const Item* item, GuiControl* pocket, float frameTime, bool immediate);

private:
    const Item* m_LastItem = nullptr;
    const GuiControl* m_LastPocket = nullptr;
    float m_Countdown = 0;
    const Item* m_ShownItem = nullptr;
    const GuiControl* m_ShownPocket = nullptr;
};

}  // namespace w9
