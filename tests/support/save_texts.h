// Comparing the main texts of two saves of one game: the counts of saves and loads that every
// save and load raises are left out, and numbers agree to the six digits that saves keep.
#pragma once

#include <string>

namespace w9 {

// The text with the statistics' counts of saves and loads blanked out.
std::string WithoutCounts(const std::string& text);

// The two texts hold the same words, and the same numbers to the six digits that saves keep (a
// box recomputed from a read position may come out one in the last digit apart). A failure names
// the words before the place where the saves part.
void ExpectSameSave(const std::string& first, const std::string& second);

}  // namespace w9
