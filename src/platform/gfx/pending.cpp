// Neutral bodies of what the graphics layer does not do yet.
#include "platform/gfx/backend.h"

namespace w9::gfx {

std::unique_ptr<Backend> MakeGlBackend(SDL_Window*, bool) { return nullptr; }

}  // namespace w9::gfx
