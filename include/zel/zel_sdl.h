/**
 * \file zel_sdl.h
 * \brief A ready SDL2 backend for the lobby of zel.h: a window, the popup,
 *        pointer and keys, sound, and a frame loop, in a few calls.
 *
 * \code
 *   zel_options options;
 *   zel_options_init(&options);
 *   options.casino_root = "/usr/share/zel/casino";
 *   options.on_event = on_event;               // StartGame and the rest
 *   zel_sdl_options window;
 *   zel_sdl_options_init(&window);
 *   zel_sdl* sdl = NULL;
 *   int error = zel_sdl_open(&options, &window, &sdl);
 *   if (error != ZEL_OK) { fprintf(stderr, "%s\n", zel_sdl_error_string(error)); return 1; }
 *   zel_sdl_run(sdl);                          // until the window is closed
 *   zel_sdl_close(sdl);
 * \endcode
 *
 * The backend creates the lobby itself (zel_lobby_create with the host's
 * options) and keeps it for its whole life; zel_sdl_lobby gives it to the host
 * for the calls of zel.h (host messages, volumes, snapshots). It takes over
 * zel_options::wake (the host's own wake, when given, is still called) and
 * sees every event before the host's zel_options::on_event does: it answers
 * ::ZEL_EVENT_REPAINT, ::ZEL_EVENT_POPUP_CHANGED and ::ZEL_EVENT_CURSOR_CHANGED
 * itself and passes every event on.
 *
 * What the window does:
 * - The lobby's 800 x 465 frame fills the window, scaled smoothly when the
 *   window is larger or smaller, its shape kept between black bars. Only what
 *   changed is presented; nothing at all when nothing changed.
 * - The popup is a window of its own above the lobby that never takes the
 *   focus nor a click: on X11 its input shape is empty (clicks reach the lobby
 *   below); elsewhere it is placed so that it never covers the pointer.
 * - The left button and pointer motion go to zel_lobby_pointer, leaving the
 *   window to ::ZEL_POINTER_LEAVE; Tab, the arrows, Enter, Space, Escape and
 *   the digits (also on the keypad) to zel_lobby_key; focus changes to
 *   zel_lobby_set_focused. Every other key is the host's
 *   (zel_sdl_options::on_sdl_event).
 * - Sound plays through SDL audio, pulling zel_lobby_mix on SDL's audio thread.
 * - The loop sleeps until the lobby's next work (zel_lobby_process's answer),
 *   an SDL event, a wake from another thread, or the host's own deadline.
 *
 * Conventions: as zel.h. Every function must be called on the thread that
 * called zel_sdl_open (SDL's video thread, normally the main thread), except
 * zel_sdl_options_init and zel_sdl_error_string (any thread). Results are
 * ::ZEL_OK or a negative code, zel.h's `ZEL_E_*` or this header's
 * `ZEL_SDL_E_*`. Lobby pixels are the lobby's own coordinates, 0..799 x 0..464.
 */
#ifndef ZEL_ZEL_SDL_H
#define ZEL_ZEL_SDL_H

#include <stddef.h>
#include <stdint.h>

#include "zel.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(ZEL_SDL_BUILDING) && defined(__GNUC__)
/** \brief Marks the functions libzel-sdl exports (its only visible symbols). */
#define ZEL_SDL_API __attribute__((visibility("default")))
#else
/** \brief Marks the functions libzel-sdl exports; nothing for a host. */
#define ZEL_SDL_API
#endif

/** \brief The SDL event a host hook is handed (SDL.h defines it). */
union SDL_Event;
/** \brief The SDL window the backend opened (SDL.h defines it). */
struct SDL_Window;

/** \name Result codes of this backend, beside zel.h's
 *  \{ */
#define ZEL_SDL_E_DISPLAY (-64) /**< No display to show a window on (none named, or it does not answer). */
#define ZEL_SDL_E_WINDOW (-65)  /**< SDL could not open the window. */
/** \} */

/** \brief Up to this many layers of the host's own over the lobby (zel_sdl_set_layer). */
#define ZEL_SDL_MAX_LAYERS 4

/** \brief The backend: opaque, made by zel_sdl_open, freed by zel_sdl_close. */
typedef struct zel_sdl zel_sdl;

