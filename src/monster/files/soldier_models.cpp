#include "monster/files/soldier_models.h"

#include "core/base/log.h"
#include "core/files/game_path.h"
#include "core/files/text_reader.h"
#include "monster/display/appearance.h"

namespace w9 {

namespace {

constexpr int MaleModel = 1;
constexpr int FemaleModel = 0;

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

}  // namespace

void SoldierModelList::Load(TextReader& reader) {
    m_Names.clear();
    reader.DefineInt("Male", MaleModel);
    reader.DefineInt("Female", FemaleModel);
    if (!reader.TestKeyword("Count")) return;
    const int count = reader.GetInt();
    for (int i = 0; i < count && reader.TestKeyword("Model"); ++i) {
        std::string name = reader.ReadDelimited();
        if (name.empty() || !IsSafeResourceName(name)) {
            LogMessage(LogLevel::Serious, "{}: the model \"{}\" is left out", reader.Name(), name);
            continue;
        }
        m_Names.push_back(std::move(name));
    }
}

void SoldierModelList::LoadGameFile() {
    TextReader reader(GamePath(SoldierModelsFile), true);
    if (!reader.HasSource()) {
        m_Names.clear();
        return;
    }
    Load(reader);
}

int SoldierModelList::Find(std::string_view name) const {
    for (std::size_t i = 0; i < m_Names.size(); ++i) {
        if (SameName(m_Names[i], name)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace w9
