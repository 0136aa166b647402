/*
 * Prepares a texture record's picture as padded RGB rows and uploads it, with its wrap, filter and
 * environment parameters, into the GL texture that is currently bound. TGLTextureAssignBitmap
 * stores a picture, TGLTextureRows converts it, and TGLTextureUpload calls TGLTextureRows and then
 * sets the GL state.
 */
#include "graphics/panels/GLTexture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>

namespace fendrel::graphics {

// QImage::copy makes a deep copy, so later edits to the caller's image do not reach the texture.
void TGLTextureAssignBitmap(TGLTexture &texture, const QImage &bitmap) { texture.bitmap = bitmap.copy(); }

bool TGLTextureRows(const QImage &bitmap, std::vector<std::uint8_t> &rows) {
  rows.clear();
  // Because rows was cleared first, it stays empty on these failures.
  if (bitmap.isNull() || bitmap.depth() < 8) return false;
  const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB888);
  const int width = rgb.width();
  const int height = rgb.height();
  // Rows are padded to a multiple of 4 bytes to match the unpack alignment set in the upload. A
  // width of 5 gives 15 bytes, padded to 16 with zeros.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  rows.assign(stride * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y)
    std::memcpy(rows.data() + stride * static_cast<std::size_t>(y), rgb.constScanLine(y),
                static_cast<std::size_t>(width) * 3);
  return true;
}

namespace {

// Mode 1 clamps both axes, 2 clamps only s and 3 clamps only t; any other value repeats.
GLint WrapS(std::uint8_t mode) { return (mode == 1 || mode == 2) ? GL_CLAMP : GL_REPEAT; }
GLint WrapT(std::uint8_t mode) { return (mode == 1 || mode == 3) ? GL_CLAMP : GL_REPEAT; }

} // namespace

void TGLTextureUpload(const TGLTexture &texture) {
  std::vector<std::uint8_t> pixels; // freed on every way out
  if (!TGLTextureRows(texture.bitmap, pixels)) return;
  const int width = texture.bitmap.width();
  const int height = texture.bitmap.height();

  // The unpack state is reset so that state left by other code cannot shift how the padded rows
  // are read.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);

  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapS(texture.wrapMode));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapT(texture.wrapMode));
  static constexpr GLint minFilters[] = {GL_NEAREST,
                                         GL_LINEAR,
                                         GL_NEAREST_MIPMAP_NEAREST,
                                         GL_LINEAR_MIPMAP_NEAREST,
                                         GL_NEAREST_MIPMAP_LINEAR,
                                         GL_LINEAR_MIPMAP_LINEAR};
  // A filter or environment value out of range leaves that GL parameter as it was.
  if (texture.minFilter < 6)
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilters[texture.minFilter]);
  if (texture.magFilter < 2)
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture.magFilter == 0 ? GL_NEAREST : GL_LINEAR);
  static constexpr GLint envModes[] = {GL_DECAL, GL_MODULATE, GL_BLEND, GL_REPLACE};
  if (texture.envMode < 4) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envModes[texture.envMode]);

  // The mipmap minifying filters need the full chain, so gluBuild2DMipmaps builds it. The other
  // filters upload level 0 only, with three components.
  if (texture.minFilter >= 2 && texture.minFilter <= 5)
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  else
    glTexImage2D(GL_TEXTURE_2D, 0, 3, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
}

} // namespace fendrel::graphics
