// GLContext: EGL on the surfaceless platform, one context per process, an offscreen framebuffer.
#include "engine/render/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <string_view>

#include <fmt/format.h>

namespace engine {
namespace {

// Call it straight after the failing step: eglGetError reports on the latest EGL call of this
// thread and resets the code.
std::string EglError(const char* step) {
  return fmt::format("{} failed (EGL error 0x{:x})", step, static_cast<unsigned>(eglGetError()));
}

}  // namespace

// On success the new context is current on the calling thread with its framebuffer bound. On
// failure the result is null, and the reason goes to `why` if that is given.
std::unique_ptr<GLContext> GLContext::CreateHeadless(int width, int height, std::string* why) {
  auto fail = [why](std::string text) -> std::unique_ptr<GLContext> {
    if (why) *why = std::move(text);
    return nullptr;
  };
  // Extensions of EGL itself are asked for without a display. The answer can be null, which must
  // be ruled out before a string_view is built from it.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!clientExtensions ||
      std::string_view(clientExtensions).find("EGL_MESA_platform_surfaceless") == std::string_view::npos)
    return fail("EGL offers no surfaceless platform (EGL_MESA_platform_surfaceless)");
  // An extension function has to be looked up at run time, since the EGL library need not export
  // it.
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return fail("EGL has no eglGetPlatformDisplayEXT");
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return fail(EglError("eglGetPlatformDisplay"));
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) return fail(EglError("eglInitialize"));
  // Made before the remaining steps so that every later return cleans up through the destructor,
  // which skips the GL work while `context_` is still null.
  std::unique_ptr<GLContext> gl(new GLContext());
  gl->display_ = display;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail(EglError("eglBindAPI"));
  // The surfaceless platform has no window configurations; a pbuffer one serves, as the frame is
  // drawn into our own framebuffer anyway.
  const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // The call can succeed and still find no match, so the count is checked as well.
  if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0)
    return fail(EglError("eglChooseConfig (OpenGL ES 3)"));
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) return fail(EglError("eglCreateContext (OpenGL ES 3.0)"));
  // Stored before the context is made current, so that a failure from here on destroys it.
  gl->context_ = context;
  // With no surface bound there is no default framebuffer to draw into, which is why
  // AllocateTarget makes one.
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
    return fail(EglError("eglMakeCurrent without a surface"));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString may return null, and a std::string must not be built from that.
  gl->rendererName_ = renderer ? renderer : "";
  gl->width_ = width;
  gl->height_ = height;
  gl->AllocateTarget();
  // Checks the framebuffer that AllocateTarget has left bound.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    return fail(fmt::format("the {}x{} offscreen framebuffer is incomplete", width, height));
  return gl;
}

// GL objects can be deleted only with their own context current, so it is made current for a
// moment and the thread's previous one is put back. If this context was itself the current one,
// none is left current, so that eglDestroyContext can free it at once.
GLContext::~GLContext() {
  auto display = static_cast<EGLDisplay>(display_);
  if (context_) {
    auto context = static_cast<EGLContext>(context_);
    EGLContext previous = eglGetCurrentContext();
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
    ReleaseTarget();
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, previous == context ? EGL_NO_CONTEXT : previous);
    eglDestroyContext(display, context);
  }
  // The display stays initialised for the process: EGL hands every caller the same one, so ending
  // it here would end the contexts of other renderers, and unloading the driver on the way out of
  // every test would only make the next context slower to start.
}

// Reads `width_` and `height_`, so they must be set first, and the context must be current. The
// new framebuffer stays bound.
void GLContext::AllocateTarget() {
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glGenRenderbuffers(1, &depthStencil_);
  glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
  // Depth and stencil share one buffer; the stencil part holds the levels that masks raise and
  // lower.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
}

// Needs this context current, as the names mean nothing in another. They are zeroed afterwards,
// and GL ignores a delete of 0.
void GLContext::ReleaseTarget() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(1, &colour_);
  glDeleteRenderbuffers(1, &depthStencil_);
  glDeleteFramebuffers(1, &framebuffer_);
  colour_ = depthStencil_ = framebuffer_ = 0;
}

// The old target goes while the old size still stands, and the new size is stored before
// AllocateTarget reads it. The picture drawn so far is lost.
void GLContext::Resize(int width, int height) {
  if (width == width_ && height == height_) return;
  ReleaseTarget();
  width_ = width;
  height_ = height;
  AllocateTarget();
}

// Fails while the context is current on another thread, so that thread has to call ReleaseCurrent
// first.
bool GLContext::MakeCurrent() const {
  return eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                        static_cast<EGLContext>(context_));
}

// Acts on whatever context this thread has; without one there is no current display and nothing to
// do.
void GLContext::ReleaseCurrent() {
  EGLDisplay display = eglGetCurrentDisplay();
  if (display != EGL_NO_DISPLAY) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// The viewport is not part of the framebuffer binding, so both are set together to keep the
// drawing at the target's size.
void GLContext::BindTarget() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
}

std::vector<uint8_t> GLContext::ReadPixels() const {
  return ReadFramebuffer(framebuffer_, width_, height_);
}

void GLContext::BindDefaultTarget(int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

// Leaves `framebuffer` bound, so drawing elsewhere needs a new bind; RenderFrame binds its target
// every frame.
std::vector<uint8_t> GLContext::ReadFramebuffer(unsigned framebuffer, int width, int height) {
  // The cast comes first so that the whole product is computed in size_t and not in int.
  std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // GL's first row is the bottom one; images are stored from the top.
  std::vector<uint8_t> out(bottomUp.size());
  const size_t stride = static_cast<size_t>(width) * 4;
  // With a height of 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
  for (int row = 0; row < height; ++row)
    std::copy_n(bottomUp.data() + stride * (height - 1 - row), stride, out.data() + stride * row);
  return out;
}

}  // namespace engine
