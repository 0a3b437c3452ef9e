// Neutral bodies of the save games' operations that are not written yet.
#include "save/game/save_blocks.h"
#include "save/records/camera_records.h"
#include "save/records/effect_records.h"

namespace w9 {

void WriteEffectWorld(const EffectWorld&, TextStream&) {}
bool ReadEffectWorld(EffectWorld&, TextReader&) { return true; }

}  // namespace w9
