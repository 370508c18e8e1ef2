/*
 * Turns a display list into OpenGL ES draw calls. Commands become triangles in one shared mesh,
 * and neighbours with the same texture and blend join into a batch that is sent when the mesh
 * fills, at a clear, or at the end of the frame. Pictures are uploaded on demand into a cache
 * keyed by pixmap address, refreshed by version number and thinned out after each frame. The bound
 * texture and blend are remembered to skip repeated state changes, so code that binds or deletes a
 * texture must keep that record right.
 */
#include "platform/gl/gl_renderer.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace platform {

namespace {

// A texture unused for this many frames is dropped; one drawn again is simply uploaded again.
constexpr std::uint64_t kKeepFrames = 60;
// Indices are 16 bits (all that WebGL 1 has without an extension).
constexpr std::size_t kMaxVertices = 65535;
// The bordered copy of a picture is kept for the next one up to this size.
constexpr std::size_t kKeepScratchBytes = 1 << 20;

// Maps surface pixels, y down, to clip space. With u_scale = (2/w, -2/h) on an 800 x 600 surface,
// (0, 0) lands at (-1, 1) and (800, 600) at (1, -1).
const char* const kVertexShader = R"(
attribute vec2 a_pos;
attribute vec4 a_color;
attribute vec2 a_uv;
attribute float a_flat;
uniform vec2 u_scale;
varying vec4 v_color;
varying vec2 v_uv;
varying float v_flat;
void main() {
  gl_Position = vec4(a_pos * u_scale + vec2(-1.0, 1.0), 0.0, 1.0);
  v_color = a_color;
  v_uv = a_uv;
  v_flat = a_flat;
}
)";

// Texel coordinates need more than half floats across a large picture.
const char* const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_tex;
varying vec4 v_color;
varying vec2 v_uv;
varying float v_flat;
void main() {
  vec4 t = texture2D(u_tex, v_uv);
  gl_FragColor = mix(t, vec4(t.a), v_flat) * v_color;
}
)";

// The attribute locations, shared by link(), which binds the names to them, and draw(), which sets
// the vertex pointers by them.
enum Attribute : GLuint { kPos, kColor, kUv, kFlat };

// Gives 0 on failure, after printing the driver's log, so the constructor can simply test the
// name.
GLuint compile(GLenum kind, const char* source) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "yatai-crane: shader: %s\n", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint link(GLuint vs, GLuint fs) {
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // Bindings take effect at the next link, so these must come before glLinkProgram.
  glBindAttribLocation(p, kPos, "a_pos");
  glBindAttribLocation(p, kColor, "a_color");
  glBindAttribLocation(p, kUv, "a_uv");
  glBindAttribLocation(p, kFlat, "a_flat");
  glLinkProgram(p);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// dst' = src * s + dst * d, on every channel: the colours are premultiplied.
void set_blend(eng::Blend b) {
  switch (b) {
    case eng::Blend::Normal: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    case eng::Blend::Add: glBlendFunc(GL_ONE, GL_ONE); break;
    // Mask and Erase shape off-screen pictures, which the canvas paints in software; here
    // Mask keeps the target only where the command reaches.
    case eng::Blend::Mask: glBlendFunc(GL_ZERO, GL_SRC_ALPHA); break;
    case eng::Blend::Erase: glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA); break;
  }
}

// Premultiplies one channel for glClearColor: 255 at alpha 0.5 gives 0.5.
float channel(std::uint8_t v, float a) { return v / 255.0f * a; }

}  // namespace

// If either shader or the link fails, program_ stays 0 and the constructor stops before making
// buffers or textures; usable() then reports false and the draw calls do nothing.
GlRenderer::GlRenderer() {
  const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (vs && fs) program_ = link(vs, fs);
  // The linked program keeps what it needs; a shader still attached is merely marked and goes when
  // the program does.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (!program_) return;
  scale_loc_ = glGetUniformLocation(program_, "u_scale");
  glUseProgram(program_);
  // Sampler unit 0 matches the GL_TEXTURE0 that draw() activates. glUniform acts on the program in
  // use, hence glUseProgram first.
  glUniform1i(glGetUniformLocation(program_, "u_tex"), 0);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_);

  // Untextured shapes sample this single white texel, so the shader's product is just their vertex
  // colour and they need no second program.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps; without this the texture would be incomplete and
  // sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// The context the objects were made in must be current here.
