// The back end without a screen: keeps nothing but what read-back needs, so that tests and
// headless runs exercise the device's own logic (state, merging, resources) at full speed.
#include <algorithm>
#include <map>

#include "platform/gfx/backend.h"

namespace w9::gfx {

namespace {

class SilentBackend final : public Backend {
public:
    BackendKind Kind() const override { return BackendKind::Silent; }
    bool Init(int, int, std::string&) override { return true; }
    bool Reset(std::string&) override {
        m_ClearColors.clear();
        return true;
    }

    bool CreateTexture(TextureId, const TextureData&) override { return true; }
    void DestroyTexture(TextureId id) override { m_ClearColors.erase(id.Bits()); }
    void UploadTexture(TextureId, const TextureData&, int, const Rect&) override {}
    void CreateBuffer(VertexBufferId, const BufferData&) override {}
    void CreateBuffer(IndexBufferId, const BufferData&) override {}
    void DestroyBuffer(VertexBufferId) override {}
    void DestroyBuffer(IndexBufferId) override {}
    void UploadBuffer(VertexBufferId, const BufferData&) override {}
    void UploadBuffer(IndexBufferId, const BufferData&) override {}
    bool CreateProgram(ProgramId, const ProgramDesc&, std::string&) override { return true; }
    void DestroyProgram(ProgramId) override {}

    void SetRenderTarget(TextureId target, TextureId) override { m_Target = target; }
    // A silent target reads back as the colour it was last cleared to.
    void Clear(const DeviceState&, ClearFlags flags, Color color, float, std::uint32_t) override {
        if (Has(flags, ClearFlags::Target)) m_ClearColors[m_Target.Bits()] = color;
    }
    void Draw(const DrawContext&, const DrawCall&) override {}
    bool ReadPixels(const Rect&, std::span<Color> out) override {
        auto found = m_ClearColors.find(m_Target.Bits());
        std::fill(out.begin(), out.end(), found == m_ClearColors.end() ? 0 : found->second);
        return true;
    }
    void Present(const GammaRamp&) override {}

private:
    TextureId m_Target;
    std::map<std::uint32_t, Color> m_ClearColors;
};

}  // namespace

std::unique_ptr<Backend> MakeSilentBackend() { return std::make_unique<SilentBackend>(); }

}  // namespace w9::gfx
