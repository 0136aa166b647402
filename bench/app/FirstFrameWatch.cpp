// Watches a window's first frames as a user without a compositing window manager sees them: the
// root window grabbed every 10 ms from the moment the window of the given title is mapped, for
// the given time, and each grab's share of black pixels inside the window's area. A window
// manager must keep _NET_CLIENT_LIST (openbox does). bench/scripts/first-frame runs it beside
// the program under Xvfb and openbox.
//
//   fendrel_first_frame_watch TITLE [SECONDS]        (default 3)
//
// Prints one line per grab and a summary; exit code 0 when no grab showed the window's area
// mostly black, 1 when one did, 2 when the window never showed (two minutes) or the display
// cannot be read.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TFree {
  void operator()(void *p) const { std::free(p); }
};
template <typename T> using TReply = std::unique_ptr<T, TFree>;

xcb_atom_t Atom(xcb_connection_t *c, const char *name) {
  const TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::string Property(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
  const TReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr));
  if (!reply || reply->format != 8) return {};
  return std::string(static_cast<const char *>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// The managed, viewable window of that title.
std::optional<xcb_window_t> FindWindow(xcb_connection_t *c, xcb_window_t root, const std::string &title) {
  static const xcb_atom_t clients = Atom(c, "_NET_CLIENT_LIST"), name = Atom(c, "_NET_WM_NAME"),
                          utf8 = Atom(c, "UTF8_STRING");
  const TReply<xcb_get_property_reply_t> list(
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, clients, XCB_ATOM_WINDOW, 0, 4096), nullptr));
  if (!list || list->format != 32) return std::nullopt;
  const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(list.get()));
  const int count = xcb_get_property_value_length(list.get()) / 4;
  for (int i = 0; i < count; ++i) {
    if (Property(c, ids[i], name, utf8) != title &&
        Property(c, ids[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING) != title)
      continue;
    const TReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, ids[i]), nullptr));
    if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) return ids[i];
  }
  return std::nullopt;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TITLE [SECONDS]\n", argv[0]);
    return 2;
  }
  const std::string title = argv[1];
  const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
  int screenNumber = 0;
  xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
  if (!c || xcb_connection_has_error(c)) {
    std::fprintf(stderr, "first-frame-watch: no display\n");
    return 2;
  }
  const xcb_setup_t *setup = xcb_get_setup(c);
  xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
  int bitsPerPixel = 0;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == screen->root_depth) bitsPerPixel = f.data->bits_per_pixel;
  if (bitsPerPixel != 32 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
    std::fprintf(stderr, "first-frame-watch: needs a 24-bit screen of 32-bit pixels\n");
    return 2;
  }

  using TClock = std::chrono::steady_clock;
  const auto giveUp = TClock::now() + std::chrono::minutes(2);
  std::optional<xcb_window_t> window;
  while (!(window = FindWindow(c, screen->root, title)))
    if (TClock::now() > giveUp) {
      std::fprintf(stderr, "first-frame-watch: no window \"%s\" showed\n", title.c_str());
      return 2;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

  const auto mapped = TClock::now();
  const auto end = mapped + std::chrono::duration<double>(seconds);
  int grabs = 0, mostlyBlack = 0;
  double lastBlackMs = -1;
  for (auto next = mapped; TClock::now() < end; next += std::chrono::milliseconds(10)) {
    std::this_thread::sleep_until(next);
    const double at = std::chrono::duration<double, std::milli>(TClock::now() - mapped).count();
    const TReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, *window), nullptr));
    const TReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, *window, screen->root, 0, 0), nullptr));
    if (!geometry || !origin) break; // the window is gone
    // The window's area on the screen.
    const int x0 = std::max<int>(origin->dst_x, 0), y0 = std::max<int>(origin->dst_y, 0);
    const int x1 = std::min<int>(origin->dst_x + geometry->width, screen->width_in_pixels);
    const int y1 = std::min<int>(origin->dst_y + geometry->height, screen->height_in_pixels);
    if (x1 <= x0 || y1 <= y0) continue;
    const TReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<int16_t>(x0),
                      static_cast<int16_t>(y0), static_cast<uint16_t>(x1 - x0),
                      static_cast<uint16_t>(y1 - y0), ~0u),
        nullptr));
    if (!image) continue;
    const auto *pixels = reinterpret_cast<const uint32_t *>(xcb_get_image_data(image.get()));
    const long count = static_cast<long>(x1 - x0) * (y1 - y0);
    long black = 0;
    for (long i = 0; i < count; ++i) {
      const uint32_t p = pixels[i];
      if (((p >> 16) & 0xff) < 24 && ((p >> 8) & 0xff) < 24 && (p & 0xff) < 24) ++black;
    }
    const double share = 100.0 * static_cast<double>(black) / static_cast<double>(count);
    ++grabs;
    if (share > 50) {
      ++mostlyBlack;
      lastBlackMs = at;
    }
    std::printf("%7.1f ms  %dx%d  black %5.1f %%\n", at, x1 - x0, y1 - y0, share);
  }
  std::printf("grabs %d, mostly black %d", grabs, mostlyBlack);
  if (mostlyBlack) std::printf(", the last at %.1f ms after the map", lastBlackMs);
  std::printf("\n");
  xcb_disconnect(c);
  return mostlyBlack ? 1 : 0;
}
