// Drawing: render targets, clears, draw calls, merging of user draws and read-back.
#include <algorithm>

#include "platform/gfx/backend.h"
#include "platform/gfx/device.h"
#include "platform/gfx/draw_batcher.h"

namespace w9::gfx {

namespace {

std::uint64_t TrianglesOf(Primitive kind, std::uint32_t count) {
    bool triangles = kind == Primitive::TriangleList || kind == Primitive::TriangleStrip ||
                     kind == Primitive::TriangleFan;
    return triangles ? count : 0;
}

}  // namespace

void Device::CountDraw(Primitive kind, std::uint32_t primitives) {
    ++m_Stats.SubmittedDraws;
    m_Stats.Triangles += TrianglesOf(kind, primitives);
}

void Device::SetRenderTarget(TextureId target, bool depth) {
    SetRenderTarget(target, depth ? target : TextureId{});
}

void Device::SetRenderTarget(TextureId target, TextureId depth) {
    const TextureData* data = m_Resources->Textures.Find(target);
    if (data && data->Desc.Usage != TextureUsage::RenderTarget) return;
    if (!data) target = depth = {};
    const TextureData* depthData = m_Resources->Textures.Find(depth);
    if (!depthData || !depthData->Desc.DepthBuffer || depthData->Desc.Width != data->Desc.Width ||
        depthData->Desc.Height != data->Desc.Height) {
        depth = {};
    }
    Flush();
    m_Target = target;
    m_TargetDepth = depth;
    m_Backend->SetRenderTarget(target, depth);
    int width = data ? data->Desc.Width : m_Width;
    int height = data ? data->Desc.Height : m_Height;
    SetViewport({0, 0, width, height, 0, 1});
}

void Device::Clear(ClearFlags flags, Color color, float depth, std::uint32_t stencil) {
    if (m_Status != DeviceStatus::Ready) return;
    Flush();
    m_Backend->Clear(m_State, flags, color, depth, stencil);
}

bool Device::ReadPixels(const Rect& rect, std::span<Color> out) {
    if (m_Status != DeviceStatus::Ready || rect.Empty()) return false;
    if (out.size() < std::size_t(rect.Width()) * rect.Height()) return false;
    int width = m_Width, height = m_Height;
    if (const TextureData* data = m_Resources->Textures.Find(m_Target)) {
        width = data->Desc.Width;
        height = data->Desc.Height;
    }
    if (rect.Left < 0 || rect.Top < 0 || rect.Right > width || rect.Bottom > height) return false;
    Flush();
    return m_Backend->ReadPixels(rect, out);
}

void Device::SetStream(VertexBufferId buffer) { m_Stream = buffer; }

void Device::SetIndices(IndexBufferId buffer) { m_Indices = buffer; }

void Device::Draw(Primitive kind, std::uint32_t firstVertex, std::uint32_t count) {
    if (!Drawing() || count == 0) return;
    BufferData* buffer = m_Resources->VertexBuffers.Find(m_Stream);
    if (!buffer) return;
    std::uint64_t vertices = VerticesFor(kind, count);
    std::uint64_t available = buffer->Bytes.size() / std::uint64_t(StrideOf(buffer->Format));
    if (firstVertex + vertices > available) return;
    CountDraw(kind, count);
    Flush();
    DrawCall call;
    call.Kind = kind;
    call.Format = buffer->Format;
    call.Buffer = m_Stream;
    call.First = firstVertex;
    call.Count = std::uint32_t(vertices);
    Submit(call, m_State);
}

void Device::DrawIndexed(Primitive kind, std::int32_t baseVertex, std::uint32_t firstIndex,
                         std::uint32_t count) {
    if (!Drawing() || count == 0) return;
    BufferData* buffer = m_Resources->VertexBuffers.Find(m_Stream);
    BufferData* indices = m_Resources->IndexBuffers.Find(m_Indices);
    if (!buffer || !indices || baseVertex < 0) return;
    std::uint64_t indexCount = VerticesFor(kind, count);
    std::uint64_t indexSize = indices->Indices == IndexFormat::U16 ? 2 : 4;
    if ((firstIndex + indexCount) * indexSize > indices->Bytes.size()) return;
    CountDraw(kind, count);
    Flush();
    DrawCall call;
    call.Kind = kind;
    call.Format = buffer->Format;
    call.Buffer = m_Stream;
    call.IndexBuffer = m_Indices;
    call.IndexWidth = indices->Indices;
    call.First = firstIndex;
    call.BaseVertex = baseVertex;
    call.Count = std::uint32_t(indexCount);
    Submit(call, m_State);
}

void Device::DrawUser(Primitive kind, VertexFormat format, std::span<const std::byte> vertices) {
    DrawUserIndexed(kind, format, vertices, {});
}

void Device::DrawUserIndexed(Primitive kind, VertexFormat format,
                             std::span<const std::byte> vertices,
                             std::span<const std::uint16_t> indices) {
    if (!Drawing()) return;
    int stride = StrideOf(format);
    if (stride == 0) return;
    std::size_t vertexCount = vertices.size() / std::size_t(stride);
    if (!indices.empty()) {
        std::uint16_t highest = *std::max_element(indices.begin(), indices.end());
        if (highest >= vertexCount) return;
    }
    std::uint32_t used = std::uint32_t(indices.empty() ? vertexCount : indices.size());
    std::uint32_t primitives = PrimitivesFor(kind, used);
    if (primitives == 0) return;
    CountDraw(kind, primitives);
    std::size_t bytes = vertexCount * std::size_t(stride);
    if (!m_Batcher->CanJoin(kind, format, bytes) || StateMovedSinceBatch()) Flush();
    if (m_Batcher->Empty()) {
        m_BatchState = m_State;
        m_Touched = false;
    }
    m_Batcher->Add(kind, format, vertices.first(bytes), indices);
}

bool Device::StateMovedSinceBatch() {
    if (!m_Touched || m_Batcher->Empty()) return false;
    if (!(m_State == m_BatchState)) return true;
    m_Touched = false;
    return false;
}

void Device::Flush() {
    if (m_Batcher->Empty()) return;
    Submit(m_Batcher->Call(), m_BatchState);
    m_Batcher->Clear();
}

void Device::Submit(const DrawCall& call, const DeviceState& state) {
    for (TextureId texture : state.Textures) UploadDirty(texture);
    if (call.Buffer) {
        BufferData* buffer = m_Resources->VertexBuffers.Find(call.Buffer);
        if (buffer->DirtyBegin < buffer->DirtyEnd) {
            m_Backend->UploadBuffer(call.Buffer, *buffer);
            buffer->DirtyBegin = buffer->DirtyEnd = 0;
        }
    }
    if (call.IndexBuffer) {
        BufferData* indices = m_Resources->IndexBuffers.Find(call.IndexBuffer);
        if (indices->DirtyBegin < indices->DirtyEnd) {
            m_Backend->UploadBuffer(call.IndexBuffer, *indices);
            indices->DirtyBegin = indices->DirtyEnd = 0;
        }
    }
    int width = m_Width, height = m_Height;
    if (const TextureData* data = m_Resources->Textures.Find(m_Target)) {
        width = data->Desc.Width;
        height = data->Desc.Height;
    }
    DrawContext context{state, m_Changed, m_VertexConstants, m_PixelConstants, m_ConstantsChanged,
                        width, height};
    m_Backend->Draw(context, call);
    // What changed after the gathered draws began has still to reach the back end.
    if (&state == &m_State || state == m_State) m_Changed = {};
    m_ConstantsChanged = false;
    ++m_Stats.DrawCalls;
}

}  // namespace w9::gfx
