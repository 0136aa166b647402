// The OpenGL set-up every program with OpenGL panels makes before its application object: the
// 3-D scene draws with the fixed-function pipeline (a 2.1 compatibility context with a 24-bit
// depth buffer) and its panels share display lists and textures. Called by the program's entry
// point, the GL test main and the benchmarks that paint.
#pragma once

#include <QCoreApplication>
#include <QSurfaceFormat>

namespace fendrel::graphics {

inline void SetDefaultGLSurfaceFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setVersion(2, 1);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setDepthBufferSize(24);
  QSurfaceFormat::setDefaultFormat(format);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace fendrel::graphics
