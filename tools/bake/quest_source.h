// The parenthesised form of quest sources: lists, symbols, numbers and quoted texts, each with
// the line it starts on, and ';' comments to the end of the line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace w9::bake {

struct QuestForm {
    enum class Type { List, Symbol, Number, Text };
    Type Kind = Type::List;
    std::string Text;  // a symbol's name or a text's contents
    std::int64_t Number = 0;
    int Line = 0;
    std::vector<QuestForm> Items;

    bool IsList() const { return Kind == Type::List; }
    bool IsSymbol(std::string_view name = {}) const {
        return Kind == Type::Symbol && (name.empty() || Text == name);
    }
    // The first item's symbol for a list that starts with one, else empty.
    std::string_view Head() const {
        return IsList() && !Items.empty() && Items[0].IsSymbol() ? std::string_view(Items[0].Text)
                                                                 : std::string_view();
    }
};

// Every top-level form of the source; a SourceError for unbalanced parentheses, an unclosed
// text or a number out of range.
std::vector<QuestForm> ReadQuestForms(std::string_view source, const std::string& file);

}  // namespace w9::bake
