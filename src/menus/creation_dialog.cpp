#include "menus/creation_dialog.h"

#include <algorithm>
#include <string>

#include "control/player_input.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/math/random.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/text_list.h"
#include "menus/character_creation.h"
#include "menus/menu_screen.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "world/game_mode.h"

namespace w9 {

namespace {

constexpr std::string_view QuestionsFile = "INI\\Test\\Test";
constexpr std::string_view TablesFile = "INI\\Test\\Tables";
constexpr std::string_view DialogFolder = "CreateCharHUD\\Dialog\\";
constexpr Argb White = 0xFFFFFFFFu;
constexpr Argb HintColour = 0xFFB4B49Au;
constexpr int ListFont = 2;

// How to answer, under the answers: for one answer and for several.
constexpr int SingleAnswerHint = 2000;
constexpr int SeveralAnswersHint = 2001;

std::unique_ptr<GuiControl> Blank(float x, float y, float width, float height) {
    auto area = std::make_unique<GuiControl>();
    area->X = area->HomeX = LayoutX(x);
    area->Y = area->HomeY = LayoutY(y);
    area->Width = LayoutX(width);
    area->Height = LayoutY(height);
    return area;
}

std::unique_ptr<GuiControl> Frame(float x, float y, std::string_view name) {
    std::string file = std::string(DialogFolder) + std::string(name);
    auto frame = std::make_unique<GuiControl>(LayoutX(x), LayoutY(y), file, file, "");
    frame->OnLeftPress = [](GuiControl&) {};
    frame->OnLeftRelease = [](GuiControl&) {};
    return frame;
}

}  // namespace

CreationDialog::CreationDialog()
    : GuiWindow(static_cast<int>(ScreenId::CreationDialog)), m_ShotShown(ShotCount, false) {
    auto next = Blank(800, 800, 7.8125f, 7.8125f);
    next->Hidden = true;
    next->Disabled = true;
    next->OnLeftPress = PressButton;
    next->OnLeftRelease = [this](GuiControl& control) {
        ReleaseButton(control);
        Confirm();
    };
    m_Next = AddControl(std::move(next));
    m_QuestionArea = AddControl(Blank(17.1875f, 420.3125f, 764.0625f, 42.96875f));
    m_AnswerArea = AddControl(Blank(21.875f, 468.75f, 754.6875f, 117.1875f));
    m_AnswerArea->DrawCallback = [this](float frameTime) { m_Answers->Draw(frameTime); };
    AddControl(Frame(0, 0, "Left.w9b"));
    AddControl(Frame(793.75f, 0, "Right.w9b"));
    AddControl(Frame(0, 0, "Top.w9b"));
    AddControl(Frame(0, 400, "Back.w9b"));
    // The answers lie over the panel.
    auto answers = Children.Detach(m_AnswerArea);
    Children.AppendNode(std::move(answers));

    m_Background = std::make_unique<GuiControl>(0, 0, "Menu\\Controls\\back.w9b",
                                                "Menu\\Controls\\back.w9b", "");
    DefaultControl = m_Background.get();

    m_Question = std::make_unique<TextList>();
    m_Question->InitInControl(*m_QuestionArea, 5, 5, ListFont);
    m_Answers = std::make_unique<TextList>();
    m_Answers->InitInControl(*m_AnswerArea, 20, 10, ListFont);
    TextReader questions{GamePath(std::string(QuestionsFile)), true};
    TextReader tables{GamePath(std::string(TablesFile)), true};
    m_Questionnaire.Load(questions, tables);
    CampaignBeingMade().OpenQuestionnaire = &m_Questionnaire;
    m_WithoutQuestions = !m_Questionnaire.Start(CreatedCharacter());
    if (!m_WithoutQuestions) ShowQuestion();
    if (TextureCache* cache = Installed<TextureCache>::Find()) {
        Cursor.Picture = cache->GetTexture("bmp\\HUD\\Menu\\Cursors\\CurMENUBullet.w9b");
    }
    m_Hints = {std::string(GetLocalString(SingleAnswerHint)),
               std::string(GetLocalString(SeveralAnswersHint))};
    SetMouseLook(false);
    PickShot();
}

CreationDialog::~CreationDialog() {
    Questionnaire*& open = CampaignBeingMade().OpenQuestionnaire;
    if (open == &m_Questionnaire) open = nullptr;
}

void CreationDialog::PickShot() {
    // Every shot once before any comes again; then a new round, which does not open with the
    // shot on the screen.
    if (std::all_of(m_ShotShown.begin(), m_ShotShown.end(), [](bool shown) { return shown; })) {
        std::fill(m_ShotShown.begin(), m_ShotShown.end(), false);
        if (m_Shot >= 0) m_ShotShown[m_Shot] = true;
    }
    int r = RandomInt(ShotCount);
    while (m_ShotShown[r]) r = (r + 1) % ShotCount;
    m_ShotShown[r] = true;
    m_Shot = r;
    TextureCache* cache = Installed<TextureCache>::Find();
    m_ShotPicture = cache ? cache->GetTexture("BMP\\HUD\\CreateCharHUD\\Dialog\\Shots\\" +
                                              std::to_string(r + 1) + ".jpg")
                          : nullptr;
}

void CreationDialog::ShowQuestion() {
    m_Question->FreeLines();
    m_Answers->FreeLines();
    m_Question->AddLine(m_Questionnaire.CurrentText(), White, ListFont);
    for (const AnswerVariant& variant : m_Questionnaire.CurrentVariants()) {
        m_Answers->AddLine(variant.Text, White, ListFont);
    }
    m_Answers->MultiSelect = m_Questionnaire.CurrentIsMultipleChoice();
}

std::vector<int> CreationDialog::ChosenCodes() const {
    const std::vector<AnswerVariant>& variants = m_Questionnaire.CurrentVariants();
    std::vector<int> codes;
    for (int i = 0; i < m_Answers->LineCount() && i < static_cast<int>(variants.size()); ++i) {
        bool chosen =
            m_Answers->MultiSelect ? m_Answers->Lines()[i].Selected : m_Answers->SelectedLine == i;
        if (chosen) codes.push_back(variants[i].Code);
    }
    return codes;
}

bool CreationDialog::HasChoice() const {
    if (m_Answers->SelectedLine >= 0) return true;
    return m_Answers->MultiSelect &&
           std::any_of(m_Answers->Lines().begin(), m_Answers->Lines().end(),
                       [](const TextList::Line& line) { return line.Selected; });
}

void CreationDialog::Confirm() {
    std::vector<int> codes = ChosenCodes();
    if (codes.empty()) return;
    bool finished = m_Questionnaire.Advance(codes);
    m_Next->Disabled = true;
    if (finished) {
        SetFactionChoice(m_Questionnaire.Faction());
        FinishCreation();
        return;
    }
    ShowQuestion();
    PickShot();
}

void CreationDialog::Draw(float frameTime) {
    if (m_WithoutQuestions) {
        // Without questions the hero is made as the candidate and profile gave it.
        m_WithoutQuestions = false;
        return FinishCreation();
    }
    m_Next->Disabled = !HasChoice();
    if (m_ShotPicture && m_ShotPicture->Height > 0) {
        float scale = 400 * ScreenScaleY() / static_cast<float>(m_ShotPicture->Height);
        float x = (static_cast<float>(ScreenWidth()) - scale * m_ShotPicture->Width) / 2;
        float y = (400 * ScreenScaleY() - scale * m_ShotPicture->Height) / 2;
        Installed<OverlayQueue>::Get().QueueSpriteScaled(m_ShotPicture, x, y, scale, scale);
    }
    GuiWindow::Draw(frameTime);
    m_Question->Draw(frameTime);
    DrawHint();
}

void CreationDialog::DrawHint() const {
    const std::string& hint = m_Hints[m_Questionnaire.CurrentIsMultipleChoice() ? 1 : 0];
    if (hint.empty()) return;
    int margin = LayoutX(10);
    int x = m_AnswerArea->X + m_AnswerArea->Width - GetTextWidth(hint, ListFont) - margin;
    int y = m_AnswerArea->Y + m_AnswerArea->Height - GetTextHeight(hint, ListFont) - margin;
    Installed<OverlayQueue>::Get().QueueText(x, y, hint, HintColour, ListFont);
}

bool CreationDialog::OnKey(int code) {
    if (code >= '1' && code <= '9') {
        int line = code - '1';
        if (line < m_Answers->LineCount()) {
            m_Answers->SelectLine(line);
            m_Next->Disabled = false;
        }
    }
    if (GuiWindow::OnKey(code)) return true;
    // The next control is enabled by the frames drawn before this key: so in a multiple-choice
    // question the first click only toggles a line, and a further click confirms.
    if (code == WindowInput::LeftClick) {
        int x = PointerX(), y = PointerY();
        bool over = x >= m_AnswerArea->X && y >= m_AnswerArea->Y &&
                    x < m_AnswerArea->X + m_AnswerArea->Width &&
                    y < m_AnswerArea->Y + m_AnswerArea->Height;
        if (!over) return false;
        int before = m_Answers->SelectedLine;
        m_Answers->SelectLineAtCursor();
        if (m_Answers->SelectedLine == before && !m_Next->Disabled) ClickControl(*m_Next);
        return false;
    }
    if (code == VirtualKey::Return && !m_Next->Disabled) ClickControl(*m_Next);
    return false;
}

}  // namespace w9
