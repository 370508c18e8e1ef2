#include "platform/web/browser.hpp"

#include <GLES2/gl2.h>
#include <emscripten/emscripten.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "app/dump.hpp"
#include "app/run.hpp"
#include "engine/json.hpp"
#include "engine/pixmap.hpp"
#include "engine/world.hpp"
#include "game/core/globals.hpp"
#include "platform/web/web_feedback.hpp"
#include "platform/web/web_services.hpp"
#include "platform/web/web_storage.hpp"

extern "C" {
// The page's side, in the JavaScript library.
void yatai_page_listen();
void yatai_page_event(const char* name);
}

namespace platform {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kDataDir = "/data";
// Around the letterboxed surface, the page's own background.
constexpr eng::Color kBars{112, 98, 80};
// A display frame sends the graphics card at most about this much of new pictures; a frame
// that needs more is shown a display frame or two later, and the game's steps keep time.
constexpr double kUploadMs = 3;
// The finished sessions' runs the page keeps at hand.
constexpr std::size_t kKeptRuns = 16;

Browser* g_browser = nullptr;

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void* user) {
  if (service_field_shown()) return EM_FALSE;  // typed into the services' field
  const int code = e->keyCode == 38 ? eng::kKeyUp : e->keyCode == 32 ? eng::kKeySpace : -1;
  if (code < 0) return EM_FALSE;
  if (!e->repeat) static_cast<Browser*>(user)->key(code, type == EMSCRIPTEN_EVENT_KEYDOWN);
  return EM_TRUE;  // the keys that play never scroll the page
}

EM_BOOL on_context_lost(int, const void*, void* user) {
  static_cast<Browser*>(user)->graphics_lost();
  return EM_TRUE;
}

EM_BOOL on_context_restored(int, const void*, void* user) {
  static_cast<Browser*>(user)->graphics_restored();
  return EM_TRUE;
}

EM_BOOL on_display_frame(double, void* user) {
  static_cast<Browser*>(user)->display_frame();
  return EM_TRUE;  // as long as the page lives
}

}  // namespace

Browser::Browser(const app::Options& o, std::unique_ptr<app::ScriptReader> script) {
  keep_saves_in_storage();
  loop_ = std::make_unique<app::Loop>(o, o.data_dir.empty() ? kDataDir : o.data_dir, kSaveDir, clock_);
  loop_->set_hooks(this);
  loop_->use_feedback(&web_feedback());
  loop_->play_script(std::move(script));
  loop_->on_run([this](const app::Run& run) {
    runs_.push_back(app::format_run(run));
    if (runs_.size() > kKeptRuns) runs_.pop_front();
  });
  mark_ = std::make_unique<app::ScreenMark>(loop_->canvas().sprites(), loop_->canvas().fonts());

  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.alpha = EM_FALSE;  // the surface is opaque: nothing of the page shows through
  attrs.depth = EM_FALSE;
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_FALSE;  // shapes bring their own anti-aliased edges
  attrs.majorVersion = 1;
  gl_context_ = emscripten_webgl_create_context(kCanvas, &attrs);
  graphics_restored();
  if (!gl_ || !gl_->usable()) yatai_page_event("no-webgl");
  emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, on_context_lost);
  emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE, on_context_restored);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_key);
  yatai_page_listen();
  loop_->start();
}

void Browser::display_frame() {
  if (hidden_) return;
  if (!away() || pause_open_) loop_->run_due(clock_.now_ms());
  draw();
  int cw = 0, ch = 0;
  emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
  if (loop_->canvas().surface_w() > 0) keep_service_field(*loop_, surface_box(cw, ch));
}

void Browser::after_frame() {
  if (audio_) audio_->frame_ran();
  redraw_ = true;
  if (!first_press_seen_ && !loop_->watching() && loop_->input().pressed(eng::kKeyUp)) {
    first_press_seen_ = true;
    yatai_page_event("first-press");
  }
}

PixelBox Browser::surface_box(int cw, int ch) const {
  const eng::Canvas& c = loop_->canvas();
  const double s = std::min(static_cast<double>(cw) / c.surface_w(),
                            static_cast<double>(ch) / c.surface_h());
  const int w = static_cast<int>(c.surface_w() * s), h = static_cast<int>(c.surface_h() * s);
  return {(cw - w) / 2, (ch - h) / 2, w, h};
}

