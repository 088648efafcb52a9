// Where the frame window draws on X11: a shared-memory image the X server
// reads straight from our memory (MIT-SHM), put on the window in the changed
// rectangles alone, without waiting for the server. SDL's own surface update
// waits for a full round trip (XSync) on every frame; here the server's note
// that it has read the image (its completion event) is looked for only
// before the image is written again, when it has long arrived.
//
// The image belongs to a display connection of our own, which draws into
// SDL's window by its id; SDL keeps handling that window's events.
#pragma once

#include <SDL.h>

#include <memory>

namespace zel::host {

class X11ShmTarget {
 public:
  // Null when the window is not on X11 or the server has no shared memory
  // (a remote display), or no 24-bit true-colour visual.
  static std::unique_ptr<X11ShmTarget> Create(SDL_Window* window);
  ~X11ShmTarget();
  X11ShmTarget(const X11ShmTarget&) = delete;
  X11ShmTarget& operator=(const X11ShmTarget&) = delete;

  // The pixels to draw into, the window's size, XRGB (SDL_PIXELFORMAT_RGB888):
  // made again when the window's size changed. Waits until the server has
  // read the last image put. Null when no image can be made.
  SDL_Surface* Surface();
  // Shows `count` rectangles of the surface in the window.
  void Put(const SDL_Rect* rects, int count);

 private:
  struct Connection;
  explicit X11ShmTarget(std::unique_ptr<Connection> connection);
  void WaitForServer();
  bool MakeImage(int width, int height);
  void FreeImage();

  std::unique_ptr<Connection> x_;
  SDL_Window* window_ = nullptr;
};

}  // namespace zel::host
