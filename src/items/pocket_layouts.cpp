// Reading the pocket layouts.
#include "items/pocket_layouts.h"

#include "core/base/installed.h"
#include "core/base/log.h"

namespace w9 {

namespace {

bool IntConstant(const TextReader& reader, const std::string& word, int& value) {
    const NamedConstant* constant = reader.FindConstant(word);
    if (!constant || !std::holds_alternative<int>(*constant)) return false;
    value = std::get<int>(*constant);
    return true;
}

}  // namespace

void PocketLayouts::Load(TextReader& reader) {
    reader.DefineBodySlotNames();
    reader.DefineDollPlaceNames();
    reader.DefineItemClassNames();
    auto report = [&](const std::string& what) {
        FileError error = reader.ErrorHere(what);
        LogMessage(LogLevel::Important, "{}", error.Text());
        m_Errors.push_back(std::move(error));
    };
    while (reader.FindKeyword("Layout")) {
        PocketLayout layout;
        const std::string slotWord = reader.ReadWord();
        if (!IntConstant(reader, slotWord, layout.Slot)) {
            report("unknown layout \"" + slotWord + "\"");
            continue;
        }
        bool good = true;
        while (reader.HasMoreData() && !reader.TestKeyword("End")) {
            const bool pin = reader.TestKeyword("Pin");
            if (!pin && !reader.TestKeyword("Pocket")) {
                report("expected Pocket, Pin or End in layout \"" + slotWord + "\"");
                good = false;
                break;
            }
            PocketPlace place;
            const std::string placeWord = reader.ReadWord();
            int kind = 0;
            if (!IntConstant(reader, placeWord, kind)) {
                report("unknown place \"" + placeWord + "\" in layout \"" + slotWord + "\"");
                good = false;
                break;
            }
            place.Rules.Kind = static_cast<PocketKind>(kind);
            place.Rect = {reader.GetInt(), reader.GetInt(), reader.GetInt(), reader.GetInt()};
            if (reader.TestKeyword("Grid")) {
                place.Rules.Width = reader.GetInt();
                place.Rules.Height = reader.GetInt();
                if (place.Rules.Width < 1 || place.Rules.Width > MaxPocketCells ||
                    place.Rules.Height < 1 || place.Rules.Height > MaxPocketCells) {
                    report("grid of \"" + placeWord + "\" outside 1 to 16 cells");
                    good = false;
                    break;
                }
            } else if (reader.TestKeyword("Single")) {
                place.Rules.Single = true;
            } else {
                report("\"" + placeWord + "\" is neither Grid nor Single");
                good = false;
                break;
            }
            while (reader.TestKeyword("Allow")) {
                const std::string kindWord = reader.ReadWord();
                int itemKind = 0;
                if (IntConstant(reader, kindWord, itemKind))
                    place.Rules.Allowed.push_back(static_cast<ItemKind>(itemKind));
                else
                    report("unknown item kind \"" + kindWord + "\" for \"" + placeWord + "\"");
            }
            (pin ? layout.Pins : layout.Pockets).push_back(std::move(place));
        }
        if (good) m_Layouts.push_back(std::move(layout));
    }
}

const PocketLayout* PocketLayouts::Find(int slot) const {
    for (const PocketLayout& layout : m_Layouts)
        if (layout.Slot == slot) return &layout;
    return nullptr;
}

ItemContainer MakeContainer(const PocketLayout& layout) {
    ItemContainer container;
    for (const PocketPlace& place : layout.Pockets) container.AddPocket(place.Rules);
    for (const PocketPlace& place : layout.Pins) container.AddPocket(place.Rules);
    return container;
}

const PocketLayouts& GamePocketLayouts() {
    // A test installs layouts of its own.
    if (const PocketLayouts* installed = Installed<PocketLayouts>::Find()) return *installed;
    static const PocketLayouts layouts = [] {
        PocketLayouts read;
        TextReader reader{GamePath("INI\\Pockets.ini")};
        if (reader.HasSource()) read.Load(reader);
        return read;
    }();
    return layouts;
}

std::unique_ptr<ItemContainer> MakeDollInventory() {
    const PocketLayout* doll = GamePocketLayouts().Find(DollLayoutSlot);
    return std::make_unique<ItemContainer>(doll ? MakeContainer(*doll) : ItemContainer());
}

}  // namespace w9
