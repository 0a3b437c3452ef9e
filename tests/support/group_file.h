// Group files written on the spot for tests and benchmarks that bring squads into a level, as the
// quest program brings its patrols: who stands where, how the group behaves and what each member
// carries. The game reads them scrambled from its folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/files/scrambler.h"
#include "core/math/vector.h"

namespace w9 {

struct GroupFileMember {
    Vector3 Position;
    Vector3 Faces;  // the point it looks towards
    bool Armed = true;
};

struct GroupFile {
    std::string Name;  // the members are called Name 1, Name 2 and so on
    int Behaviour = 3;
    int AiLevel = 0;
    std::vector<Vector3> Route;
    std::vector<GroupFileMember> Members;
};

inline std::string GroupFileText(const GroupFile& group) {
    std::ostringstream file;
    file << "PlayersInGroup " << group.Members.size() << "\nDefaultBehaviour " << group.Behaviour
         << "\n";
    for (const Vector3& point : group.Route)
        file << "Point " << point.X << " " << point.Y << " " << point.Z << "\n";
    file << "AILevel " << group.AiLevel << "\n";
    int index = 0;
    for (const GroupFileMember& member : group.Members) {
        const Vector3& at = member.Position;
        file << "\nPosition " << at.X << " " << at.Y << " " << at.Z << "\n"
             << "Target " << member.Faces.X << " " << member.Faces.Y << " " << member.Faces.Z
             << "\nActorFile \"Merc\"\nName \"" << group.Name << " " << ++index << "\"\n"
             << "Face \"Militia\"\n"
             << "HP 60 EN 60 EYE 60 HRN 55 LRK 50 TMP 45 STR 55 STM 58 DXT 52 AGT 54 REA 55 "
                "INT 45 EXP 40\n"
             << "SHT 55 SNP 30 GFT 45 HWP 30 THR 45 HtH 45 CAM 30 SAP 20 MED 15 STH 28 LED 30 "
                "CHA 30 TRD 20\n"
             << "Inventory 1\nVARIANT\n";
        if (member.Armed)
            file << "  Weapon \"AR-7 Rifle\" Loaded \"5.6mm Rounds\" 30\n"
                 << "  Item \"AR-7 Magazine\" Loaded \"5.6mm Rounds\" 30\n"
                 << "  Item \"AR-7 Magazine\" Loaded \"5.6mm Rounds\" 30\n"
                 << "  Item \"RG-4 Grenade\"\n";
        file << "END_VARIANT\nEndOfInventory\nDeath \"\"\n";
    }
    return file.str();
}

// Writes the group as "ActorsINI\<name>.ini" of the game folder; the path the game asks for.
inline std::string WriteGroupFile(const std::filesystem::path& gameFolder, const GroupFile& group) {
    std::string text = GroupFileText(group);
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    ScrambleBuffer(bytes, DataFileKey);
    std::filesystem::create_directories(gameFolder / "ActorsINI");
    std::ofstream(gameFolder / "ActorsINI" / (group.Name + ".ini"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return "ActorsINI\\" + group.Name + ".ini";
}

}  // namespace w9
