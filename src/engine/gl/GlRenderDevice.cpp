/*
 * Renders the engine's lit vertices through an OpenGL 3.3 core context held by Qt, drawing into a
 * framebuffer of its own with colour and depth renderbuffers that PresentTo then copies to a
 * target. Create checks the context and calls SetUp, which compiles the single shader program,
 * makes the streaming vertex array, the index buffer and the sampler, and applies every render
 * state. Most later calls first make the context current through MakeCurrent. Textures are tracked
 * by GL name in m_textures, and kept vertex buffers are blocks carved from shared stores with
 * sorted free lists, each store having its own vertex array. Render states are cached in m_states
 * and sent to GL by ApplyState, and the transform product is uploaded lazily before a draw.
 */
#include "engine/gl/GlRenderDevice.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Attribute locations 0, 1 and 2 match SetVertexLayout; transform receives the product built by
// UpdateTransform.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 texCoord;
uniform mat4 transform;
out vec4 vertexColor;
out vec2 vertexTexCoord;
void main()
{
    gl_Position = transform * vec4(position, 1.0);
    vertexColor = color;
    vertexTexCoord = texCoord;
}
)";

// The texture modulates the vertex colour, alpha included; without a texture the vertex colour
// stands alone.
const char* const kFragmentShader = R"(#version 330 core
in vec4 vertexColor;
in vec2 vertexTexCoord;
uniform sampler2D image;
uniform bool textured;
out vec4 fragmentColor;
void main()
{
    fragmentColor = textured ? vertexColor * texture(image, vertexTexCoord) : vertexColor;
}
)";

// Prefix of every error message that Create reports.
constexpr const char* kUnavailable = "OpenGL 3.3 is not available: ";

// Anisotropic filtering (GL_EXT_texture_filter_anisotropic; core in OpenGL 4.6).
constexpr GLenum kTextureMaxAnisotropy = 0x84FE;
constexpr GLenum kMaxTextureMaxAnisotropy = 0x84FF;

// Vertices of one shared store of the kept vertex buffers (32 MB); a larger buffer gets a store
// of its own size.
constexpr std::size_t kStoreVertices = std::size_t{1} << 20;

// The fewest vertices that draw something as type.
std::size_t LeastVertices(PrimitiveType type)
{
    // Two points make a line strip's first segment; a fan or a list needs three vertices for one
    // triangle.
    return type == PrimitiveType::LineStrip ? 2 : 3;
}

std::size_t StateIndex(RenderState state)
{
    // RenderState values index m_states directly; SetRenderState checks them against
    // kRenderStateCount.
    return static_cast<std::size_t>(state);
}

GLenum GlBlendFactor(std::uint32_t value)
{
    switch (static_cast<BlendFactor>(value)) {
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::SrcAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    }
    // A value outside the four cases in the switch falls back to GL_ONE.
    return GL_ONE;
}

// Depth 0..1 of the engine's projection to OpenGL's -1..1: z' = 2z - w (row vectors).
D3DMATRIX DepthToGl()
{
    D3DMATRIX m = MatrixIdentity();
    // With row vectors, z' = z*m[2][2] + w*m[3][2] = 2z - w; after the divide by w, a depth of 0
    // becomes -1 and a depth of 1 stays 1.
    m.m[2][2] = 2.0f;
    m.m[3][2] = -1.0f;
    return m;
}

}  // namespace

std::unique_ptr<CGlRenderDevice> CGlRenderDevice::Create(QOpenGLContext& context,
                                                         std::string& error)
{
    // error is empty on success and holds the reason on each failure.
    error.clear();
    if (!context.isValid()) {
        error = std::string(kUnavailable) + "no OpenGL context could be created.";
        return nullptr;
    }
    // SetUp issues GL calls at once, so the caller must make the context current before calling
    // Create.
    if (QOpenGLContext::currentContext() != &context) {
        error = std::string(kUnavailable) + "the OpenGL context is not current.";
        return nullptr;
    }
    const QSurfaceFormat format = context.format();
    // Any ES context, and any desktop version below 3.3, is refused; the message names what the
    // driver offers, e.g. "OpenGL 3.1.".
    if (context.isOpenGLES() || format.version() < qMakePair(3, 3)) {
        error = std::string(kUnavailable) + "the driver offers " +
                (context.isOpenGLES() ? std::string("OpenGL ES ") : std::string("OpenGL ")) +
                std::to_string(format.majorVersion()) + "." +
                std::to_string(format.minorVersion()) + ".";
        return nullptr;
    }
    std::unique_ptr<CGlRenderDevice> device(new CGlRenderDevice(context));
    // SetUp returns an empty string on success; on failure the device is destroyed here, and its
    // destructor deletes whatever SetUp had made, as the context is still current.
    const std::string reason = device->SetUp();
    if (!reason.empty()) {
        error = std::string(kUnavailable) + reason;
        return nullptr;
    }
    return device;
}

QSurfaceFormat CGlRenderDevice::SurfaceFormat()
{
    // Requests the core 3.3 desktop profile that Create demands.
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    return format;
}

CGlRenderDevice::CGlRenderDevice(QOpenGLContext& context)
    : m_context(&context), m_surface(context.surface())
{
    // These values reach GL only when SetUp applies every state; m_surface is taken from the
    // context now so MakeCurrent can bind it later.
    m_states[StateIndex(RenderState::DepthTest)] = 1;
    m_states[StateIndex(RenderState::AlphaBlend)] = 0;
    m_states[StateIndex(RenderState::SrcBlend)] = static_cast<std::uint32_t>(BlendFactor::One);
    m_states[StateIndex(RenderState::DestBlend)] = static_cast<std::uint32_t>(BlendFactor::One);
    m_states[StateIndex(RenderState::Cull)] =
        static_cast<std::uint32_t>(CullMode::CounterClockwise);
    m_states[StateIndex(RenderState::Fill)] = static_cast<std::uint32_t>(FillMode::Solid);
    m_states[StateIndex(RenderState::Filter)] = static_cast<std::uint32_t>(TextureFilter::Point);
    m_states[StateIndex(RenderState::MaxAnisotropy)] = 1;
    m_states[StateIndex(RenderState::Dither)] = 0;
}

