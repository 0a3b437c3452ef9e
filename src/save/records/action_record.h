// A queued action of a character as saves keep it; references to characters, items and the
// actions of action graphs are stored as ids and resolved by load fixups.
#pragma once

namespace w9 {

class Monster;
class TextReader;
class TextStream;
struct ActionNode;

void WriteActionRecord(const ActionNode& node, TextStream& out);
// Reads into a node that the caller made and links; the owner gives the action graph that some
// kinds refer to. False for a damaged record.
bool ReadActionRecord(ActionNode& node, TextReader& in, Monster* owner);

}  // namespace w9
