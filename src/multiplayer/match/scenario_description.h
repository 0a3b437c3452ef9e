// What the strategic map's sector panel tells of a network match: the scenario, its kind, what
// the local side has to do now (enemies left, the place to hold, the trophy to keep) and the time
// left.
#pragma once

#include <string>
#include <vector>

namespace w9 {

class SideManager;
class TextList;

struct DescriptionLine {
    std::string Text;
    int Font = 1;
};

// The lines for the local side of the session.
std::vector<DescriptionLine> DescribeScenario(const SideManager& sides);
// The same into the panel's list, which is emptied first.
void DescribeScenario(const SideManager& sides, TextList& list);
// "1 h 2 min 05 s" of the local texts for a time left in seconds; empty for none left.
std::string DescribeTimeLeft(float seconds);

}  // namespace w9
