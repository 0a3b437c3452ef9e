// How a character looks: its name and name label, its face pictures, the file it was made from,
// and the models of its body, of the item in its hands and of a weapon carried on the back.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/math/vector.h"

namespace w9 {

class ActorEntity;
class Item;
class ModelInstance;
class TextureResource;

// Checks a name from a character file, a save or a scenario before it becomes part of a path:
// absolute names and names that climb out of their folder are refused.
bool IsSafeResourceName(std::string_view name);
// "monsters\" + the lower-cased name, unless it begins with that folder already.
std::string CharacterModelPath(std::string_view modelName);

// The texture of a name label: the smallest power of two of at least 16 that holds the text and a
// pixel round it, and the part of it the label shows.
struct NameLabelSize {
    int TextureWidth = 16;
    int TextureHeight = 16;
    int Width = 0;
    int Height = 0;
};
NameLabelSize NameLabelSizeFor(int textWidth, int textHeight);

class MonsterAppearance {
public:
    MonsterAppearance();
    ~MonsterAppearance();
    MonsterAppearance(const MonsterAppearance&) = delete;
    MonsterAppearance& operator=(const MonsterAppearance&) = delete;

    const std::string& Name() const { return m_Name; }
    // Replaces the name; the label is drawn again unless kept.
    void SetName(std::string_view name, bool keepLabel = false);
    const std::string& IniName() const { return m_IniName; }
    // Refused (false, nothing changed) for a name that could leave the characters' folder.
    bool SetIniName(std::string_view name);
    const std::string& Biography() const { return m_Biography; }
    void SetBiography(std::string text) { m_Biography = std::move(text); }
    const std::string& DeathEvent() const { return m_DeathEvent; }
    void SetDeathEvent(std::string_view text) { m_DeathEvent = text; }
    const std::string& RoomName() const { return m_RoomName; }
    void SetRoomName(std::string_view text) { m_RoomName = text; }

    // Says a phrase of the character's speech by its key.
    void SayPhrase(std::string_view key);
    // 1 for a woman, 0 otherwise: what the body model's animations are made for, else what it
    // was last.
    int GetSex() const;

    // Pictures.
    void LoadFacePictures(std::string_view baseName);
    void LoadLargeFace(std::string_view baseName);
    // The figure the empty armour place of the inventory shows.
    void LoadDummyPictures(std::string_view baseName);
    TextureResource* DummyPicture() const { return m_Dummy; }
    void SetFacePictures(const TextureResource* face, const TextureResource* disabled,
                         const TextureResource* large);
    const std::string& FaceMapName() const { return m_FaceMapName; }
    const TextureResource* FacePicture() const { return m_Face; }
    const TextureResource* FaceDisabledPicture() const { return m_FaceDisabled; }
    const TextureResource* LargeFacePicture() const { return m_LargeFace; }
    const TextureResource* CorpsePicture() const { return m_Corpse; }
    // The corpse picture of the model, when the game has one.
    void LoadCorpsePicture();

    // The name label drawn above the head in a network game.
    const TextureResource* NameLabel() const { return m_NameLabel.get(); }
    void UpdateNameLabel();
    void RenderNameLabel(std::string_view text, unsigned colour);

    // The body model; none while the character is out of the level, when only its file name is
    // kept.
    ModelInstance* Model() const;
    const std::string& ModelName() const { return m_ModelName; }
    bool HasModel() const { return m_Body != nullptr; }
    // The height of the model's head point, or of the top of the pose box without a model.
    float HeadHeight() const;
    // The centre of the model's box in the world, the aim point of a shot at the whole body.
    Vector3 ModelBoxCentre() const;
    // Loads the body model of the kept name; false when it could not be made.
    bool LoadModel();
    // Loads another model file in place of the body model.
    void ReplaceModel(std::string_view modelFile);
    void ReleaseBodyModel();
    void SetModelName(std::string name) { m_ModelName = std::move(name); }
    // The body model follows the character's place and heading, shown or hidden.
    void PlaceModel(bool visible);

    // The model of the item in the hands.
    ModelInstance* HandModel() const;
    void AttachHandModel(const Item* item);
    void ReleaseHandModel();
    // The weapon shown on the back.
    void PlaceCarriedWeapon();

    // Selection highlight and night brightening of the model.
    bool Selected() const { return m_Selected; }
    void SetSelected(bool on) { m_Selected = on; }
    // With announce the HUD refreshes its panels for the newly highlighted character.
    void ApplySelectionHighlight(bool announce = false);
    void ClearSelectionHighlight();
    void RemoveNightBrightening();
    bool NightBrightened() const { return m_NightBrightened; }
    float IdleTime = 0;
    bool ShowIdleStatus = true;
    // Real seconds since its squad number last chose it, counted while it is the main one; a
    // second press within half a second centres the view on it.
    float ReselectTime = 1000000;

private:
    std::string m_Name;
    std::string m_IniName;
    std::string m_Biography;
    std::string m_DeathEvent;
    std::string m_RoomName;
    std::string m_FaceMapName;
    std::string m_ModelName;
    const TextureResource* m_Face = nullptr;
    const TextureResource* m_FaceDisabled = nullptr;
    const TextureResource* m_LargeFace = nullptr;
    const TextureResource* m_Corpse = nullptr;
    TextureResource* m_Dummy = nullptr;
    std::unique_ptr<TextureResource> m_NameLabelMaster;  // the texture the label shows part of
    std::unique_ptr<TextureResource> m_NameLabel;
    std::unique_ptr<ActorEntity> m_Body;
    std::unique_ptr<ActorEntity> m_Hands;
    std::unique_ptr<ActorEntity> m_Carried;
    const Item* m_CarriedItem = nullptr;
    bool m_Selected = false;
    bool m_NightBrightened = false;
    // The sex the body model last gave; kept for when the character has no model.
    mutable int m_DefaultSex = 0;
};

}  // namespace w9
