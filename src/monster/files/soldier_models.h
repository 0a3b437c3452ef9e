// The character models that can be chosen for a soldier, as "INI\\ActorsBase.ini" lists them:
// patrols take theirs from it. Each model has its portraits under the same name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace w9 {

class TextReader;

inline constexpr std::string_view SoldierModelsFile = "INI\\ActorsBase.ini";

class SoldierModelList {
public:
    // "Count" n, then n times "Model" and a quoted name, then "END"; a list cut short keeps the
    // models read before the cut.
    void Load(TextReader& reader);
    // The game's file; a missing one gives an empty list.
    void LoadGameFile();

    int Count() const { return static_cast<int>(m_Names.size()); }
    const std::string& Name(int index) const { return m_Names[static_cast<std::size_t>(index)]; }
    // The first model of the name in any letter case, or -1.
    int Find(std::string_view name) const;

private:
    std::vector<std::string> m_Names;
};

}  // namespace w9