std::string CGlRenderDevice::SetUp()
{
    // Resolves the 3.3 core entry points for the current context; no later GL call works without
    // them.
    if (!m_gl.initializeOpenGLFunctions())
        return "the OpenGL 3.3 core functions cannot be resolved.";

    // compile returns 0 and fills log on failure, deleting the shader it made; log text beyond 511
    // characters is cut off.
    auto compile = [this](GLenum type, const char* source, std::string& log) -> GLuint {
        const GLuint shader = m_gl.glCreateShader(type);
        m_gl.glShaderSource(shader, 1, &source, nullptr);
        m_gl.glCompileShader(shader);
        GLint ok = GL_FALSE;
        m_gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok != GL_TRUE) {
            char text[512] = {};
            m_gl.glGetShaderInfoLog(shader, sizeof text, nullptr, text);
            log = text;
            m_gl.glDeleteShader(shader);
            return 0;
        }
        return shader;
    };
    std::string log;
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader, log);
    if (vertex == 0)
        return "the vertex shader does not compile: " + log;
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader, log);
    // The vertex shader already exists at this point, so it is deleted before returning.
    if (fragment == 0) {
        m_gl.glDeleteShader(vertex);
        return "the fragment shader does not compile: " + log;
    }
    m_program = m_gl.glCreateProgram();
    m_gl.glAttachShader(m_program, vertex);
    m_gl.glAttachShader(m_program, fragment);
    m_gl.glLinkProgram(m_program);
    // A shader attached to a program is only flagged for deletion, so the linked program keeps
    // working.
    m_gl.glDeleteShader(vertex);
    m_gl.glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    m_gl.glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
    // On a failed link m_program stays set, and the destructor deletes it.
    if (linked != GL_TRUE) {
        char text[512] = {};
        m_gl.glGetProgramInfoLog(m_program, sizeof text, nullptr, text);
        return std::string("the shaders do not link: ") + text;
    }
    m_transformLocation = m_gl.glGetUniformLocation(m_program, "transform");
    m_texturedLocation = m_gl.glGetUniformLocation(m_program, "textured");
    m_gl.glUseProgram(m_program);
    // The image sampler reads texture unit 0, the unit PrepareDraw binds every texture to.
    m_gl.glUniform1i(m_gl.glGetUniformLocation(m_program, "image"), 0);

    // One stream buffer for the lit vertices of every draw: position, colour (0xAARRGGBB, read as
    // BGRA bytes), reserved and specular words skipped, u and v.
    m_gl.glGenVertexArrays(1, &m_vertexArray);
    // SetVertexLayout records the attribute layout into the bound vertex array, pointing at
    // m_vertexBuffer.
    m_gl.glBindVertexArray(m_vertexArray);
    m_gl.glGenBuffers(1, &m_vertexBuffer);
    m_gl.glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    SetVertexLayout();

    // The triangles of the grouped draws, written anew for each group.
    m_gl.glGenBuffers(1, &m_indexBuffer);

    // A sampler bound to a unit overrides each texture's own filter and wrap settings, so
    // ApplyFilter sets filtering for every texture at once.
    m_gl.glGenSamplers(1, &m_sampler);
    m_gl.glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    m_gl.glSamplerParameteri(m_sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    m_gl.glBindSampler(0, m_sampler);
    const QSurfaceFormat format = m_context->format();
    if (m_context->hasExtension("GL_EXT_texture_filter_anisotropic") ||
        m_context->hasExtension("GL_ARB_texture_filter_anisotropic") ||
        format.version() >= std::pair(4, 6)) {
        GLfloat largest = 1.0f;
        m_gl.glGetFloatv(kMaxTextureMaxAnisotropy, &largest);
        // A reported maximum outside 1..1024 leaves m_maxAnisotropy unchanged; a value such as
        // 16.0 is kept as 16.
        if (largest >= 1.0f && largest <= 1024.0f)
            m_maxAnisotropy = static_cast<std::uint32_t>(largest);
    }

    // Less-or-equal lets geometry drawn again at the same depth still pass the test.
    m_gl.glDepthFunc(GL_LEQUAL);
    // Every cached state from the constructor is sent to GL here.
    for (std::size_t i = 0; i < kRenderStateCount; ++i)
        ApplyState(static_cast<RenderState>(i));
    // Any GL error raised during set-up fails Create.
    if (m_gl.glGetError() != GL_NO_ERROR)
        return "the driver refuses the device's set-up.";
    return {};
}

bool CGlRenderDevice::MakeCurrent()
{
    // When already current, nothing is rebound, so the framebuffer binding in place is kept.
    if (QOpenGLContext::currentContext() == m_context)
        return true;
    // Without a surface the context cannot be made current here; each caller then returns without
    // doing anything.
    if (m_surface == nullptr || !m_context->makeCurrent(m_surface))
        return false;
    // A widget that shares this context binds its own framebuffer when it makes the context
    // current (to compose its picture): the device's target is bound again.
    m_gl.glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    // m_width and m_height are 0 until SetRenderSize succeeds, which gives an empty viewport.
    m_gl.glViewport(0, 0, m_width, m_height);
    return true;
}

