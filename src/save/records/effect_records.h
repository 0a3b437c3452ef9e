// The world effects that a save keeps ("EffectManager" in the level block): rounds in flight,
// particles, particle systems, smoke, blast waves, timers and decals.
#pragma once

namespace w9 {

class EffectWorld;
class TextReader;
class TextStream;

void WriteEffectWorld(const EffectWorld& effects, TextStream& out);
// False for a damaged block.
bool ReadEffectWorld(EffectWorld& effects, TextReader& in);

}  // namespace w9
