// In a network game the machine that runs a character tells the others when its energy crossed
// one of the marks (none left, a tenth, three tenths and half of the maximum), so that every
// machine agrees who can walk and who is out.
#pragma once

namespace w9 {

class Monster;

// The energy was the given value when the frame began.
void ReportEnergyCrossing(const Monster& character, float before);

}  // namespace w9
