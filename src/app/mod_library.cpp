#include "app/mod_library.h"

#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "platform/system/dialogs.h"
#include "render/overlay/overlay_queue.h"

namespace w9 {

namespace {

void DrawTextForMod(const char* text, int x, int y, std::uint32_t colour, int fontSlot) {
    if (text) ModDrawText(text, x, y, colour, fontSlot);
}

void DrawPictureForMod(const char* fileName, float x, float y, float scaleX, float scaleY) {
    if (fileName) ModDrawPicture(fileName, x, y, scaleX, scaleY);
}

// The modification named by the file, or empty ("UseMOD None" or an empty name).
std::string ReadModName() {
    TextReader reader(GamePath("StartupMOD.ini"));
    if (!reader.HasSource() || !reader.HasMoreData()) return {};
    reader.DefineString("None", "");
    reader.SkipWord();
    std::string name = reader.ReadDelimited('"');
    return name == "None" ? std::string() : name;
}

}  // namespace

bool IsModName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\:") == std::string::npos &&
           name.find("..") == std::string::npos;
}

void ModLibrary::Load(GameFolder& folder, int screenWidth, int screenHeight) {
    std::string name = ReadModName();
    if (name.empty()) return;
    auto fail = [&](const std::string& why) {
        LogMessage(LogLevel::Serious, "The modification \"{}\" was not loaded: {}", name, why);
        m_Library.reset();
        m_OnMainMenu = nullptr;
        folder.SetDataRoot(GamePath());
        ShowMessage("Vestrel W9", "Failed to load MOD!\n\rUseMOD statement ignored.",
                    DialogIcon::Error);
    };
    if (!IsModName(name)) return fail("the name leaves the folder of modifications");

    GamePath modFolder = GamePath("MODs") / GamePath(name);
    folder.SetDataRoot(modFolder);
    std::optional<std::filesystem::path> file = folder.FindOwn(modFolder / GamePath("info.w9mod"));
    if (!file) return fail("it has no info.w9mod");
    std::string error;
    m_Library = SharedLibrary::Open(*file, error);
    if (!m_Library) return fail(error);
    auto* initialize = m_Library->Function<ModInitialize>("MOD_Initialize");
    if (!initialize) return fail("its library has no MOD_Initialize");
    // The version is a literal, so its text ends in a zero.
    ModStartRecord record{ProgramVersion.data(), screenWidth,       screenHeight,
                          DrawTextForMod,        DrawPictureForMod, 0};
    if (initialize(&record) == 0) return fail("MOD_Initialize refused");
    m_Name = name;
    m_OnMainMenu = m_Library->Function<ModOnMainMenu>("MOD_OnMainMenu");
}

void ModLibrary::Unload() {
    m_OnMainMenu = nullptr;
    m_Library.reset();
    m_Name.clear();
}

bool ModLibrary::OnMainMenu(float secondsShown) const {
    return m_OnMainMenu && m_OnMainMenu(secondsShown) != 0;
}

}  // namespace w9