/**
 * \brief How the window is opened. Fill it with zel_sdl_options_init, then
 *        change what you need. Strings are copied by zel_sdl_open.
 */
typedef struct zel_sdl_options {
  size_t size;       /**< sizeof(zel_sdl_options) as the caller's header knows it (zel_sdl_options_init sets it). */
  const char* title; /**< The window's title; NULL: "Casino lobby". */
  /**
   * Window pixels per lobby pixel at start; 0 (the default): from the
   * display's DPI (96 DPI is 1; 1.5, 2 or 3 above). Whatever is asked, the
   * window never opens larger than the display's work area and opens fully
   * on it; the lobby then keeps its shape, smaller.
   */
  double scale;
  /**
   * Called for every SDL event before the backend looks at it, on the
   * backend's thread, from zel_sdl_step. Return nonzero to take the event
   * (the backend then ignores it), 0 to let the backend handle it. May call
   * any function of zel.h and of this header except zel_sdl_close. May be NULL.
   */
  int (*on_sdl_event)(void* user, const union SDL_Event* event);
  /** Handed to on_sdl_event unchanged. */
  void* user;
} zel_sdl_options;

/**
 * \brief Counters of what the window presented, for a host's measurements.
 */
typedef struct zel_sdl_stats {
  size_t size;            /**< sizeof(zel_sdl_stats) of the caller; set it before the call. */
  long frames;            /**< Frames presented (renders that changed something, and full redraws). */
  int64_t first_frame_ms; /**< When the first frame was presented, on zel_sdl_now's clock; -1: none yet. */
  int64_t pixels;         /**< Window pixels presented over all frames. */
  int64_t changed_pixels; /**< Lobby pixels the lobby reported changed over all frames. */
} zel_sdl_stats;

/**
 * \brief Fills `options` with the defaults and its `size`.
 * \param options the record to fill; nothing happens when NULL.
 * \threadsafety Any thread.
 */
ZEL_SDL_API void zel_sdl_options_init(zel_sdl_options* options);

/**
 * \brief A short English text for a result code of this header or of zel.h.
 * \param code a result of any function of this header or of zel.h.
 * \returns a static string, never NULL.
 * \threadsafety Any thread.
 */
ZEL_SDL_API const char* zel_sdl_error_string(int code);

/**
 * \brief Starts SDL's video (and, with zel_options::sound_card, its audio),
 *        opens the window and creates the lobby in it.
 *
 * The lobby's start events (a notice for a missing room among them) reach
 * zel_options::on_event before this returns. When no sound device opens, the
 * lobby is created without a sound card (zel_sdl_has_sound gives 0) and runs
 * on, silent. The window shows the first frame at the first zel_sdl_step.
 *
 * \param options the lobby's options (copied, see zel_options_init).
 * \param window_options the window's options; NULL: the defaults.
 * \param out receives the backend on success, NULL on failure.
 * \returns ::ZEL_OK; ::ZEL_E_ARGUMENT for a null `options` or `out`;
 *          ::ZEL_E_OPTIONS for a window_options size smaller than the first
 *          version's; ::ZEL_SDL_E_DISPLAY when no display shows windows (SDL's
 *          drivers that draw into memory count only when asked for by name in
 *          SDL_VIDEODRIVER); ::ZEL_SDL_E_WINDOW when SDL cannot open the
 *          window; or what zel_lobby_create returns.
 * \threadsafety The calling thread becomes the backend's (and the lobby's) thread.
 */
ZEL_SDL_API int zel_sdl_open(const zel_options* options, const zel_sdl_options* window_options, zel_sdl** out);

/**
 * \brief One turn of the frame loop, for a host with its own loop.
 *
 * Waits until the lobby's next work, an SDL event, a wake, or `until_ms`,
 * whichever comes first; then hands every pending SDL event to the host's hook
 * and the lobby, runs zel_lobby_process, and presents what changed.
 *
 * \param sdl the backend.
 * \param until_ms the latest time to return at, on zel_sdl_now's clock; -1: no
 *        deadline of the host's; a time already past: no wait at all.
 * \returns 1 while the loop should go on, 0 once the window was closed or
 *          zel_sdl_quit was called, ::ZEL_E_ARGUMENT for a null backend.
 * \threadsafety The backend's thread, not from inside a callback.
 */