void CGlRenderDevice::SetVertexLayout()
{
    // One D3DLVERTEX per vertex; each attribute is read at its field's offset within the struct.
    constexpr GLsizei stride = sizeof(D3DLVERTEX);
    m_gl.glEnableVertexAttribArray(0);
    m_gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offsetof(D3DLVERTEX, x)));
    m_gl.glEnableVertexAttribArray(1);
    // A size of GL_BGRA takes the four bytes as B, G, R, A and hands the shader r, g, b, a
    // normalised to 0..1; on a little-endian machine 0x80FF0000 arrives as (1, 0, 0, about 0.5).
    m_gl.glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                               reinterpret_cast<const void*>(offsetof(D3DLVERTEX, color)));
    m_gl.glEnableVertexAttribArray(2);
    m_gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offsetof(D3DLVERTEX, tu)));
}

CGlRenderDevice::~CGlRenderDevice()
{
    if (QOpenGLContext::currentContext() != m_context)
        return;  // the context is gone or elsewhere: its objects go with it
    // The keys of m_textures are the GL texture names themselves.
    for (const auto& entry : m_textures) {
        const GLuint name = entry.first;
        m_gl.glDeleteTextures(1, &name);
    }
    for (const CStore& store : m_stores) {
        m_gl.glDeleteBuffers(1, &store.m_buffer);
        m_gl.glDeleteVertexArrays(1, &store.m_vertexArray);
    }
    // Deletes the framebuffer and both renderbuffers, if they exist.
    ReleaseTarget();
    if (m_sampler != 0)
        m_gl.glDeleteSamplers(1, &m_sampler);
    if (m_vertexBuffer != 0)
        m_gl.glDeleteBuffers(1, &m_vertexBuffer);
    if (m_indexBuffer != 0)
        m_gl.glDeleteBuffers(1, &m_indexBuffer);
    if (m_vertexArray != 0)
        m_gl.glDeleteVertexArrays(1, &m_vertexArray);
    if (m_program != 0)
        m_gl.glDeleteProgram(m_program);
}

std::string CGlRenderDevice::Renderer()
{
    // Empty when the context cannot be made current, or when the driver returns no string.
    if (!MakeCurrent())
        return {};
    const GLubyte* text = m_gl.glGetString(GL_RENDERER);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

// ---- Textures ----

TextureId CGlRenderDevice::CreateTexture(int width, int height, TextureFormat format)
{
    if (!MakeCurrent())
        return kNoTexture;
    GLint largest = 0;
    // The size is checked against the driver's limit before any object is made.
    m_gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width < 1 || height < 1 || width > largest || height > largest)
        return kNoTexture;
    GLuint name = 0;
    m_gl.glGenTextures(1, &name);
    if (name == 0)
        return kNoTexture;
    m_gl.glBindTexture(GL_TEXTURE_2D, name);
    // Level 0 is the only level for now; with MAX_LEVEL 0 the texture stays complete under the
    // mipmapped minifying filters ApplyFilter sets, until UploadTextureLevels raises it.
    m_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Storage only, with no data: Rgb565 is stored as 8-bit RGB and every other format as RGBA8
    // fed from BGRA words.
    if (format == TextureFormat::Rgb565)
        m_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB,
                          GL_UNSIGNED_SHORT_5_6_5, nullptr);
    else
        m_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA,
                          GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    // A refused allocation deletes the name and yields kNoTexture.
    if (m_gl.glGetError() != GL_NO_ERROR) {
        m_gl.glDeleteTextures(1, &name);
        return kNoTexture;
    }
    m_textures[name] = {width, height, format};
    // The GL name itself serves as the TextureId.
    return name;
}

bool CGlRenderDevice::UploadTexture(TextureId texture, std::span<const std::byte> texels)
{
    // A chain holding level 0 alone.
    const std::span<const std::byte> level0[] = {texels};
    return UploadTextureLevels(texture, level0);
}

bool CGlRenderDevice::UploadTextureLevels(TextureId texture,
                                          std::span<const std::span<const std::byte>> levels)
{
    if (!MakeCurrent())
        return false;
    const auto found = m_textures.find(texture);
    // Unknown textures and empty chains are refused before anything is sent.
    if (found == m_textures.end() || levels.empty())
        return false;
    CTextureInfo& info = found->second;
    // Every level is checked before any is sent, so a refused chain leaves the texture as it was.
    int width = info.m_width;
    int height = info.m_height;
    // Example: for a 64 x 16 texture the chain runs 64x16, 32x8, 16x4, 8x2, 4x1, 2x1, 1x1, and an
    // eighth level is refused.
    for (std::size_t level = 0; level < levels.size(); ++level) {
        if (level > 0) {
            if (width == 1 && height == 1)
                return false;  // nothing lies below 1 x 1
            width = std::max(width / 2, 1);
            height = std::max(height / 2, 1);
        }
        // Each level must be exactly width x height texels in size; for example, 32 x 8 at 4 bytes
        // per texel is 1024 bytes.
        const std::size_t expected = static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height) * TexelBytes(info.m_format);
        if (levels[level].size() != expected)
            return false;
    }
    const GLenum format = info.m_format == TextureFormat::Rgb565 ? GL_RGB : GL_BGRA;
    const GLenum type = info.m_format == TextureFormat::Rgb565 ? GL_UNSIGNED_SHORT_5_6_5
                                                               : GL_UNSIGNED_INT_8_8_8_8_REV;
    const GLint internal = info.m_format == TextureFormat::Rgb565 ? GL_RGB8 : GL_RGBA8;
    m_gl.glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are tightly packed: alignment 1 suits 2-byte Rgb565 rows of odd width, and a row length
    // of 0 takes each upload's own width.
    m_gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    m_gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Level 0 has had storage since CreateTexture, so it is only refilled.
    m_gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, info.m_width, info.m_height, format, type,
                         levels[0].data());
    // The sizes are worked out again from level 0 for the sending pass.
    width = info.m_width;
    height = info.m_height;
    for (std::size_t level = 1; level < levels.size(); ++level) {
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        // A level that has its storage already (an animated texture's next cel) is only filled.
        if (level < info.m_levels)
            m_gl.glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, width, height,
                                 format, type, levels[level].data());
        else
            m_gl.glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), internal, width, height, 0,
                              format, type, levels[level].data());
    }
    // m_levels counts the levels that have storage, so it only grows.
    info.m_levels = std::max(info.m_levels, levels.size());
    // Sampling stops at the last level sent; levels left from an earlier chain lie unused.
    m_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL,
                         static_cast<GLint>(levels.size() - 1));
    // Returns whether GL reports no error after the uploads.
    return m_gl.glGetError() == GL_NO_ERROR;
}

