#include "scene3d/ReportPicture.h"

#include "core/Guarded.h"
#include "core/Log.h"
#include "core/ProgramSettings.h"
#include "graphics/kernel/GrTransforms.h"
#include "graphics/painter/GraphicEnvironment.h"
#include "graphics/panels/DrawPanel.h"
#include "graphics/panels/OglPanel.h"
#include "platform/ProgramState.h"
#include "scene3d/DrivePanel.h"
#include "scene3d/SceneRenderer.h"
#include "scene3d/SideLengthLabels.h"
#include "scene3d/model/OJO.h"
#include "scene3d/model/ViewServices.h"

#include <QCoreApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QPainter>

#include <GL/gl.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace fendrel::scene3d {

namespace {

// The memory a picture is read into, kept between pictures; released with the surface.
struct TReadBuffers {
  std::vector<std::uint32_t> pixels;
  QImage image;
};

TReadBuffers &ReadBuffers() {
  static TReadBuffers buffers;
  return buffers;
}

// The framebuffer the temporary context renders into: a colour and, when asked for, a depth
// renderbuffer of the picture's size. Needs its context current from creation to release.
class TPictureFramebuffer {
public:
  TPictureFramebuffer(QOpenGLContext &context, QSize size, int depthBits) : size_(size) {
    f_ = context.extraFunctions();
    f_->glGenFramebuffers(1, &framebuffer_);
    f_->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    f_->glGenRenderbuffers(1, &colour_);
    f_->glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    f_->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.width(), size.height());
    f_->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    if (depthBits > 0) {
      f_->glGenRenderbuffers(1, &depth_);
      f_->glBindRenderbuffer(GL_RENDERBUFFER, depth_);
      f_->glRenderbufferStorage(GL_RENDERBUFFER, DepthFormat(depthBits), size.width(), size.height());
      f_->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    complete_ = f_->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  ~TPictureFramebuffer() {
    f_->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (depth_) f_->glDeleteRenderbuffers(1, &depth_);
    f_->glDeleteRenderbuffers(1, &colour_);
    f_->glDeleteFramebuffers(1, &framebuffer_);
  }
  TPictureFramebuffer(const TPictureFramebuffer &) = delete;
  TPictureFramebuffer &operator=(const TPictureFramebuffer &) = delete;

  bool Complete() const { return complete_; }
  QSize Size() const { return size_; }

  // What has been rendered, top row first, opaque as on a bitmap. The buffers are kept for
  // the next picture of the same size: fresh memory of a picture's size costs more to touch
  // than the picture costs to draw.
  QImage Read() const {
    const int w = size_.width(), h = size_.height();
    TReadBuffers &kept = ReadBuffers();
    kept.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (kept.image.size() != size_) kept.image = QImage(size_, QImage::Format_RGB32);
    f_->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    f_->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f_->glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, kept.pixels.data());
    // Bottom row first as read; the scene clears with alpha 0 and blends its faces, and a
    // picture is opaque wherever it is drawn.
    for (int y = 0; y < h; ++y) {
      const std::uint32_t *from = kept.pixels.data() + static_cast<std::size_t>(h - 1 - y) * w;
      auto *to = reinterpret_cast<std::uint32_t *>(kept.image.scanLine(y));
      for (int x = 0; x < w; ++x)
        to[x] = from[x] | 0xFF000000u;
    }
    return kept.image;
  }

private:
  static GLenum DepthFormat(int bits) {
    if (bits <= 16) return GL_DEPTH_COMPONENT16;
    if (bits <= 24) return GL_DEPTH_COMPONENT24;
    return GL_DEPTH_COMPONENT32;
  }

  QOpenGLExtraFunctions *f_ = nullptr;
  QSize size_;
  GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
  bool complete_ = false;
};

// The framebuffer of the picture being rendered, while the callback runs.
const TPictureFramebuffer *g_picture = nullptr;

// The offscreen surface the pictures' contexts are made current on, kept for its format:
// making one asks the display server for a drawable each time, which costs more than the
// picture itself. Released when the application ends, while the display connection is open.
QOffscreenSurface *PictureSurface(const QSurfaceFormat &format) {
  static std::unique_ptr<QOffscreenSurface> kept;
  static bool releaseRegistered = false;
  if (kept && kept->isValid() && kept->requestedFormat() == format) return kept.get();
  kept.reset();
  if (!QCoreApplication::instance()) return nullptr;
  if (!releaseRegistered) {
    releaseRegistered = true;
    qAddPostRoutine([] {
      kept.reset();
      ReadBuffers() = TReadBuffers{};
    });
  }
  kept = std::make_unique<QOffscreenSurface>();
  kept->setFormat(format);
  kept->create();
  return kept.get();
}

// Puts the on-screen view back as it was when made: its GL panel binding and viewport, its
// preset, fit and zoom, and the kernel's screen target. Runs however the rendering ended.
class TScreenViewRestorer {
public:
  explicit TScreenViewRestorer(TSymbolViewForm &form)
      : form_(form), scene_(form.GlTjSimb ? form.GlTjSimb->TJComp() : nullptr) {
    if (!scene_) return;
    scene_->GetViewState(preset_, zoomRatio_, originXRatio_, originYRatio_);
    binding_ = scene_->Panel();
    int y = 0, x = 0;
    scene_->GetViewport(y, x, width_, height_);
  }
  ~TScreenViewRestorer() {
    graphics::GrSetOutputTarget(graphics::GrScreen);
    if (!scene_) return;
    if (graphics::TBvOglPanel *panel = form_.GlTjSimb->GlComp()) {
      width_ = panel->width();
      height_ = panel->height();
    }
    scene_->AttachPanel(binding_, width_, height_);
    scene_->SetViewState(preset_, zoomRatio_, originXRatio_, originYRatio_);
    // The report's rendering counts as the last one: the next screen paint is a full one.
    scene_->SetRedrawNeeded(true);
  }
  TScreenViewRestorer(const TScreenViewRestorer &) = delete;
  TScreenViewRestorer &operator=(const TScreenViewRestorer &) = delete;

private:
  TSymbolViewForm &form_;
  TOJO *scene_;
  IScenePanel *binding_ = nullptr;
  int preset_ = 0;
  double zoomRatio_ = 1, originXRatio_ = 1, originYRatio_ = 1;
  int width_ = 0, height_ = 0;
};

} // namespace

