// The label with a character's name that the players of a network game see above their own and
// their allies' characters: the name written into a texture of its own.
#include "core/base/installed.h"
#include "menus/console/console_commands.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "multiplayer/network_game.h"
#include "render/overlay/font_table.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"

namespace w9 {
namespace {

constexpr int LabelFont = 10;
constexpr unsigned LabelColour = 0xFFFFFF00;
constexpr int LabelMargin = 1;

// The word shown in place of the first character's name once cheats were used.
std::string CheatMark() {
    std::string mark;
    for (char c : {'C', 'H', 'E', 'A', 'T'}) mark.push_back(c);
    return mark;
}

}  // namespace

void MonsterAppearance::UpdateNameLabel() {
    const Monster& self = SelfOf(*this);
    bool shownToPlayers =
        self.QuestSide() == GlobalSide::Player || self.SideIndex() == LocalSideIndex();
    if (!shownToPlayers || m_Name.empty()) {
        m_NameLabel.reset();
        m_NameLabelMaster.reset();
        return;
    }
    m_NameLabel.reset();
    m_NameLabelMaster.reset();
    bool marked = CheatsUsed() && self.Id().Value == 0;
    RenderNameLabel(marked ? CheatMark() : m_Name, LabelColour);
}

void MonsterAppearance::RenderNameLabel(std::string_view text, unsigned colour) {
    TextureCache* cache = Installed<TextureCache>::Find();
    const FontTable* fonts = Installed<FontTable>::Find();
    if (!cache || !fonts) return;
    NameLabelSize size =
        NameLabelSizeFor(fonts->TextWidth(text, LabelFont), fonts->TextHeight(text, LabelFont));
    m_NameLabelMaster = cache->CreateBlank(size.TextureWidth, size.TextureHeight);
    if (!m_NameLabelMaster) return;
    cache->ClearPixels(m_NameLabelMaster.get());
    SpriteRect rect{0, float(size.Width), 0, float(size.Height)};
    m_NameLabel = TextureCache::MakeSprite(m_NameLabelMaster.get(), rect);
    RenderTextToTexture(*cache, *fonts, LabelMargin, LabelMargin, text, colour,
                        m_NameLabelMaster.get(), LabelFont);
}

}  // namespace w9