void Browser::draw() {
  int cw = 0, ch = 0;
  emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
  const eng::Canvas& c = loop_->canvas();
  if (!gl_ || cw <= 0 || ch <= 0 || c.surface_w() <= 0 || c.surface_h() <= 0) return;
  if (!redraw_ && cw == drawn_w_ && ch == drawn_h_) return;  // the canvas still shows it
  const PixelBox box = surface_box(cw, ch);
  const eng::DisplayList* over = nullptr;
  if (const auto kind = loop_->mark()) {
    // The mark keeps its size on the screen, whatever the surface's to the box's.
    const double ppp = emscripten_get_device_pixel_ratio() * c.surface_w() / std::max(1, box.w);
    over = &mark_->list(c.surface_w(), c.surface_h(), ppp, *kind, loop_->mark_in_spanish());
  }
  if (!gl_->draw_within(kUploadMs, c.frame(), c.surface_w(), c.surface_h(), box, cw, ch, kBars, over))
    return;  // its pictures go on arriving at the next display frame
  drawn_w_ = cw;
  drawn_h_ = ch;
  redraw_ = false;
  if (!first_drawn_) {
    first_drawn_ = true;
    yatai_page_event("first-frame");
    // Sound waits for the player's first gesture anyway: its output opens once the title
    // shows, so as not to hold the title back.
    audio_ = std::make_unique<WebAudio>(loop_->mixer());
    audio_->set_away(away());
  }
}

void Browser::graphics_lost() { gl_.reset(); }

std::string Browser::watch(const std::string& run) {
  std::string why;
  return loop_->watch(std::string_view(run), why) ? std::string() : why;
}

void Browser::graphics_restored() {
  if (gl_context_ <= 0) return;
  emscripten_webgl_make_context_current(gl_context_);
  gl_ = std::make_unique<GlRenderer>();
  redraw_ = true;
}

void Browser::pointer(int id, bool primary, int phase, double x, double y) {
  using Phase = app::Demo::Phase;
  if (!loop_->admit(app::Demo::Device::Finger, id,
                    phase == 0 ? Phase::Press : phase == 1 ? Phase::Move : Phase::Release))
    return;
  int cw = 0, ch = 0;
  emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
  const eng::Display& d = loop_->world().display();
  if (loop_->canvas().surface_w() <= 0 || cw <= 0 || ch <= 0) return;
  const PixelBox box = surface_box(cw, ch);
  const double dx = (x - box.x) * d.display_w / std::max(1, box.w);
  const double dy = (y - box.y) * d.display_h / std::max(1, box.h);
  // The primary pointer (the mouse, the first finger) is the game's pointer; every finger
  // holds the game button's touch area.
  const int game_id = primary ? 0 : 1 + std::abs(id) % 7;
  eng::Input& input = loop_->input();
  if (phase == 1) {
    input.pointer_move(game_id, dx, dy);
  } else {
    input.pointer_event(game_id, dx, dy, phase == 0);
  }
}

void Browser::key(int code, bool down) {
  using Phase = app::Demo::Phase;
  if (loop_->admit(app::Demo::Device::Key, code, down ? Phase::Press : Phase::Release))
    loop_->input().key_event(code, down);
}

void Browser::set_hidden(bool hidden) {
  const bool was = away();
  hidden_ = hidden;
  attention_changed(was);
}

void Browser::set_focused(bool focused) {
  const bool was = away();
  focused_ = focused;
  attention_changed(was);
}

void Browser::attention_changed(bool was_away) {
  if (!was_away && away()) {
    // Where no pause page can open, no frames run until the player is back.
    pause_open_ = loop_->leave();
    if (audio_) audio_->set_away(true);
  } else if (was_away && !away()) {
    loop_->come_back(clock_.now_ms());  // coming back never runs the time away
    if (audio_) audio_->set_away(false);
    pause_open_ = false;
    redraw_ = true;
  }
}

// --- the test hook ---

std::string Browser::state(const std::vector<std::string>& kinds) const {
  return app::dump_frame(loop_->world(), {}, kinds);
}

std::string Browser::runs() const {
  eng::JsonWriter out;
  out.begin_array();
  for (const std::string& run : runs_) out.value(run);
  out.end_array();
  return out.str();
}

void Browser::run_frames(long n) {
  for (long i = 0; i < n; ++i) loop_->step();
}

std::string Browser::time_frames(long n) {
  // The game's work, n frames in one go: nothing drawn between them, and a block long enough
  // for the page's coarse clock.
  const double start = emscripten_get_now();
  run_frames(n);
  const double game = (emscripten_get_now() - start) / static_cast<double>(std::max(1L, n));
  // Then the drawing of n more frames, each finished on the graphics card.
  std::vector<double> drawing;
  for (long i = 0; i < n; ++i) {
    run_frames(1);
    glFinish();
    const double drawn = emscripten_get_now();
    draw();
    glFinish();
    drawing.push_back(emscripten_get_now() - drawn);
  }
  double sum = 0;
  for (double x : drawing) sum += x;
  const double draw_mean = drawing.empty() ? 0.0 : sum / static_cast<double>(drawing.size());
  std::nth_element(drawing.begin(), drawing.begin() + static_cast<long>(drawing.size() / 2), drawing.end());
  std::ostringstream out;
  out << "{\"frames\":" << n << ",\"game_ms\":" << game << ",\"draw_ms\":" << draw_mean
      << ",\"draw_median_ms\":" << (drawing.empty() ? 0.0 : drawing[drawing.size() / 2])
      << ",\"commands\":" << loop_->canvas().frame().size() << "}";
  return out.str();
}

