// The device's life, frame and state: everything that does not touch a resource or a draw.
#include "platform/gfx/device.h"

#include <bit>

#include "platform/gfx/backend.h"
#include "platform/gfx/draw_batcher.h"

namespace w9::gfx {

GammaRamp GammaRamp::Linear() {
    GammaRamp ramp;
    for (int i = 0; i < 256; ++i) {
        auto value = std::uint16_t(i * 257);
        ramp.Red[i] = ramp.Green[i] = ramp.Blue[i] = value;
    }
    return ramp;
}

std::unique_ptr<Device> Device::Create(const DeviceDesc& desc, std::string& error) {
    if (desc.Width <= 0 || desc.Height <= 0) {
        error = "The screen size must be positive.";
        return nullptr;
    }
    std::unique_ptr<Backend> backend = desc.Kind == BackendKind::Silent
                                           ? MakeSilentBackend()
                                           : MakeGlBackend(desc.Window, desc.Vsync);
    if (!backend) {
        error = "This build cannot draw with OpenGL.";
        return nullptr;
    }
    if (!backend->Init(desc.Width, desc.Height, error)) return nullptr;
    return std::unique_ptr<Device>(new Device(std::move(backend), desc.Width, desc.Height));
}

Device::Device(std::unique_ptr<Backend> backend, int width, int height)
    : m_Backend(std::move(backend)),
      m_Resources(std::make_unique<Resources>()),
      m_Batcher(std::make_unique<DrawBatcher>()),
      m_State(DeviceState::Defaults()),
      m_Width(width),
      m_Height(height) {
    m_State.View = {0, 0, width, height, 0, 1};
    m_Gamma = GammaRamp::Linear();
}

Device::~Device() = default;

BackendKind Device::Kind() const { return m_Backend->Kind(); }

std::optional<std::uint64_t> Device::FreeTextureMemory() const {
    return m_Backend->FreeTextureMemory();
}

DeviceStatus Device::Status() {
    DeviceStatus status = m_Status;
    if (m_Status == DeviceStatus::Lost) m_Status = DeviceStatus::NotReset;
    return status;
}

void Device::SimulateLoss() {
    m_Batcher->Clear();
    m_Status = DeviceStatus::Lost;
    m_InScene = false;
}

bool Device::Reset(std::string& error) {
    m_Batcher->Clear();
    if (!m_Backend->Reset(error)) return false;
    m_State = DeviceState::Defaults();
    m_State.View = {0, 0, m_Width, m_Height, 0, 1};
    m_Changed = StateMask::All();
    m_ConstantsChanged = true;
    m_Recording.reset();
    m_Target = {};
    m_TargetDepth = {};
    m_Backend->SetRenderTarget({}, {});
    m_Status = DeviceStatus::Ready;
    m_InScene = false;
    ++m_Stats.Resets;
    return true;
}

bool Device::BeginScene() {
    if (m_Status != DeviceStatus::Ready) return false;
    m_InScene = true;
    return true;
}

void Device::EndScene() {
    Flush();
    m_InScene = false;
}

void Device::Present() {
    Flush();
    if (m_Status != DeviceStatus::Ready) return;
    m_Backend->Present(m_Gamma);
    ++m_Stats.Frames;
}

void Device::SetGammaRamp(const GammaRamp& ramp) { m_Gamma = ramp; }

void Device::SetVsync(bool on) { m_Backend->SetVsync(on); }

bool Device::Drawing() const { return m_InScene && m_Status == DeviceStatus::Ready; }

// Gathered draws are sent only when the state differs at the next draw, so that setting a state
// and putting it back between two draws keeps them together.
void Device::Changed() {
    ++m_Stats.StateChanges;
    m_Touched = true;
}

// Writes one piece of state: into the block being recorded, or into the device when it differs
// from what the device holds.
template <class T, class Slot, class AddMask>
void Device::Write(Slot slot, const T& value, AddMask addMask) {
    if (m_Recording) {
        slot(m_Recording->Values) = value;
        addMask(m_Recording->Mask);
        return;
    }
    T& current = slot(m_State);
    if (current == value) return;
    Changed();
    current = value;
    addMask(m_Changed);
}

void Device::SetState(State state, std::uint32_t value) {
    Write([&](DeviceState& s) -> std::uint32_t& { return s.Values[int(state)]; }, value,
          [&](StateMask& mask) { mask.Add(state); });
}

void Device::SetStateFloat(State state, float value) {
    SetState(state, std::bit_cast<std::uint32_t>(value));
}

void Device::SetStageState(int stage, StageState state, std::uint32_t value) {
    if (stage < 0 || stage >= FixedStageCount) return;
    Write([&](DeviceState& s) -> std::uint32_t& { return s.Stages[stage].Values[int(state)]; },
          value, [&](StateMask& mask) { mask.Add(stage, state); });
}

void Device::SetTransform(Transform which, const Matrix4& matrix) {
    Write([&](DeviceState& s) -> Matrix4& { return s.Transforms[int(which)]; }, matrix,
          [&](StateMask& mask) { mask.Add(which); });
}

void Device::SetLight(int index, const Light& light) {
    if (index < 0 || index >= LightCount) return;
    Write([&](DeviceState& s) -> Light& { return s.Lights[index]; }, light,
          [&](StateMask& mask) { mask.AddLight(index); });
}

void Device::EnableLight(int index, bool on) {
    if (index < 0 || index >= LightCount) return;
    Write([&](DeviceState& s) -> bool& { return s.LightEnabled[index]; }, on,
          [&](StateMask& mask) { mask.AddLight(index); });
}

void Device::SetMaterial(const Material& material) {
    Write([](DeviceState& s) -> Material& { return s.Mat; }, material,
          [](StateMask& mask) { mask.AddMaterial(); });
}

void Device::SetClipPlane(const Float4& plane) {
    Write([](DeviceState& s) -> Float4& { return s.ClipPlane; }, plane,
          [](StateMask& mask) { mask.AddClipPlane(); });
}

void Device::SetTexture(int unit, TextureId texture) {
    if (unit < 0 || unit >= TextureUnitCount) return;
    Write([&](DeviceState& s) -> TextureId& { return s.Textures[unit]; }, texture,
          [&](StateMask& mask) { mask.AddTexture(unit); });
}

void Device::SetProgram(ProgramId program) {
    Write([](DeviceState& s) -> ProgramId& { return s.Program; }, program,
          [](StateMask& mask) { mask.AddProgram(); });
}

void Device::SetViewport(const Viewport& viewport) {
    Write([](DeviceState& s) -> Viewport& { return s.View; }, viewport,
          [](StateMask& mask) { mask.AddViewport(); });
}

template <std::size_t N>
static bool WriteConstants(std::array<Float4, N>& into, int first, std::span<const Float4> values) {
    bool changed = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::size_t slot = std::size_t(first) + i;
        if (first < 0 || slot >= N) break;
        if (into[slot] == values[i]) continue;
        into[slot] = values[i];
        changed = true;
    }
    return changed;
}