void CGlRenderDevice::ReleaseTexture(TextureId texture)
{
    if (!MakeCurrent())
        return;
    const auto found = m_textures.find(texture);
    // Ids that are not in m_textures, including released ones, are ignored.
    if (found == m_textures.end())
        return;
    const GLuint name = texture;
    m_gl.glDeleteTextures(1, &name);
    m_textures.erase(found);
}

// ---- Drawing ----

void CGlRenderDevice::SetWorldTransform(const D3DMATRIX& world)
{
    // Only recorded here; UpdateTransform uploads the product at the next draw.
    m_world = world;
    m_transformDirty = true;
}

void CGlRenderDevice::SetViewTransform(const D3DMATRIX& view)
{
    m_view = view;
    m_transformDirty = true;
}

void CGlRenderDevice::SetProjectionTransform(const D3DMATRIX& projection)
{
    m_projection = projection;
    m_transformDirty = true;
}

void CGlRenderDevice::UpdateTransform()
{
    // A clean transform skips the upload; BeginFrame and each setter mark it dirty.
    if (!m_transformDirty)
        return;
    // Row vectors: p x world x view x projection. Handed over untransposed, the row-major array
    // reads as the transpose in column-major GLSL, which is exactly the column-vector form.
    const D3DMATRIX all =
        MatrixMultiply(MatrixMultiply(MatrixMultiply(m_world, m_view), m_projection), DepthToGl());
    // A uniform belongs to its program, and this writes into m_program, which PrepareDraw has just
    // put in use.
    m_gl.glUniformMatrix4fv(m_transformLocation, 1, GL_FALSE, &all.m[0][0]);
    m_transformDirty = false;
}

bool CGlRenderDevice::PrepareDraw(PrimitiveType type, std::size_t count, TextureId texture,
                                  GLenum& mode)
{
    // mode is set before the count check; a type outside the three cases leaves the caller's
    // default in place.
    switch (type) {
    case PrimitiveType::TriangleList:
        mode = GL_TRIANGLES;
        break;
    case PrimitiveType::TriangleFan:
        mode = GL_TRIANGLE_FAN;
        break;
    case PrimitiveType::LineStrip:
        mode = GL_LINE_STRIP;
        break;
    }
    // Too few vertices, or no render target because SetRenderSize has not succeeded, draws
    // nothing.
    if (count < LeastVertices(type) || m_framebuffer == 0)
        return false;
    m_gl.glUseProgram(m_program);
    UpdateTransform();

    // An unknown or released texture draws untextured instead of binding a name that is no longer
    // a texture.
    const bool textured = texture != kNoTexture && m_textures.contains(texture);
    m_gl.glUniform1i(m_texturedLocation, textured ? 1 : 0);
    if (textured) {
        // Unit 0 is the unit the image uniform and the sampler both use.
        m_gl.glActiveTexture(GL_TEXTURE0);
        m_gl.glBindTexture(GL_TEXTURE_2D, texture);
    }
    return true;
}

void CGlRenderDevice::DrawPrimitive(PrimitiveType type, std::span<const D3DLVERTEX> vertices,
                                    TextureId texture)
{
    if (!MakeCurrent())
        return;
    GLenum mode = GL_TRIANGLES;
    if (!PrepareDraw(type, vertices.size(), texture, mode))
        return;
    // The streaming vertex array; kept buffers draw through their store's own arrays.
    m_gl.glBindVertexArray(m_vertexArray);
    const auto bytes = static_cast<GLsizeiptr>(vertices.size_bytes());
    m_gl.glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // The buffer only grows, reserving at least 64 KB: a first draw of 3200 bytes still reserves
    // 65536 bytes.
    if (bytes > m_vertexBufferBytes) {
        m_vertexBufferBytes = std::max<GLsizeiptr>(bytes, 64 * 1024);
        m_gl.glBufferData(GL_ARRAY_BUFFER, m_vertexBufferBytes, nullptr, GL_STREAM_DRAW);
    }
    // Each draw overwrites the buffer from offset 0.
    m_gl.glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());
    m_gl.glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
}

// ---- Vertex buffers ----

BufferId CGlRenderDevice::CreateVertexBuffer()
{
    // Ids come from a counter that only counts up, so ids are never reused; at its maximum no more
    // buffers are made.
    if (m_lastBuffer == std::numeric_limits<BufferId>::max())
        return kNoBuffer;
    const BufferId buffer = ++m_lastBuffer;
    // A new buffer owns no block until its first upload.
    m_buffers[buffer] = CBufferInfo{};
    return buffer;
}

