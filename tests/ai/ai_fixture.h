// Characters without models and an installed squad AI state.
#pragma once

#include <string>

#include "ai/squad_ai_state.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "monster/character_fixture.h"

namespace w9 {

class AiTest : public CharacterTest {
protected:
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
