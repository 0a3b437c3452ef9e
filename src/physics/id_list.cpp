#include "physics/id_list.h"

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"

namespace w9 {

void WriteIdList(const std::vector<std::int32_t>& ids, TextStream& stream) {
    for (std::int32_t id : ids) {
        stream.WriteKeyword("IdList");
        stream.WriteInt(id);
    }
}

std::vector<std::int32_t> ReadIdList(TextReader& reader) {
    std::vector<std::int32_t> ids;
    while (reader.HasMoreData() && reader.TestKeyword("IdList")) ids.push_back(reader.GetInt());
    return ids;
}

}  // namespace w9