GlRenderer::~GlRenderer() {
  for (auto& kv : textures_) glDeleteTextures(1, &kv.second.texture);
  if (white_) glDeleteTextures(1, &white_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (program_) glDeleteProgram(program_);
}

void GlRenderer::draw(const eng::DisplayList& list, int w, int h, PixelBox box, int fb_w,
                      int fb_h, eng::Color bars, const eng::DisplayList* over) {
  if (!usable() || w <= 0 || h <= 0 || box.w <= 0 || box.h <= 0) return;
  // Advanced before any texture is looked up, so that last_used is stamped with this frame and
  // evict() can compare against it.
  ++frame_;
  box_ = box;
  fb_h_ = fb_h;
  bound_ = 0;  // others may have bound and blended since
  blend_ = -1;
  // glClear obeys the scissor, so it must be off for the bars to cover the whole framebuffer.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, fb_w, fb_h);
  glClearColor(bars.r / 255.0f, bars.g / 255.0f, bars.b / 255.0f, 1);
  glClear(GL_COLOR_BUFFER_BIT);

  // GL counts y up from the bottom edge. In a framebuffer 1000 high, a box at y = 100 and 700 high
  // starts at 1000 - 100 - 700 = 200.
  glViewport(box.x, fb_h - box.y - box.h, box.w, box.h);
  // The viewport does not limit glClear; the scissor keeps the list's own clears inside the box.
  glScissor(box.x, fb_h - box.y - box.h, box.w, box.h);
  glEnable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glUseProgram(program_);
  glUniform2f(scale_loc_, 2.0f / w, -2.0f / h);
  glActiveTexture(GL_TEXTURE0);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(kPos);
  glEnableVertexAttribArray(kColor);
  glEnableVertexAttribArray(kUv);
  glEnableVertexAttribArray(kFlat);
  // Each pointer remembers the buffer bound now, vbo_. submit() refills that same buffer, so the
  // layout is set once per frame.
  glVertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, x)));
  // GL_TRUE scales the bytes 0..255 to 0..1.
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, rgba)));
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, u)));
  glVertexAttribPointer(kFlat, 1, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, flat)));

  // The surface is a screen: it starts opaque black under whatever the frame drew.
  clear(eng::ClearCmd{});
  replay(list);
  if (over) replay(*over);
  submit();
  glDisable(GL_SCISSOR_TEST);
  // Comes after submit(), since the batches refer to textures by name until they are drawn.
  evict();
}

// Uploads the list's stale pictures first, against the clock, then draws. Pictures sent before
// giving up stay cached, so the next call resumes with fewer left. Those of `over` are not
// counted: draw() uploads them.
bool GlRenderer::draw_within(double upload_ms, const eng::DisplayList& list, int w, int h,
                             PixelBox box, int fb_w, int fb_h, eng::Color bars,
                             const eng::DisplayList* over) {
  // Nothing could ever be drawn, so the caller is not told to wait.
  if (!usable()) return true;
  const auto start = std::chrono::steady_clock::now();
  bool complete = true;
  for (const eng::DrawCmd& cmd : list) {
    const auto* q = std::get_if<eng::QuadCmd>(&cmd);
    if (!q || !q->src || !stale(*q->src)) continue;
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    // Checked before each upload, not during it, so the last one may overrun the bound. With
    // upload_ms 0 the first stale picture already ends the loop.
    if (spent.count() >= upload_ms) {
      complete = false;
      break;
    }
    texture_for(q->src);
  }
  // With kMaxWaits at 2, two calls in a row may return false; the third draws and uploads the rest
  // inside draw().
  if (!complete && waits_ < kMaxWaits) {
    ++waits_;
    return false;
  }
  waits_ = 0;
  draw(list, w, h, box, fb_w, fb_h, bars, over);
  return true;
}

