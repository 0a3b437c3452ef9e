// A character's body as saves keep it ("BodyInfo"): health, energy, sleep, the open wounds and
// the wounded parts. Wounds are read in front of those read before them, so that their order
// turns round at every load, as the format has always done.
#pragma once

namespace w9 {

class TextReader;
class TextStream;
struct MonsterBody;

// Written behind the caller's "BodyInfo".
void WriteBodyInfo(const MonsterBody& body, TextStream& out);
// False for a damaged record; the body is then left in part read.
bool ReadBodyInfo(MonsterBody& body, TextReader& in);

}  // namespace w9