bool CGlRenderDevice::Allocate(std::size_t size, std::size_t& store, CBlock& block)
{
    // First fit in vertices across the free lists of all stores, taken from the front of the
    // block: free {100, 50} asked for 20 gives block {100, 20} and leaves {120, 30}.
    for (std::size_t s = 0; s < m_stores.size(); ++s) {
        std::vector<CBlock>& free = m_stores[s].m_free;
        for (std::size_t i = 0; i < free.size(); ++i) {
            if (free[i].m_size < size)
                continue;
            store = s;
            block = {free[i].m_offset, size};
            free[i].m_offset += size;
            free[i].m_size -= size;
            // A free block that is used up exactly leaves the list.
            if (free[i].m_size == 0)
                free.erase(free.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    // Next comes the unused room past m_used at the end of a store.
    for (std::size_t s = 0; s < m_stores.size(); ++s) {
        CStore& candidate = m_stores[s];
        if (candidate.m_capacity - candidate.m_used >= size) {
            store = s;
            block = {candidate.m_used, size};
            candidate.m_used += size;
            return true;
        }
    }
    // Otherwise a new store is made, holding kStoreVertices vertices, or size if that is larger.
    CStore fresh;
    fresh.m_capacity = std::max(kStoreVertices, size);
    m_gl.glGenBuffers(1, &fresh.m_buffer);
    m_gl.glGenVertexArrays(1, &fresh.m_vertexArray);
    bool made = fresh.m_buffer != 0 && fresh.m_vertexArray != 0;
    if (made) {
        // The store's own vertex array records the layout against its buffer, so a draw only needs
        // to bind that array.
        m_gl.glBindVertexArray(fresh.m_vertexArray);
        m_gl.glBindBuffer(GL_ARRAY_BUFFER, fresh.m_buffer);
        m_gl.glBufferData(GL_ARRAY_BUFFER,
                          static_cast<GLsizeiptr>(fresh.m_capacity * sizeof(D3DLVERTEX)), nullptr,
                          GL_STATIC_DRAW);
        SetVertexLayout();
        // The streaming vertex array is bound back for DrawPrimitive.
        m_gl.glBindVertexArray(m_vertexArray);
        // A GL error here, such as running out of memory in glBufferData, fails the allocation.
        made = m_gl.glGetError() == GL_NO_ERROR;
    }
    // Half-made names are deleted; the caller's store and block are left as they were.
    if (!made) {
        if (fresh.m_buffer != 0)
            m_gl.glDeleteBuffers(1, &fresh.m_buffer);
        if (fresh.m_vertexArray != 0)
            m_gl.glDeleteVertexArrays(1, &fresh.m_vertexArray);
        return false;
    }
    fresh.m_used = size;
    store = m_stores.size();
    block = {0, size};
    m_stores.push_back(std::move(fresh));
    return true;
}

void CGlRenderDevice::Free(std::size_t store, const CBlock& block)
{
    // An empty block or an unknown store frees nothing, so a buffer that never got a block is
    // freed without effect.
    if (block.m_size == 0 || store >= m_stores.size())
        return;
    CStore& owner = m_stores[store];
    std::vector<CBlock>& free = owner.m_free;
    // Free blocks stay sorted by offset so that neighbours can be found and merged.
    auto at =
        std::lower_bound(free.begin(), free.end(), block.m_offset,
                         [](const CBlock& b, std::size_t offset) { return b.m_offset < offset; });
    at = free.insert(at, block);
    // Merged with the following block when they touch: inserting {40, 10} before {50, 20} gives
    // {40, 30}.
    if (at + 1 != free.end() && at->m_offset + at->m_size == (at + 1)->m_offset) {
        at->m_size += (at + 1)->m_size;
        free.erase(at + 1);
    }
    // Then merged with the preceding block, and at is moved back onto the merged block.
    if (at != free.begin() && (at - 1)->m_offset + (at - 1)->m_size == at->m_offset) {
        (at - 1)->m_size += at->m_size;
        at = free.erase(at) - 1;
    }
    // A free block at the end gives its room back to the unused end.
    if (!free.empty() && free.back().m_offset + free.back().m_size == owner.m_used) {
        // Example: m_used 200 and a last free block {150, 50} leave m_used at 150 and remove the
        // block; after merging, only one block can touch the end.
        owner.m_used = free.back().m_offset;
        free.pop_back();
    }
}

bool CGlRenderDevice::UploadVertexBuffer(BufferId buffer, std::span<const D3DLVERTEX> vertices)
{
    if (!MakeCurrent())
        return false;
    const auto found = m_buffers.find(buffer);
    if (found == m_buffers.end())
        return false;
    CBufferInfo& info = found->second;
    // The count is zeroed first, so a failed upload leaves a buffer that draws nothing.
    info.m_count = 0;
    const std::size_t count = vertices.size();
    // count must fit GLsizei, the type the draw calls take.
    if (count > static_cast<std::size_t>(std::numeric_limits<GLsizei>::max()))
        return false;
    // Errors left by earlier calls are not this upload's.
    for (int i = 0; i < 8 && m_gl.glGetError() != GL_NO_ERROR; ++i) {
    }
    // A new block when the vertices outgrow the buffer's or use less than half of it.
    if (count > info.m_block.m_size || count < info.m_block.m_size / 2) {
        // A 100-vertex block keeps uploads of 50 to 100 vertices in place, while 49 or 101
        // vertices free it and take a new one.
        Free(info.m_store, info.m_block);
        info.m_block = {};
        // A count of zero leaves the buffer with no block at all.
        if (count > 0 && !Allocate(count, info.m_store, info.m_block))
            return false;
    }
    if (count > 0) {
        m_gl.glBindBuffer(GL_ARRAY_BUFFER, m_stores[info.m_store].m_buffer);
        m_gl.glBufferSubData(GL_ARRAY_BUFFER,
                             static_cast<GLintptr>(info.m_block.m_offset * sizeof(D3DLVERTEX)),
                             static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data());
        // A GL error leaves m_count at 0.
        if (m_gl.glGetError() != GL_NO_ERROR)
            return false;
    }
    info.m_count = count;
    return true;
}

bool CGlRenderDevice::StoreRange(BufferId buffer, std::size_t first, std::size_t count,
                                 CStoreRange& out) const
{
    const auto found = m_buffers.find(buffer);
    if (found == m_buffers.end())
        return false;
    const CBufferInfo& info = found->second;
    // first plus count must lie within the uploaded count; the subtraction form keeps a huge count
    // from wrapping around.
    if (first > info.m_count || count > info.m_count - first)
        return false;
    // The whole range lies inside the buffer's block, whose end fits a GLsizei.
    out = {info.m_store, static_cast<GLint>(info.m_block.m_offset + first),
           static_cast<GLsizei>(count)};
    return true;
}

void CGlRenderDevice::DrawVertexBuffer(BufferId buffer, PrimitiveType type, std::size_t first,
                                       std::size_t count, TextureId texture)
{
    if (!MakeCurrent())
        return;
    CStoreRange range{};
    GLenum mode = GL_TRIANGLES;
    if (!StoreRange(buffer, first, count, range) || !PrepareDraw(type, count, texture, mode))
        return;
    m_gl.glBindVertexArray(m_stores[range.m_store].m_vertexArray);
    m_gl.glDrawArrays(mode, range.m_first, range.m_count);
    // The streaming vertex array is bound back so DrawPrimitive finds its own layout.
    m_gl.glBindVertexArray(m_vertexArray);
}

void CGlRenderDevice::DrawVertexBufferRanges(PrimitiveType type,
                                             std::span<const CBufferRange> ranges,
                                             TextureId texture)
{
    if (!MakeCurrent())
        return;
    const std::size_t least = LeastVertices(type);
    m_storeRanges.clear();
    for (const CBufferRange& range : ranges) {
        CStoreRange inStore{};
        // Ranges too short to draw anything, or outside their buffer, are dropped without notice.
        if (range.m_count >= least &&
            StoreRange(range.m_buffer, range.m_first, range.m_count, inStore))
            m_storeRanges.push_back(inStore);
    }
    GLenum mode = GL_TRIANGLES;
    // least only passes PrepareDraw's count check, since each range has already been checked.
    if (m_storeRanges.empty() || !PrepareDraw(type, least, texture, mode))
        return;
    // Grouping by store binds each store's vertex array once; a stable sort keeps the ranges'
    // order within a store, so their drawing order holds there.
    std::stable_sort(
        m_storeRanges.begin(), m_storeRanges.end(),
        [](const CStoreRange& a, const CStoreRange& b) { return a.m_store < b.m_store; });
    for (std::size_t begin = 0; begin < m_storeRanges.size();) {
        const std::size_t store = m_storeRanges[begin].m_store;
        std::size_t end = begin;
        while (end < m_storeRanges.size() && m_storeRanges[end].m_store == store)
            ++end;
        m_gl.glBindVertexArray(m_stores[store].m_vertexArray);
        // Line strips cannot be joined into one indexed list, so they go to glMultiDrawArrays one
        // range at a time.
        if (type == PrimitiveType::LineStrip)
            DrawStoreRangesEach(mode, begin, end);
        else
            DrawStoreRangesAsTriangles(type, begin, end);
        begin = end;
    }
    m_gl.glBindVertexArray(m_vertexArray);
}

void CGlRenderDevice::DrawStoreRangesEach(GLenum mode, std::size_t begin, std::size_t end)
{
    // Reused member vectors: clear keeps their capacity from one group to the next.
    m_firsts.clear();
    m_counts.clear();
    for (std::size_t i = begin; i < end; ++i) {
        m_firsts.push_back(m_storeRanges[i].m_first);
        m_counts.push_back(m_storeRanges[i].m_count);
    }
    m_gl.glMultiDrawArrays(mode, m_firsts.data(), m_counts.data(),
                           static_cast<GLsizei>(m_firsts.size()));
}

// The driver takes each range of a multiple draw as a draw of its own, which costs more than its
// few triangles: the ranges become one list of indexed triangles instead. A fan's triangles are
// those the driver makes of it, in its order: (first, i - 1, i) for i from 2 on.
void CGlRenderDevice::DrawStoreRangesAsTriangles(PrimitiveType type, std::size_t begin,
                                                 std::size_t end)
{
    m_indices.clear();
    for (std::size_t i = begin; i < end; ++i) {
        const auto first = static_cast<GLuint>(m_storeRanges[i].m_first);
        const auto count = static_cast<GLuint>(m_storeRanges[i].m_count);
        if (type == PrimitiveType::TriangleFan) {
            // Example: a fan at first 10 with 5 vertices yields (10, 11, 12), (10, 12, 13), (10,
            // 13, 14).
            for (GLuint k = 2; k < count; ++k) {
                m_indices.push_back(first);
                m_indices.push_back(first + k - 1);
                m_indices.push_back(first + k);
            }
        } else {
            // A list's trailing vertices that make no whole triangle draw nothing.
            for (GLuint k = 0; k < count - count % 3; ++k)
                m_indices.push_back(first + k);
        }
    }
    if (m_indices.empty())
        return;
    // More indices than one draw can count (far beyond any level's size) go range by range.
    if (m_indices.size() > static_cast<std::size_t>(std::numeric_limits<GLsizei>::max())) {
        m_indices.clear();
        // Each range is then drawn in its own primitive mode from the vertices directly.
        DrawStoreRangesEach(type == PrimitiveType::TriangleFan ? GL_TRIANGLE_FAN : GL_TRIANGLES,
                            begin, end);
        return;
    }
    // The element buffer belongs to the bound vertex array; its contents are replaced whole, so
    // the driver may hand out fresh storage instead of waiting for the last draw from it.
    m_gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    m_gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                      static_cast<GLsizeiptr>(m_indices.size() * sizeof(GLuint)), m_indices.data(),
                      GL_STREAM_DRAW);
    // Indices start at offset 0 of the element buffer bound to this store's vertex array.
    m_gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_INT,
                        nullptr);
}

void CGlRenderDevice::ReleaseVertexBuffer(BufferId buffer)
{
    if (!MakeCurrent())
        return;
    const auto found = m_buffers.find(buffer);
    if (found == m_buffers.end())
        return;
    // The block returns to its store's free list; the store's GL buffer stays for later blocks.
    Free(found->second.m_store, found->second.m_block);
    m_buffers.erase(found);
}

// ---- Frames ----

void CGlRenderDevice::ReleaseTarget()
{
    if (m_framebuffer != 0)
        m_gl.glDeleteFramebuffers(1, &m_framebuffer);
    if (m_colorBuffer != 0)
        m_gl.glDeleteRenderbuffers(1, &m_colorBuffer);
    if (m_depthBuffer != 0)
        m_gl.glDeleteRenderbuffers(1, &m_depthBuffer);
    // Zero names and size mark the absence of a target, which draws, Clear, ReadPixels and
    // PresentTo check.
    m_framebuffer = m_colorBuffer = m_depthBuffer = 0;
    m_width = m_height = 0;
}

bool CGlRenderDevice::SetRenderSize(int width, int height)
{
    if (!MakeCurrent())
        return false;
    GLint largest = 0;
    m_gl.glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (width < 1 || height < 1 || width > largest || height > largest)
        return false;
    // The same size with an existing target keeps that target.
    if (width == m_width && height == m_height && m_framebuffer != 0)
        return true;
    // The new target is built in full before the old one is released, so a failure leaves drawing
    // on the old one.
    GLuint framebuffer = 0;
    GLuint buffers[2] = {};
    m_gl.glGenFramebuffers(1, &framebuffer);
    m_gl.glGenRenderbuffers(2, buffers);
    m_gl.glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    m_gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    m_gl.glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    m_gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    m_gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    m_gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                   buffers[0]);
    m_gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                   buffers[1]);
    const bool complete =
        m_gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE &&
        m_gl.glGetError() == GL_NO_ERROR;
    if (!complete) {
        m_gl.glDeleteFramebuffers(1, &framebuffer);
        m_gl.glDeleteRenderbuffers(2, buffers);
        // The old target is bound again, since the new framebuffer replaced its binding above.
        m_gl.glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        return false;
    }
    // Only after success are the old objects deleted and the new ones taken over.
    ReleaseTarget();
    m_framebuffer = framebuffer;
    m_colorBuffer = buffers[0];
    m_depthBuffer = buffers[1];
    m_width = width;
    m_height = height;
    m_gl.glViewport(0, 0, width, height);
    return true;
}

