#include "core/settings/local_strings.h"

#include "core/base/log.h"
#include "core/files/text_reader.h"

namespace w9 {

namespace {

std::string_view Invalid(int id, std::string_view fallback) {
    LogMessage(LogLevel::Serious, "Invalid local string ID = {}", id);
    return fallback;
}

}  // namespace

bool LocalStringTable::Load() {
    Clear();
    TextReader reader("local.txt", true);
    if (!reader.HasSource()) return false;
    Read(reader);
    return true;
}

void LocalStringTable::Read(TextReader& reader) {
    Clear();
    std::string language = reader.ReadWord();
    if (!language.empty()) m_Language = std::move(language);
    while (reader.HasMoreData()) {
        std::string idWord = reader.ScanWord();
        if (idWord.empty()) break;  // only blanks or comments were left
        reader.Rewind();
        int id = reader.GetInt();
        std::string text = reader.ReadDelimited('"');
        if (id < 0 || id >= Count || m_Texts[id]) continue;  // the first text of an id wins
        m_Texts[id].emplace(std::string_view(text).substr(0, MaxLength));
    }
}

void LocalStringTable::Clear() {
    for (auto& text : m_Texts) text.reset();
    m_Language = DefaultLanguage;
}

const std::string* LocalStringTable::Find(int id) const {
    if (id < 0 || id >= Count || !m_Texts[id]) return nullptr;
    return &*m_Texts[id];
}

std::string_view LocalStringTable::Get(int id, std::string_view fallback) const {
    if (const std::string* text = Find(id)) return *text;
    return Invalid(id, fallback);
}

std::string_view GetLocalString(int id, std::string_view fallback) {
    if (const LocalStringTable* table = Installed<LocalStringTable>::Find()) {
        return table->Get(id, fallback);
    }
    return Invalid(id, fallback);
}

}  // namespace w9
