// A character as saves keep it, from "Monster" to "EndOfZMonster": the basic record (identity,
// sides, body, inventory, name, skills, portraits) and, behind "DetailedInformation", what only
// matters in the loaded level (action graph, pose, action queue, AI memory, visibility, motion).
#pragma once

namespace w9 {

class Monster;
class TextReader;
class TextStream;

void WriteMonsterRecord(const Monster& character, TextStream& out, bool detailed);
// Reads the record into a character made from its first keys. With basic, the inventory and
// the details are passed over; the details are read only when "DetailedInformation" follows.
// False for a damaged record.
bool ReadMonsterRecord(Monster& character, TextReader& in, bool basic);
// Makes a character of the record that follows "Monster": its id and model come first, the
// character is made with that model (with nameOnly, only the model's name is kept) and given the
// saved id, then the rest is read. None for a damaged record, and the character made for it is
// deleted.
Monster* CreateMonsterFromRecord(TextReader& in, bool basic, bool nameOnly);

}  // namespace w9