bool &FailReportContext() {
  static bool fail = false;
  return fail;
}

namespace {
// Restores the switch above for the next test (platform/ProgramState.h): the report context is
// made as usual.
const platform::TStateReset kFailReportContextReset{
    platform::TStateLayer::kScene3d, "scene3d.FailReportContext", [] { FailReportContext() = false; }};
} // namespace

int SetupCanvasPixelFormat(QPainter *canvas, QSurfaceFormat &format) {
  if (!canvas || !canvas->isActive() || !canvas->device()) return -1;
  const int depthBits = core::ProgramSettings().GR_GLDEPTHBUFFER;
  format = QSurfaceFormat();
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(2, 1);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setRedBufferSize(8);
  format.setGreenBufferSize(8);
  format.setBlueBufferSize(8);
  format.setAlphaBufferSize(8);
  format.setDepthBufferSize(depthBits > 0 ? depthBits : 0);
  format.setSwapBehavior(QSurfaceFormat::SingleBuffer);
  return 1;
}

bool RenderWithTemporaryContext(TSymbolViewForm &form, QPainter *canvas, const graphics::TGrRect &rect,
                                const TReportDrawCallback &callback, QSize size) {
  if (QOpenGLContext *current = QOpenGLContext::currentContext()) current->doneCurrent();
  QSurfaceFormat format;
  if (SetupCanvasPixelFormat(canvas, format) < 0 || size.isEmpty() || FailReportContext()) return false;

  QOffscreenSurface *surface = PictureSurface(format);
  QOpenGLContext context;
  context.setFormat(format);
  // Sharing with the GL panels gives the picture the screen's outline-font lists.
  context.setShareContext(QOpenGLContext::globalShareContext());
  if (!surface || !surface->isValid() || !context.create() || !context.makeCurrent(surface)) return false;
  struct TDone {
    QOpenGLContext &context;
    ~TDone() { context.doneCurrent(); }
  } done{context};

  const TPictureFramebuffer framebuffer(context, size, format.depthBufferSize());
  if (!framebuffer.Complete()) {
    core::LogLine("Report picture: no framebuffer of " + std::to_string(size.width()) + " x " +
                  std::to_string(size.height()));
    return false;
  }
  glViewport(0, 0, size.width(), size.height());
  glRenderMode(GL_RENDER);
  struct TPicture {
    TPicture(const TPictureFramebuffer &f) { g_picture = &f; }
    ~TPicture() { g_picture = nullptr; }
  } picture(framebuffer);
  if (callback)
    callback(canvas, {rect.left, rect.top, rect.left + size.width() + 1, rect.top + size.height() + 1}, form);
  return true;
}

void RenderSymbolViewToCanvas(TSymbolViewForm &form, QPainter *canvas, const graphics::TGrRect &rect,
                              const TReportDrawCallback &callback, QSize size) {
  if (!graphics::GrCurrentState()) return;
  graphics::GrSetOutputTarget(graphics::GrPrinter);
  graphics::GrSelectPrinterCanvas(canvas, rect);
  graphics::SetPrintDeviceMetrics(canvas, rect);
  // The world box comes from the project area; without one the kernel keeps its world window.
  double boxA = 0, boxB = 0, boxC = 0;
  VI_RitrovaMondoPareti(5, boxA, boxB, boxC);

  const TScreenViewRestorer restorer(form);
  core::Guarded("Report picture", [&] { RenderWithTemporaryContext(form, canvas, rect, callback, size); });
}

void ReportViewCallback(QPainter *canvas, const graphics::TGrRect &rect, TSymbolViewForm &form) {
  TOJO *scene = form.GlTjSimb ? form.GlTjSimb->TJComp() : nullptr;
  if (!scene) return;
  glSelectBuffer(kSelectionBufferSize, scene->SelectionBuffer.data());
  scene->AttachPanel(nullptr, rect.right - rect.left + 1, rect.bottom - rect.top + 1);
  scene->SetViewPreset(0);
  scene->FitView();
  scene->SetRedrawNeeded(true);

  // The panel's renderer holds the outline font the picture shares; without one, a renderer
  // of the picture alone.
  std::unique_ptr<TSceneRenderer> own;
  TSceneRenderer *renderer = form.GlTjSimb->Renderer();
  if (!renderer) {
    own = std::make_unique<TSceneRenderer>(*scene, nullptr);
    own->CreateQuadrics();
    renderer = own.get();
  }
  renderer->Render(true);
  if (g_picture && canvas) canvas->drawImage(0, 0, g_picture->Read());
  DrawSideLengthLabels(true, form.BvdSimb, form.GlTjSimb);
}

} // namespace fendrel::scene3d