double Browser::picture_difference() {
  const eng::Canvas& c = loop_->canvas();
  const int w = c.surface_w(), h = c.surface_h();
  if (!gl_ || w <= 0 || h <= 0) return -1;
  GLuint texture = 0, fbo = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  gl_->draw(c.frame(), w, h, {0, 0, w, h}, w, h, eng::kBlack);
  std::vector<std::uint8_t> gpu(static_cast<std::size_t>(w) * h * 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, gpu.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &texture);
  redraw_ = true;

  const eng::Pixmap soft = c.render_last_frame();
  double sum = 0;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* g = gpu.data() + static_cast<std::size_t>(h - 1 - y) * w * 4;  // bottom-up
    const std::uint8_t* s = soft.at(0, y);
    for (int x = 0; x < w * 4; ++x) {
      if (x % 4 != 3) sum += std::abs(g[x] - s[x]);
    }
  }
  return sum / (3.0 * w * h);
}

void run_browser(const app::Options& o, std::unique_ptr<app::ScriptReader> script) {
  g_browser = new Browser(o, std::move(script));  // lives as long as the page
  emscripten_request_animation_frame_loop(on_display_frame, g_browser);
}

}  // namespace platform

// --- called by the page ---

extern "C" {

EMSCRIPTEN_KEEPALIVE void yatai_pointer(int id, int primary, int phase, double x, double y) {
  if (platform::g_browser) platform::g_browser->pointer(id, primary != 0, phase, x, y);
}

EMSCRIPTEN_KEEPALIVE void yatai_attention(int hidden, int focused) {
  if (!platform::g_browser) return;
  platform::g_browser->set_hidden(hidden != 0);
  platform::g_browser->set_focused(focused != 0);
}

// Plays a run's text for the player to watch: "" once it plays, else why it cannot; valid
// until the next call.
EMSCRIPTEN_KEEPALIVE const char* yatai_watch(const char* run) {
  static std::string out;
  out = platform::g_browser ? platform::g_browser->watch(run ? run : "") : "the game has not started";
  return out.c_str();
}

EMSCRIPTEN_KEEPALIVE int yatai_watching() { return platform::g_browser && platform::g_browser->watching() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE double yatai_frames() {
  return platform::g_browser ? static_cast<double>(platform::g_browser->frames_run()) : 0;
}

// The state dump with the objects of the comma-separated kinds; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* yatai_state(const char* kinds) {
  static std::string out;
  std::vector<std::string> list;
  std::stringstream in(kinds ? kinds : "");
  for (std::string k; std::getline(in, k, ',');) {
    if (!k.empty()) list.push_back(k);
  }
  out = platform::g_browser ? platform::g_browser->state(list) : "{}";
  return out.c_str();
}

// The last sessions' runs, a JSON array of their texts; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* yatai_runs() {
  static std::string out;
  out = platform::g_browser ? platform::g_browser->runs() : "[]";
  return out.c_str();
}

EMSCRIPTEN_KEEPALIVE void yatai_run_frames(double n) {
  if (platform::g_browser) platform::g_browser->run_frames(static_cast<long>(n));
}

// The demo's player stops where the game stands, with no hand-over.
EMSCRIPTEN_KEEPALIVE void yatai_stop_player() {
  if (platform::g_browser) platform::g_browser->stop_player();
}

EMSCRIPTEN_KEEPALIVE const char* yatai_time_frames(double n) {
  static std::string out;
  out = platform::g_browser ? platform::g_browser->time_frames(static_cast<long>(n)) : "{}";
  return out.c_str();
}

EMSCRIPTEN_KEEPALIVE double yatai_picture_difference() {
  return platform::g_browser ? platform::g_browser->picture_difference() : -1;
}

// Bytes of the heap in use by the game's allocations.
EMSCRIPTEN_KEEPALIVE double yatai_heap_in_use() { return static_cast<double>(mallinfo().uordblks); }
// The most the allocator has ever taken from the heap (its high-water mark).
EMSCRIPTEN_KEEPALIVE double yatai_heap_peak() { return static_cast<double>(mallinfo().usmblks); }

}  // extern "C"
