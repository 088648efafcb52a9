#include "host/sdl/x11_shm_target.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

namespace zel::host {

namespace {

// Set by the error handler below while the server attaches a segment.
bool attachFailed = false;

int NoteAttachError(Display*, XErrorEvent*) {
  attachFailed = true;
  return 0;
}

// What shmat gives for a segment it cannot attach.
void* const kNotAttached = reinterpret_cast<void*>(-1);  // NOLINT(performance-no-int-to-ptr): shmat's own value

// Shared memory reaches only a server on this machine.
bool IsLocal(const char* name) { return name != nullptr && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0); }

}  // namespace

struct X11ShmTarget::Connection {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  Visual* visual = nullptr;
  int completionEvent = 0;
  XShmSegmentInfo segment{};
  XImage* image = nullptr;
  SDL_Surface* surface = nullptr;
  bool pending = false;  // an image put that the server may still be reading
};

std::unique_ptr<X11ShmTarget> X11ShmTarget::Create(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  auto x = std::make_unique<Connection>();
  const char* name = DisplayString(info.info.x11.display);
  if (!IsLocal(name)) return nullptr;
  x->display = XOpenDisplay(name);
  if (x->display == nullptr) return nullptr;
  auto target = std::unique_ptr<X11ShmTarget>(new X11ShmTarget(std::move(x)));
  Connection& c = *target->x_;
  target->window_ = window;
  c.window = info.info.x11.window;
  XWindowAttributes attributes;
  if (!XShmQueryExtension(c.display) || !XGetWindowAttributes(c.display, c.window, &attributes)) return nullptr;
  c.visual = attributes.visual;
  if (attributes.depth != 24 || c.visual->red_mask != 0xFF0000 || c.visual->green_mask != 0xFF00 ||
      c.visual->blue_mask != 0xFF) {
    return nullptr;
  }
  c.gc = XCreateGC(c.display, c.window, 0, nullptr);
  c.completionEvent = XShmGetEventBase(c.display) + ShmCompletion;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (!target->MakeImage(width, height)) return nullptr;
  return target;
}

X11ShmTarget::X11ShmTarget(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}

X11ShmTarget::~X11ShmTarget() {
  FreeImage();
  if (x_->gc != nullptr) XFreeGC(x_->display, x_->gc);
  XCloseDisplay(x_->display);
}

bool X11ShmTarget::MakeImage(int width, int height) {
  Connection& c = *x_;
  c.image = XShmCreateImage(c.display, c.visual, 24, ZPixmap, nullptr, &c.segment, static_cast<unsigned>(width),
                            static_cast<unsigned>(height));
  if (c.image == nullptr) return false;
  c.segment.shmid =
      shmget(IPC_PRIVATE, static_cast<std::size_t>(c.image->bytes_per_line) * c.image->height, IPC_CREAT | 0600);
  if (c.segment.shmid < 0) {
    XDestroyImage(c.image);
    c.image = nullptr;
    return false;
  }
  c.segment.shmaddr = c.image->data = static_cast<char*>(shmat(c.segment.shmid, nullptr, 0));
  c.segment.readOnly = True;
  bool attached = static_cast<void*>(c.segment.shmaddr) != kNotAttached;
  if (attached) {
    // A server that cannot reach the segment answers with an error, which
    // Xlib's own handler would end the process for: caught here instead
    // (the handler is the process's, so it is put back at once).
    XSync(c.display, False);
    attachFailed = false;
    XErrorHandler previous = XSetErrorHandler(&NoteAttachError);
    attached = XShmAttach(c.display, &c.segment) != 0;
    XSync(c.display, False);
    XSetErrorHandler(previous);
    attached = attached && !attachFailed;
  }
  // Attached by the server (the sync made sure), the segment goes once both let it go.
  shmctl(c.segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (static_cast<void*>(c.segment.shmaddr) != kNotAttached) shmdt(c.segment.shmaddr);
    c.image->data = nullptr;
    XDestroyImage(c.image);
    c.image = nullptr;
    return false;
  }
  c.surface = SDL_CreateRGBSurfaceWithFormatFrom(c.image->data, width, height, 32, c.image->bytes_per_line,
                                                 SDL_PIXELFORMAT_RGB888);
  return c.surface != nullptr;
}

void X11ShmTarget::FreeImage() {
  Connection& c = *x_;
  if (c.image == nullptr) return;
  WaitForServer();
  if (c.surface != nullptr) SDL_FreeSurface(c.surface);
  c.surface = nullptr;
  XShmDetach(c.display, &c.segment);
  XSync(c.display, False);
  shmdt(c.segment.shmaddr);
  c.image->data = nullptr;
  XDestroyImage(c.image);
  c.image = nullptr;
}

void X11ShmTarget::WaitForServer() {
  Connection& c = *x_;
  XEvent event;
  while (c.pending) {
    // Read without a round trip; only a server still busy with the last image makes us wait.
    if (XCheckTypedEvent(c.display, c.completionEvent, &event)) {
      c.pending = false;
    } else {
      XPeekIfEvent(
          c.display, &event,
          [](Display*, XEvent* e, XPointer type) { return e->type == *reinterpret_cast<int*>(type) ? True : False; },
          reinterpret_cast<XPointer>(&c.completionEvent));
    }
  }
}

SDL_Surface* X11ShmTarget::Surface() {
  Connection& c = *x_;
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (c.image != nullptr && (c.image->width != width || c.image->height != height)) FreeImage();
  if (c.image == nullptr && !MakeImage(width, height)) return nullptr;
  WaitForServer();
  return c.surface;
}

void X11ShmTarget::Put(const SDL_Rect* rects, int count) {
  Connection& c = *x_;
  if (c.image == nullptr || count <= 0) return;
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& r = rects[i];
    // Only the last put asks for the completion event: the server handles them in order.
    XShmPutImage(c.display, c.window, c.gc, c.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                 static_cast<unsigned>(r.h), i == count - 1 ? True : False);
  }
  c.pending = true;
  XFlush(c.display);
}

}  // namespace zel::host
