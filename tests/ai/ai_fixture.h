// Characters without models and an installed squad AI state.
#pragma once

#include <string>
#include <string_view>

#include "ai/ai_group.h"
#include "ai/squad_ai_state.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "monster/character_fixture.h"

namespace w9 {

class AiTest : public CharacterTest {
protected:
    // A small open field with a grid of check points.
    static constexpr std::string_view SmallField = R"(# a small field
level Field extent 20 height 10 lightmap 32 spacing 4
ground size 30 cell 5 colour 7f7a4c
)";

    // A character of the side that joins the group.
    Monster& Join(AiGroup& group, const Vector3& at) {
        Monster& character = Make(at);
        character.SetSideIndex(group.Side());
        group.AddMember(1, character.Id());
        return character;
    }

    // What the writer writes, read back by a reader over the text.
    template <class Write>
    static std::string Written(Write write) {
        TextStream stream = TextStream::Deferred();
        write(stream);
        return std::string(stream.Text());
    }

    Installed<SquadAiState> m_Ai;
};

}  // namespace w9
