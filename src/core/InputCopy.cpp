// Redrawing a host input, picture only, into a plugin-owned texture of the picture's size.
#include "core/InputCopy.h"

#include "core/EffectCore.h"
#include "core/TexturedQuad.h"
#include "gl/OpenGL.h"

// A 640x360 picture in a 1024x512 allocation gives s = 0.625 and t = 0.703125.
TexCoordScale getTexCoordScale(TextureInput texture) {
  return TexCoordScale{
      static_cast<double>(texture.width) / static_cast<double>(texture.hardwareWidth),
      static_cast<double>(texture.height) / static_cast<double>(texture.hardwareHeight)};
}

// copyTexture and framebuffer are created on first use and kept. TakeInputs deletes copyTexture
// when the picture size changes, so the next call allocates it again at the new size.
void EffectCore::copyInputTexture(TextureInput texture, TexCoordScale scale, GLuint& copyTexture,
                                  GLenum textureUnit, GLuint& framebuffer, GLuint hostFramebuffer) {
  if (framebuffer == 0) extensions.glGenFramebuffersEXT(1, &framebuffer);

  // Allocated without data at the picture's own size. For ISF passes, TakeInputs changes the wrap
  // on a fresh copy afterward.
  if (copyTexture == 0) {
    glGenTextures(1, &copyTexture);
    extensions.glActiveTexture(textureUnit);
    glBindTexture(GL_TEXTURE_2D, copyTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(texture.width),
                 static_cast<GLsizei>(texture.height), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLfloat>(GL_REPEAT));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLfloat>(GL_REPEAT));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, static_cast<GLfloat>(GL_REPEAT));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    extensions.glActiveTexture(GL_TEXTURE0);
  }

  // From here until the host framebuffer is rebound, drawing lands in copyTexture.
  extensions.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
  // Binding to GL_FRAMEBUFFER_EXT set both targets, so this attaches to the draw target too.
  extensions.glFramebufferTexture2DEXT(GL_READ_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                       GL_TEXTURE_2D, copyTexture, 0);
  glBindTexture(GL_TEXTURE_2D, texture.handle);

  // The quad must cover the whole copy, whatever viewport the host set.
  GLint hostViewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, hostViewport);
  glViewport(0, 0, static_cast<GLsizei>(texture.width), static_cast<GLsizei>(texture.height));

  glEnable(GL_TEXTURE_2D);
  // The scale makes the quad sample only the picture corner of the allocation and stretch it over
  // the whole copy.
  DrawTexturedQuad(static_cast<GLfloat>(scale.s), static_cast<GLfloat>(scale.t));
  // The host's viewport is restored right after the draw.
  glViewport(hostViewport[0], hostViewport[1], hostViewport[2], hostViewport[3]);
  glDisable(GL_TEXTURE_2D);

  glBindTexture(GL_TEXTURE_2D, 0);
  // Rebinding the host's framebuffer sends later drawing back to the host's target.
  extensions.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, hostFramebuffer);
}
