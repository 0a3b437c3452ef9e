// The context menu over a container panel: what each kind and view of container offers.
#include <gtest/gtest.h>

#include <vector>

#include "menus/ingame/context_entries.h"

namespace w9 {
namespace {

struct Facts {
    int Kind = 0;
    bool Expanded = false, Nested = false, Fixed = false;
};

struct Panel : MenuContainerSource {
    explicit Panel(Facts facts) : Shown(facts) {}
    Facts Shown;
    int MenuContainerKind() const override { return Shown.Kind; }
    bool MenuShowsExpanded() const override { return Shown.Expanded; }
    bool MenuHasNested() const override { return Shown.Nested; }
    bool MenuFixed() const override { return Shown.Fixed; }
};

TEST(ContainerMenu, EachKindAndViewOffersItsEntries) {
    using C = MenuCommand;
    struct Case {
        Facts Shown;
        bool Shop;
        std::vector<C> Commands;
    };
    const std::vector<Case> cases = {
        {{.Kind = InventoryContainerKind}, false, {C::MoveWindow}},
        {{.Kind = InventoryContainerKind}, true, {}},  // the shop keeps the inventory in place
        {{.Kind = GroundContainerKind}, true, {C::MoveWindow}},
        {{.Kind = 3, .Nested = true},
         false,
         {C::ContainerEntry, C::ExpandContainer, C::MoveWindow}},
        {{.Kind = 3, .Expanded = true, .Nested = true},
         false,
         {C::ContainerEntry, C::CompactContainer}},
        {{.Kind = InventoryContainerKind, .Fixed = true}, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<C> commands;
        for (const MenuEntry& entry : BuildContainerMenu(Panel(c.Shown), c.Shop))
            commands.push_back(entry.Command);
        EXPECT_EQ(commands, c.Commands) << c.Shown.Kind << c.Shown.Expanded << c.Shop;
    }
}

}  // namespace
}  // namespace w9
