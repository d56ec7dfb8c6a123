/*
 * Passes each RenderDevice call, with its arguments unchanged, to the device given at construction
 * and returns that device's result. A derived device overrides only the calls it wants to see and
 * lets the rest go through m_target.
 */
#pragma once
// A render device that hands every call to another one: the base of devices that watch or
// reshape the calls on their way (counting draws, say) and let the target do the drawing.

#include "engine/RenderDevice.h"

class CForwardingRenderDevice : public RenderDevice {
public:
    // The target is held by reference and not owned: it must outlive this device, and nothing here
    // can point it elsewhere later.
    explicit CForwardingRenderDevice(RenderDevice& target) : m_target(target) {}

    TextureId CreateTexture(int width, int height, TextureFormat format) override
    {
        return m_target.CreateTexture(width, height, format);
    }
    bool UploadTexture(TextureId texture, std::span<const std::byte> texels) override
    {
        return m_target.UploadTexture(texture, texels);
    }
    // levels is a span of spans, so the target reads the caller's own level data; no texel is
    // copied on the way.
    bool UploadTextureLevels(TextureId texture,
                             std::span<const std::span<const std::byte>> levels) override
    {
        return m_target.UploadTextureLevels(texture, levels);
    }
    void ReleaseTexture(TextureId texture) override { m_target.ReleaseTexture(texture); }
    void SetWorldTransform(const D3DMATRIX& world) override { m_target.SetWorldTransform(world); }
    void DrawPrimitive(PrimitiveType type, std::span<const D3DLVERTEX> vertices,
                       TextureId texture) override
    {
        m_target.DrawPrimitive(type, vertices, texture);
    }
    BufferId CreateVertexBuffer() override { return m_target.CreateVertexBuffer(); }
    bool UploadVertexBuffer(BufferId buffer, std::span<const D3DLVERTEX> vertices) override
    {
        return m_target.UploadVertexBuffer(buffer, vertices);
    }
    void DrawVertexBuffer(BufferId buffer, PrimitiveType type, std::size_t first, std::size_t count,
                          TextureId texture) override
    {
        m_target.DrawVertexBuffer(buffer, type, first, count, texture);
    }
    void DrawVertexBufferRanges(PrimitiveType type, std::span<const CBufferRange> ranges,
                                TextureId texture) override
    {
        m_target.DrawVertexBufferRanges(type, ranges, texture);
    }
    void ReleaseVertexBuffer(BufferId buffer) override { m_target.ReleaseVertexBuffer(buffer); }
    bool SetRenderSize(int width, int height) override
    {
        return m_target.SetRenderSize(width, height);
    }
    void BeginFrame() override { m_target.BeginFrame(); }
    void EndFrame() override { m_target.EndFrame(); }
    // The colour reaches the target as the same 32-bit ARGB value; nothing is converted here.
    void Clear(std::uint32_t argb) override { m_target.Clear(argb); }
    void SetViewTransform(const D3DMATRIX& view) override { m_target.SetViewTransform(view); }
    void SetProjectionTransform(const D3DMATRIX& projection) override
    {
        m_target.SetProjectionTransform(projection);
    }
    void SetRenderState(RenderState state, std::uint32_t value) override
    {
        m_target.SetRenderState(state, value);
    }
    std::uint32_t MaxAnisotropy() override { return m_target.MaxAnisotropy(); }
    // The pixel vector and both sizes are out parameters filled by the target; what they hold when
    // it returns false is up to the target.
    bool ReadPixels(std::vector<std::uint32_t>& argb, int& width, int& height) override
    {
        return m_target.ReadPixels(argb, width, height);
    }

protected:
    // Protected so that a derived device can call the target itself, for instance to do its own
    // work and then forward an overridden call.
    RenderDevice& m_target;
};