void CGlRenderDevice::BeginFrame()
{
    if (!MakeCurrent())
        return;
    // Binds again everything that a widget sharing the context may have changed: target, viewport,
    // program, vertex array, sampler, scissor and every cached state.
    m_gl.glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    m_gl.glViewport(0, 0, m_width, m_height);
    m_gl.glUseProgram(m_program);
    m_gl.glBindVertexArray(m_vertexArray);
    m_gl.glBindSampler(0, m_sampler);
    m_gl.glDisable(GL_SCISSOR_TEST);
    for (std::size_t i = 0; i < kRenderStateCount; ++i)
        ApplyState(static_cast<RenderState>(i));
    // Makes the next draw upload the transform again.
    m_transformDirty = true;
}

void CGlRenderDevice::EndFrame()
{
    if (!MakeCurrent())
        return;
    // Only flushes; copying the picture out is PresentTo's job.
    m_gl.glFlush();
}

void CGlRenderDevice::Clear(std::uint32_t argb)
{
    if (!MakeCurrent())
        return;
    if (m_framebuffer == 0)
        return;
    m_gl.glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    // Example: 0x80FF0000 clears to red 1, green 0, blue 0 and alpha of about 0.502.
    auto channel = [argb](int shift) {
        return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f;
    };
    m_gl.glClearColor(channel(16), channel(8), channel(0), channel(24));
    m_gl.glClearDepth(1.0);
    // glClear obeys the write masks, so depth and all colour channels are opened first.
    m_gl.glDepthMask(GL_TRUE);
    m_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CGlRenderDevice::SetRenderState(RenderState state, std::uint32_t value)
{
    if (!MakeCurrent())
        return;
    const std::size_t index = StateIndex(state);
    // States at or beyond kRenderStateCount are ignored.
    if (index >= kRenderStateCount)
        return;
    std::uint32_t lowest = 0;  // values lowest..limit are known
    std::uint32_t limit = 1;
    switch (state) {
    case RenderState::DepthTest:
    case RenderState::AlphaBlend:
    case RenderState::Fill:
    case RenderState::Dither:
        limit = 1;
        break;
    case RenderState::Filter:
        limit = static_cast<std::uint32_t>(TextureFilter::Anisotropic);
        break;
    case RenderState::MaxAnisotropy:
        lowest = 1;
        limit = m_maxAnisotropy;
        break;
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
        limit = static_cast<std::uint32_t>(BlendFactor::InvSrcAlpha);
        break;
    case RenderState::Cull:
        limit = static_cast<std::uint32_t>(CullMode::CounterClockwise);
        break;
    }
    // Out-of-range values are dropped and the old state stays; a MaxAnisotropy of 0, or of 32 on a
    // driver reporting 16, is ignored.
    if (value < lowest || value > limit)
        return;
    m_states[index] = value;
    ApplyState(state);
}

void CGlRenderDevice::ApplyState(RenderState state)
{
    const std::uint32_t value = m_states[StateIndex(state)];
    switch (state) {
    case RenderState::DepthTest:
        if (value != 0)
            m_gl.glEnable(GL_DEPTH_TEST);
        else
            m_gl.glDisable(GL_DEPTH_TEST);
        break;
    case RenderState::AlphaBlend:
        if (value != 0)
            m_gl.glEnable(GL_BLEND);
        else
            m_gl.glDisable(GL_BLEND);
        break;
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
        // A change to either factor sets both from the cache.
        m_gl.glBlendFunc(GlBlendFactor(m_states[StateIndex(RenderState::SrcBlend)]),
                         GlBlendFactor(m_states[StateIndex(RenderState::DestBlend)]));
        break;
    case RenderState::Cull:
        // The engine's clip space keeps y up like OpenGL's, so a winding seen on screen is the
        // same winding here: cull the back faces and call the other winding front.
        if (value == static_cast<std::uint32_t>(CullMode::None)) {
            m_gl.glDisable(GL_CULL_FACE);
        } else {
            m_gl.glEnable(GL_CULL_FACE);
            m_gl.glCullFace(GL_BACK);
            m_gl.glFrontFace(
                value == static_cast<std::uint32_t>(CullMode::CounterClockwise) ? GL_CW : GL_CCW);
        }
        break;
    case RenderState::Fill:
        // Any non-zero Fill value draws outlines; 0 fills.
        m_gl.glPolygonMode(GL_FRONT_AND_BACK, value != 0 ? GL_LINE : GL_FILL);
        break;
    case RenderState::Filter:
    case RenderState::MaxAnisotropy:
        ApplyFilter();
        break;
    case RenderState::Dither:
        if (value != 0)
            m_gl.glEnable(GL_DITHER);
        else
            m_gl.glDisable(GL_DITHER);
        break;
    }
}

void CGlRenderDevice::ApplyFilter()
{
    // Minified texels come from the mip levels; a texture sent without them has level 0 as its
    // last and samples as without mip filtering.
    const auto filter = static_cast<TextureFilter>(m_states[StateIndex(RenderState::Filter)]);
    const bool linear = filter != TextureFilter::Point;
    m_gl.glSamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER,
                             linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    m_gl.glSamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    // Only a driver reporting 2 or more gets the anisotropy parameter; every filter other than
    // Anisotropic sets it back to 1 sample.
    if (m_maxAnisotropy >= 2) {
        const std::uint32_t samples = filter == TextureFilter::Anisotropic
                                          ? m_states[StateIndex(RenderState::MaxAnisotropy)]
                                          : 1u;
        m_gl.glSamplerParameterf(m_sampler, kTextureMaxAnisotropy, static_cast<GLfloat>(samples));
    }
}

bool CGlRenderDevice::ReadPixels(std::vector<std::uint32_t>& argb, int& width, int& height)
{
    if (!MakeCurrent())
        return false;
    argb.clear();
    width = height = 0;
    if (m_framebuffer == 0)
        return false;
    const auto rowPixels = static_cast<std::size_t>(m_width);
    const auto rows = static_cast<std::size_t>(m_height);
    std::vector<std::uint32_t> bottomUp(rowPixels * rows);
    m_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    m_gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Four-byte pixels make each row a multiple of 4 bytes, so alignment 4 adds no padding.
    m_gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    m_gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    m_gl.glReadPixels(0, 0, m_width, m_height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                      bottomUp.data());
    // Binding GL_FRAMEBUFFER sets both the read and draw bindings back to the device's target.
    m_gl.glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    if (m_gl.glGetError() != GL_NO_ERROR)
        return false;
    // OpenGL reads the bottom row first; hand the top row first.
    argb.resize(bottomUp.size());
    // Row r of the result comes from row height - 1 - r of the read: with 3 rows, result row 0
    // copies read row 2.
    for (std::size_t row = 0; row < rows; ++row)
        std::memcpy(argb.data() + row * rowPixels, bottomUp.data() + (rows - 1 - row) * rowPixels,
                    rowPixels * sizeof(std::uint32_t));
    width = m_width;
    height = m_height;
    return true;
}

void CGlRenderDevice::PresentTo(unsigned int target, int width, int height)
{
    if (!MakeCurrent())
        return;
    if (m_framebuffer == 0 || width < 1 || height < 1)
        return;
    m_gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    m_gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    // Scales the whole picture to width x height, sampling the nearest texel.
    m_gl.glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
    m_gl.glBindFramebuffer(GL_FRAMEBUFFER, target);
    m_gl.glViewport(0, 0, width, height);
    m_gl.glDisable(GL_SCISSOR_TEST);
    // Only alpha is written, set to 1, so the target ends up opaque whatever alpha was drawn,
    // while the copied colour stays.
    m_gl.glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    m_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    m_gl.glClear(GL_COLOR_BUFFER_BIT);
    m_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The device's own target and viewport come back for the next draw.
    m_gl.glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    m_gl.glViewport(0, 0, m_width, m_height);
}
