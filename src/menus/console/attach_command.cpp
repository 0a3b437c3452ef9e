// The console's editor of a hold offset: the angles and the place at which the model in the
// selected character's hands hangs from the hand, read from and written to the model's ".att"
// file under "ACTORS".
#include <string>

#include "core/base/data_format.h"
#include "core/files/file_io.h"
#include "core/files/game_path.h"
#include "core/files/text_reader.h"
#include "items/item.h"
#include "menus/console/console_commands.h"
#include "menus/console_window.h"
#include "model/model_instance.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

using Words = std::span<const std::string>;

constexpr float RadiansPerDegree = 0.017453293f;
constexpr float DegreesPerRadian = 57.295776f;

void Print(std::string_view text) {
    if (Console* console = FindConsole()) console->PrintLine(text);
}

// The held model and the file of its offset: "ACTORS\" and the model's name without folder and
// extension, with ".att".
struct HeldModel {
    Monster& Holder;
    ModelInstance& Model;
    std::string File;
};

std::optional<HeldModel> FindHeldModel() {
    Monster* main = MainSelectedCharacter();
    ModelInstance* model = main ? main->HandModel() : nullptr;
    const Item* item = main ? main->ItemInHand() : nullptr;
    if (!model || !item) return std::nullopt;
    std::string name = item->Type().ModelName;
    if (std::size_t slash = name.find_last_of("\\/"); slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    if (std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    return HeldModel{*main, *model, "ACTORS\\" + name + ".att"};
}

// The model hangs from the hand again, at the offset given or at none.
void Reattach(HeldModel& held, std::optional<Matrix4> offset) {
    held.Model.HoldMatrix = offset;
    if (ModelInstance* body = held.Holder.Model()) {
        body->AttachChild(&held.Model, body->Point(StandardPoint::RightHand));
    }
}

std::optional<Vector3> ThreeNumbers(Words words) {
    if (words.size() < 5) return std::nullopt;
    std::optional<float> x = ParseConsoleNumber<float>(words[2]);
    std::optional<float> y = ParseConsoleNumber<float>(words[3]);
    std::optional<float> z = ParseConsoleNumber<float>(words[4]);
    if (!x || !y || !z) return std::nullopt;
    return Vector3{*x, *y, *z};
}

void Attach(Words words) {
    ConsoleRecord* record = FindConsoleRecord();
    std::optional<HeldModel> held = FindHeldModel();
    if (words.size() < 2 || !record || !held) return;
    std::string what = words[1];
    for (char& c : what) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (what == "START") {
        TextReader reader(GamePath(held->File));
        if (reader.HasSource()) {
            record->AttachAngles = reader.GetVector3();
            record->AttachPosition = reader.GetVector3();
        }
        return Reattach(*held, std::nullopt);
    }
    if (what == "ANGLES" || what == "POS") {
        std::optional<Vector3> value = ThreeNumbers(words);
        if (!value) return;
        if (what == "ANGLES") {
            record->AttachAngles = *value * RadiansPerDegree;
        } else {
            record->AttachPosition = *value;
        }
        return Reattach(*held, HoldOffsetMatrix(record->AttachAngles, record->AttachPosition));
    }
    const Vector3& a = record->AttachAngles;
    const Vector3& p = record->AttachPosition;
    if (what == "GEN") {
        std::string text =
            FormatDataText("%f %f %f\r\n%f %f %f\r\n", a.X, a.Y, a.Z, p.X, p.Y, p.Z).Text;
        if (std::optional<FileError> error = WriteGameFile(GamePath(held->File), text)) {
            Print(error->Text());
        }
        return;
    }
    if (what == "PRINT") {
        Print(FormatDataText("Angles %f %f %f", a.X * DegreesPerRadian, a.Y * DegreesPerRadian,
                             a.Z * DegreesPerRadian)
                  .Text);
        Print(FormatDataText("Pos %f %f %f", p.X, p.Y, p.Z).Text);
        RunFrame();
    }
}

}  // namespace

void RegisterAttachCommand(Console& console) { console.RegisterCommand("attach", Attach, true); }

}  // namespace w9