ZEL_SDL_API int zel_sdl_step(zel_sdl* sdl, int64_t until_ms);

/**
 * \brief Runs zel_sdl_step until the window is closed or zel_sdl_quit is called.
 * \param sdl the backend.
 * \returns ::ZEL_OK, or ::ZEL_E_ARGUMENT for a null backend.
 * \threadsafety The backend's thread, not from inside a callback.
 */
ZEL_SDL_API int zel_sdl_run(zel_sdl* sdl);

/**
 * \brief Ends the loop: the current or next zel_sdl_step returns 0.
 * \param sdl the backend; NULL does nothing.
 * \threadsafety The backend's thread (callbacks included).
 */
ZEL_SDL_API void zel_sdl_quit(zel_sdl* sdl);

/**
 * \brief The backend's clock: milliseconds of a monotonic clock, the clock the
 *        lobby is given (zel_lobby_process) and zel_sdl_step's `until_ms` reads.
 * \param sdl the backend (the clock is the same for every backend).
 * \returns the time in milliseconds.
 * \threadsafety Any thread.
 */
ZEL_SDL_API int64_t zel_sdl_now(const zel_sdl* sdl);

/**
 * \brief The lobby shown, for the calls of zel.h.
 * \param sdl the backend.
 * \returns the lobby, owned by the backend (destroyed by zel_sdl_close); NULL for a null backend.
 * \threadsafety The backend's thread.
 */
ZEL_SDL_API zel_lobby* zel_sdl_lobby(zel_sdl* sdl);

/**
 * \brief The SDL window the lobby is shown in (to set its icon, say).
 * \param sdl the backend.
 * \returns the window, owned by the backend; NULL for a null backend.
 * \threadsafety The backend's thread.
 */
ZEL_SDL_API struct SDL_Window* zel_sdl_window(zel_sdl* sdl);

/**
 * \brief Whether a sound device plays the lobby's sound.
 * \param sdl the backend.
 * \returns 1 playing, 0 without sound (not asked for, or no device opened),
 *          ::ZEL_E_ARGUMENT for a null backend.
 * \threadsafety The backend's thread.
 */
ZEL_SDL_API int zel_sdl_has_sound(const zel_sdl* sdl);

/**
 * \brief Puts a picture of the host's own over the lobby (a banner, a note),
 *        or takes one away.
 *
 * Layers are drawn in index order over the lobby's frame, scaled with it; the
 * lobby itself and its snapshots never see them.
 * \param sdl the backend.
 * \param layer 0 to ::ZEL_SDL_MAX_LAYERS - 1.
 * \param argb `width` x `height` pixels, 0xAARRGGBB with premultiplied alpha,
 *        rows top down without gaps (copied); NULL removes the layer.
 * \param width, height the picture's size, 1 to 800 and 1 to 465 (ignored for NULL).
 * \param x, y where its top-left corner goes, in lobby pixels (it is clipped to the frame).
 * \returns ::ZEL_OK, or ::ZEL_E_ARGUMENT.
 * \threadsafety The backend's thread.
 */
ZEL_SDL_API int zel_sdl_set_layer(zel_sdl* sdl, int layer, const uint32_t* argb, int width, int height, int x, int y);

/**
 * \brief What the window presented so far.
 * \param sdl the backend.
 * \param stats receives the counters; its `size` must be set by the caller.
 * \returns ::ZEL_OK, or ::ZEL_E_ARGUMENT.
 * \threadsafety The backend's thread.
 */
ZEL_SDL_API int zel_sdl_stats_get(const zel_sdl* sdl, zel_sdl_stats* stats);

/**
 * \brief Stops the sound, destroys the lobby (zel_lobby_destroy), closes the
 *        window and quits the SDL subsystems zel_sdl_open started.
 * \param sdl the backend; NULL does nothing.
 * \threadsafety The backend's thread, not from inside a callback.
 */
ZEL_SDL_API void zel_sdl_close(zel_sdl* sdl);

#ifdef __cplusplus
}
#endif

#endif /* ZEL_ZEL_SDL_H */
