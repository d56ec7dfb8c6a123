#pragma once
// Another OpenGL context, as a window's composition leaves one current when it repaints at once
// in the middle of a device's or a surface's work: current on an offscreen surface of its own,
// sharing the objects of the context it is made with (when one is given), with a vertex array and
// a 4 x 4 framebuffer of its own bound and filled with magenta. The application object must exist.

#include "engine/gl/GlRenderDevice.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>

#include <cstdint>
#include <vector>

class COtherContext {
public:
    explicit COtherContext(QOpenGLContext* share)
    {
        m_surface.setFormat(CGlRenderDevice::SurfaceFormat());
        m_surface.create();
        m_context.setFormat(CGlRenderDevice::SurfaceFormat());
        m_context.setShareContext(share);
        if (!m_context.create() || !MakeCurrent() || !m_gl.initializeOpenGLFunctions())
            return;
        m_gl.glGenVertexArrays(1, &m_vertexArray);
        m_gl.glBindVertexArray(m_vertexArray);
        m_gl.glGenRenderbuffers(1, &m_colorBuffer);
        m_gl.glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
        m_gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
        m_gl.glGenFramebuffers(1, &m_framebuffer);
        m_gl.glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        m_gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                       m_colorBuffer);
        m_gl.glViewport(0, 0, 4, 4);
        m_gl.glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        m_gl.glClear(GL_COLOR_BUFFER_BIT);
        m_made = m_gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE &&
                 m_gl.glGetError() == GL_NO_ERROR;
    }

    ~COtherContext()
    {
        if (m_context.isValid() && MakeCurrent()) {
            m_gl.glDeleteFramebuffers(1, &m_framebuffer);
            m_gl.glDeleteRenderbuffers(1, &m_colorBuffer);
            m_gl.glDeleteVertexArrays(1, &m_vertexArray);
            m_context.doneCurrent();
        }
    }

    COtherContext(const COtherContext&) = delete;
    COtherContext& operator=(const COtherContext&) = delete;

    // Whether the context, its vertex array and its framebuffer were made.
    bool Made() const { return m_made; }
    bool MakeCurrent() { return m_context.makeCurrent(&m_surface); }

    // The context made current: its bindings (vertex array, framebuffers, program, array buffer,
    // texture, sampler, renderbuffer) and, last, the colour of its picture (0xAARRGGBB).
    std::vector<std::int64_t> State()
    {
        std::vector<std::int64_t> values;
        if (!MakeCurrent())
            return values;
        for (const GLenum name :
             {GLenum{GL_VERTEX_ARRAY_BINDING}, GLenum{GL_DRAW_FRAMEBUFFER_BINDING},
              GLenum{GL_READ_FRAMEBUFFER_BINDING}, GLenum{GL_CURRENT_PROGRAM},
              GLenum{GL_ARRAY_BUFFER_BINDING}, GLenum{GL_TEXTURE_BINDING_2D},
              GLenum{GL_SAMPLER_BINDING}, GLenum{GL_RENDERBUFFER_BINDING}}) {
            GLint value = -1;
            m_gl.glGetIntegerv(name, &value);
            values.push_back(value);
        }
        std::uint32_t pixel = 0;
        m_gl.glReadPixels(1, 1, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &pixel);
        values.push_back(pixel);
        return values;
    }

    static constexpr std::uint32_t kPicture = 0xFFFF00FFu;

private:
    QOffscreenSurface m_surface;
    QOpenGLContext m_context;
    QOpenGLFunctions_3_3_Core m_gl;
    GLuint m_vertexArray = 0;
    GLuint m_colorBuffer = 0;
    GLuint m_framebuffer = 0;
    bool m_made = false;
};
