#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "platform/system/guid.h"
#include "platform/system/user_values.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

TEST(UserValues, RoundTripKeepsAwkwardValues) {
    test::TempFolder folder;
    std::filesystem::path file = folder.Path() / "config" / "vestrel-w9" / "values.txt";
    UserValues values(file);
    EXPECT_TRUE(values.Load());  // no file yet: empty
    EXPECT_FALSE(values.FileExists());
    values.Set("GUID", "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    values.Set("Note", "a=b\nsecond line\\end\r");
    values.Set("bad=key", "never stored");
    ASSERT_TRUE(values.Save());

    UserValues again(file);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.Get("GUID"), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    EXPECT_EQ(again.Get("Note"), "a=b\nsecond line\\end\r");
    EXPECT_EQ(again.Get("bad=key"), std::nullopt);
    EXPECT_EQ(again.Get("bad"), std::nullopt);
    again.Erase("Note");
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(folder.Read("config/vestrel-w9/values.txt"),
              "GUID={01234567-89AB-CDEF-0123-456789ABCDEF}\n");
}

TEST(UserValues, TheFileLivesInTheConfigurationFolder) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", "/home/player/.cfg", 1);
    EXPECT_EQ(UserValues::DefaultFile(), "/home/player/.cfg/vestrel-w9/values.txt");
    setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(UserValues::DefaultFile().parent_path().filename(), "vestrel-w9");
    EXPECT_EQ(UserValues::DefaultFile().parent_path().parent_path().filename(), ".config");
    if (old) {
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

// "{8-4-4-4-12}" upper-case hex digits, version 4, RFC variant.
bool HasGuidForm(const std::string& text) {
    const std::string form = "{xxxxxxxx-xxxx-4xxx-vxxx-xxxxxxxxxxxx}";
    if (text.size() != form.size()) return false;
    auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    for (std::size_t i = 0; i < form.size(); ++i) {
        char c = text[i];
        bool fits = form[i] == 'x'   ? hex(c)
                    : form[i] == 'v' ? c == '8' || c == '9' || c == 'A' || c == 'B'
                                     : c == form[i];
        if (!fits) return false;
    }
    return true;
}

TEST(Guid, WrittenInBracesUpperCaseVersion4) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        std::optional<Guid> guid = Guid::Create();
        ASSERT_TRUE(guid);
        std::string text = guid->ToString();
        EXPECT_TRUE(HasGuidForm(text)) << text;
        EXPECT_EQ(Guid::Parse(text), guid);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 20u);
}

TEST(Guid, BytesAreWrittenInOrder) {
    Guid guid;
    for (int i = 0; i < 16; ++i) guid.Bytes[i] = static_cast<std::uint8_t>(i * 17);
    EXPECT_EQ(guid.ToString(), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
    EXPECT_EQ(Guid::Parse("{00112233-4455-6677-8899-aabbccddeeff}"), guid);
    EXPECT_EQ(Guid::Parse("00112233-4455-6677-8899-AABBCCDDEEFF"), std::nullopt);
    EXPECT_EQ(Guid::Parse("{00112233-4455-6677-8899-AABBCCDDEEFG}"), std::nullopt);
    EXPECT_EQ(Guid::Parse("{00112233+4455-6677-8899-AABBCCDDEEFF}"), std::nullopt);
}

}  // namespace
}  // namespace w9
