#include "monster/perception/perception.h"

namespace w9 {

MonsterPerception::MonsterPerception() { m_LastSeen.fill(NotSeenForLong); }

}  // namespace w9