void GlRenderer::replay(const eng::DisplayList& list) {
  for (const eng::DrawCmd& cmd : list) {
    // Makes room for the largest possible command beforehand, so a command is not split and its
    // vertex numbers fit 16 bits.
    if (mesh_.vertices().size() + Mesh::kMaxCommandVertices > kMaxVertices) submit();
    // Taken after the possible submit(), which empties the mesh. They mark where this command
    // starts, for truncate() and use().
    const std::size_t vertices = mesh_.vertices().size(), at = mesh_.indices().size();
    std::visit(
        [&](const auto& c) {
          using T = std::decay_t<decltype(c)>;
          if constexpr (std::is_same_v<T, eng::ClearCmd>) {
            clear(c);
          } else if constexpr (std::is_same_v<T, eng::QuadCmd>) {
            if (!mesh_.quad(c)) return;
            // Asked for after quad() accepted the command, which rules out a null source and
            // spares uploads for quads that draw nothing.
            const GLuint t = texture_for(c.src);
            if (!t) {
              mesh_.truncate(vertices, at);  // too large for the device: not drawn
              return;
            }
            use(t, c.blend, at);
          } else {
            if constexpr (std::is_same_v<T, eng::PolyCmd>) {
              if (!mesh_.poly(c)) return;
            } else {
              if (!mesh_.ellipse(c)) return;
            }
            use(white_, c.blend, at);
          }
        },
        cmd);
  }
}

// --- textures ---

bool GlRenderer::Entry::holds(const eng::Pixmap& p) const {
  // Sizes must match because later uploads may write into the existing storage. The version is not
  // compared here; the callers do that.
  return !pix.expired() && w == p.w && h == p.h && channels == p.channels;
}

bool GlRenderer::stale(const eng::Pixmap& p) const {
  // find() rather than operator[], so that asking adds no entry.
  const auto it = textures_.find(&p);
  return it == textures_.end() || !it->second.holds(p) || it->second.version != p.version;
}

GLuint GlRenderer::texture_for(const eng::PixmapPtr& p) {
  // The border adds a texel on each side: with a limit of 4096, a picture 4094 wide fits and one
  // 4095 wide is refused.
  const int tw = p->w + 2, th = p->h + 2;
  if (tw > max_texture_ || th > max_texture_) return 0;
  Entry& e = textures_[p.get()];
  if (e.texture && !e.holds(*p)) {
    glDeleteTextures(1, &e.texture);
    // GL unbinds a deleted texture and may hand its name out again; a remembered binding would
    // then make submit() skip a bind it needs.
    if (bound_ == e.texture) bound_ = 0;
    e = Entry{};
  }
  // Stamped even when no upload is needed, or evict() would drop a texture still in use.
  e.last_used = frame_;
  if (e.texture && e.version == p->version) return e.texture;
  const bool coverage = p->channels == 1;
  const GLenum format = coverage ? GL_LUMINANCE_ALPHA : GL_RGBA;
  const bool fresh = !e.texture;
  if (fresh) {
    e.pix = p;
    e.w = p->w;
    e.h = p->h;
    e.channels = p->channels;
    glGenTextures(1, &e.texture);
  }
  glBindTexture(GL_TEXTURE_2D, e.texture);
  bound_ = e.texture;
  if (fresh) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // ES 2 requires clamping for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  // Coverage maps are sent whole at each change, since the partial uploads below pass the pixmap's
  // own bytes as RGBA.
  if (fresh || coverage) {
    // One call with the border, which a new texture's texels do not always hold.
    bordered(*p);
    // Coverage rows are 2 bytes a texel: a map 5 wide has rows of (5 + 2) * 2 = 14 bytes, which an
    // alignment of 4 would read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, coverage ? 2 : 4);
    glTexImage2D(GL_TEXTURE_2D, 0, format, tw, th, 0, format, GL_UNSIGNED_BYTE, scratch_.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A large picture's copy is not kept.
    if (scratch_.capacity() > kKeepScratchBytes) std::vector<std::uint8_t>().swap(scratch_);
  } else if (p->changed_version == p->version && e.version + 1 == p->version) {
    // Changed in a band of rows since the version this texture holds (an animation's frame
    // made from an earlier one): those rows alone.
    if (p->changed_bottom > p->changed_top)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 1 + p->changed_top, p->w, p->changed_bottom - p->changed_top,
                      GL_RGBA, GL_UNSIGNED_BYTE, p->at(0, p->changed_top));
  } else {
    // Offset by one texel so the transparent border from the first upload survives.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 1, p->w, p->h, GL_RGBA, GL_UNSIGNED_BYTE, p->px.data());
  }
  e.version = p->version;
  return e.texture;
}

