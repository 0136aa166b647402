// A texture record: a picture and the OpenGL parameters with which it is applied. The 3-D
// scene fills it for the layer textures of its symbols and uploads it into the texture object
// it has bound, with its own context current.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace fendrel::graphics {

struct TGLTexture {
  std::int32_t textureId = 0; // set and used by the owner
  std::uint8_t envMode = 0;   // 0 DECAL, 1 MODULATE, 2 BLEND, 3 REPLACE
  std::uint8_t wrapMode = 0;  // 0 repeat s,t; 1 clamp s,t; 2 clamp s, repeat t; 3 repeat s, clamp t
  std::uint8_t minFilter = 0; // 0 NEAREST, 1 LINEAR, 2..5 the four mipmap filters
  std::uint8_t magFilter = 0; // 0 NEAREST, 1 LINEAR
  QImage bitmap;              // owned copy; null when none
};

// Replaces the texture's picture by a copy of bitmap.
void TGLTextureAssignBitmap(TGLTexture &texture, const QImage &bitmap);

// The picture as the upload sends it: 24-bit RGB rows, top-down, each row padded to a
// multiple of four bytes. False (and rows empty) for a null picture or one of fewer than
// 8 bits per pixel.
bool TGLTextureRows(const QImage &bitmap, std::vector<std::uint8_t> &rows);

// Uploads into the texture object bound to GL_TEXTURE_2D of the current context: pixel store,
// wrap and filter parameters, the environment mode, then one level or a mipmap chain.
// Nothing without a picture or with one of fewer than 8 bits per pixel.
void TGLTextureUpload(const TGLTexture &texture);

} // namespace fendrel::graphics