void Device::SetVertexConstants(int first, std::span<const Float4> values) {
    auto copy = m_VertexConstants;
    if (!WriteConstants(copy, first, values)) return;
    Flush();  // gathered draws do not keep their own constants
    Changed();
    m_VertexConstants = copy;
    m_ConstantsChanged = true;
}

void Device::SetPixelConstants(int first, std::span<const Float4> values) {
    auto copy = m_PixelConstants;
    if (!WriteConstants(copy, first, values)) return;
    Flush();  // gathered draws do not keep their own constants
    Changed();
    m_PixelConstants = copy;
    m_ConstantsChanged = true;
}

void Device::BeginStateBlock() { m_Recording.emplace(StateBlock{{}, m_State}); }

StateBlock Device::EndStateBlock() {
    if (!m_Recording) return {};
    StateBlock block = std::move(*m_Recording);
    m_Recording.reset();
    return block;
}

StateBlock Device::CaptureState(const StateMask& mask) const { return {mask, m_State}; }

void Device::Capture(StateBlock& block) const { CopyMasked(m_State, block.Mask, block.Values); }

void Device::Apply(const StateBlock& block) {
    if (SameMasked(block.Values, block.Mask, m_State)) return;
    Changed();
    CopyMasked(block.Values, block.Mask, m_State);
    m_Changed |= block.Mask;
}

}  // namespace w9::gfx