// A coverage map goes up as luminance and alpha, both its byte, so that it samples as white
// at its alpha like a four-byte picture.
void GlRenderer::bordered(const eng::Pixmap& p) {
  const std::size_t bytes = p.channels == 1 ? 2 : 4;
  const std::size_t row = (static_cast<std::size_t>(p.w) + 2) * bytes;
  // Zeroes the whole buffer, leftovers of an earlier picture included; the border is what the copy
  // below leaves untouched.
  scratch_.assign(row * (static_cast<std::size_t>(p.h) + 2), 0);
  for (int y = 0; y < p.h; ++y) {
    const std::uint8_t* from = p.at(0, y);
    // Skips the top border row and the left border texel. For an RGBA picture 3 wide, rows take 20
    // bytes and the first pixel goes to byte 24.
    std::uint8_t* to = scratch_.data() + row * (static_cast<std::size_t>(y) + 1) + bytes;
    if (bytes == 4) {
      std::memcpy(to, from, static_cast<std::size_t>(p.w) * 4);
    } else {
      for (int x = 0; x < p.w; ++x) to[2 * x] = to[2 * x + 1] = from[x];
    }
  }
}

void GlRenderer::evict() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    Entry& e = it->second;
    // A texture last used in frame 100 survives through frame 160 and goes in 161; one whose
    // pixmap is gone goes at once.
    if (!e.pix.expired() && e.last_used + kKeepFrames >= frame_) {
      ++it;
      continue;
    }
    glDeleteTextures(1, &e.texture);
    if (bound_ == e.texture) bound_ = 0;
    it = textures_.erase(it);
  }
}

// --- batches ---

void GlRenderer::use(GLuint texture, eng::Blend blend, std::size_t at) {
  if (!batches_.empty() && batches_.back().texture == texture && batches_.back().blend == blend)
    return;
  // `at` is where the new command's indices begin, so the previous batch ends there. The new
  // batch's count stays 0 until the next use() or submit() closes it.
  if (!batches_.empty()) batches_.back().count = at - batches_.back().first;
  batches_.push_back({texture, blend, at, 0});
}

void GlRenderer::submit() {
  const auto& indices = mesh_.indices();
  if (!batches_.empty()) batches_.back().count = indices.size() - batches_.back().first;
  if (!indices.empty()) {
    const auto& vertices = mesh_.vertices();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                 GL_STREAM_DRAW);
    for (const Batch& b : batches_) {
      if (b.count == 0) continue;
      if (b.texture != bound_) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        bound_ = b.texture;
      }
      if (static_cast<int>(b.blend) != blend_) {
        set_blend(b.blend);
        blend_ = static_cast<int>(b.blend);
      }
      // The offset is in bytes: a batch starting at index 6 begins at byte 12.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_SHORT,
                     reinterpret_cast<const void*>(b.first * sizeof(std::uint16_t)));
    }
  }
  batches_.clear();
  mesh_.clear();
}

void GlRenderer::clear(const eng::ClearCmd& c) {
  // What was gathered so far must reach the framebuffer first, or it would be drawn over the clear
  // instead of being wiped by it.
  submit();
  const float a = c.alpha >= 0 ? std::min(c.alpha, 1.0f) : 0.0f;  // NaN reads as 0
  glClearColor(channel(c.color.r, a), channel(c.color.g, a), channel(c.color.b, a), a);
  glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace platform
