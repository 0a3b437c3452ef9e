#include "fuzz/support/text_walk.h"

namespace w9::fuzz {

void WalkLikeALoader(TextReader& reader) {
    reader.DefineBoolWords();
    reader.DefineVector("Up", {0, 1, 0});
    while (reader.HasMoreData()) {
        reader.Commit();
        if (reader.TestKeyword("Name")) {
            reader.ReadDelimited();
        } else if (reader.TestKeyword("Count")) {
            reader.GetIntOrRandom(false);
        } else if (reader.TestKeyword("Size")) {
            reader.GetFloat();
        } else if (reader.TestKeyword("Pos")) {
            reader.GetVector3();
        } else if (reader.TestKeyword("Pick")) {
            reader.ReadRandomChoice();
        } else if (reader.TestKeyword("Title")) {
            reader.ReadLine();
        } else if (reader.TestKeyword("On")) {
            reader.GetBool();
        } else if (reader.TestKeyword("M")) {
            reader.ReadMatrix();
        } else {
            reader.SkipWord();
        }
    }
}

}  // namespace w9::fuzz
