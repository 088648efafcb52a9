/**
 * \file zel.h
 * \brief The lobby's C API: create a lobby, feed it input and time, take its
 *        frames, sound and events.
 *
 * A host creates one lobby from options, then runs a loop:
 *
 * \code
 *   zel_options options;
 *   zel_options_init(&options);
 *   options.casino_root = "/usr/share/zel/casino";
 *   options.on_event = on_event;               // StartGame and the rest
 *   zel_lobby* lobby = NULL;
 *   int error = zel_lobby_create(&options, &lobby);
 *   if (error != ZEL_OK) { fprintf(stderr, "%s\n", zel_error_string(error)); return 1; }
 *   for (;;) {
 *     int64_t next = zel_lobby_process(lobby, now_ms());   // events arrive here
 *     zel_lobby_render(lobby, pixels, stride, damage, 16, &n_damage);
 *     ... show the damaged rectangles, wait for input until `next` ...
 *   }
 *   zel_lobby_destroy(lobby);
 * \endcode
 *
 * Conventions of every function:
 * - Threads: a lobby belongs to the thread that created it. Every function that
 *   takes a lobby must be called on that thread, except zel_lobby_mix (the
 *   host's audio thread) and the `wake` callback, which the lobby calls from
 *   any thread. zel_options_init, zel_options_init_for, zel_api_version and
 *   zel_error_string may be called from any thread at any time.
 * - Errors: functions that return `int` give ::ZEL_OK (0) or a negative
 *   `ZEL_E_*` code; zel_error_string names it. Nothing is thrown, nothing
 *   aborts; a null lobby or a null pointer where one is needed gives
 *   ::ZEL_E_ARGUMENT.
 * - Events: delivered through zel_options::on_event on the lobby's thread,
 *   before the call that caused them returns (zel_lobby_create,
 *   zel_lobby_process, the input and host-message calls). A callback may call
 *   any function of this header except zel_lobby_destroy; events caused by such
 *   a call follow after the current one.
 * - Limits: one lobby per process at a time. The window services, the
 *   graphics engine, the message source and the communications component are
 *   process-wide, so a second zel_lobby_create while a lobby lives gives
 *   ::ZEL_E_BUSY. After zel_lobby_destroy a new lobby may be created.
 * - The libraries' log is process-wide too: while a lobby lives it goes to
 *   ::ZEL_EVENT_LOG (any sink set before is replaced, and none is set after).
 * - The lobby reads its files relative to the process's working directory:
 *   zel_lobby_create changes it to zel_options::casino_root and
 *   zel_lobby_destroy changes it back.
 */
#ifndef ZEL_ZEL_H
#define ZEL_ZEL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** \brief Marks the functions the library exports (default visibility under GCC and Clang). */
#ifndef ZEL_API
#if defined(__GNUC__) || defined(__clang__)
#define ZEL_API __attribute__((visibility("default")))
#else
#define ZEL_API
#endif
#endif

/** \brief Major version of this header: a library of another major refuses it. */
#define ZEL_API_VERSION_MAJOR 1
/** \brief Minor version of this header: grows with every addition. */
#define ZEL_API_VERSION_MINOR 4
/** \brief This header's version as one number: major in the high 16 bits, minor in the low. */
#define ZEL_API_VERSION ((ZEL_API_VERSION_MAJOR << 16) | ZEL_API_VERSION_MINOR)

/** \brief Width of the lobby's frame in pixels. */
#define ZEL_FRAME_WIDTH 800
/** \brief Height of the lobby's frame in pixels. */
#define ZEL_FRAME_HEIGHT 465

/** \name Result codes
 *  Every `int` result: 0 on success, else one of these (all negative).
 *  \{ */
#define ZEL_OK 0            /**< Success. */
#define ZEL_E_ARGUMENT (-1) /**< A null pointer, a value out of range or an unknown constant. */
#define ZEL_E_VERSION (-2)  /**< The options come from a header of another major version. */
#define ZEL_E_BUSY (-3)     /**< A lobby already lives in this process. */
#define ZEL_E_OPTIONS (-4)  /**< The options are inconsistent (size, casino kind, ranges). */
#define ZEL_E_ROOT (-5)     /**< The casino root cannot be entered. */
#define ZEL_E_CASINO (-6)   /**< The casino cannot be set up (e.g. NATS settings unreadable). */
#define ZEL_E_STATE (-7)    /**< The call is not allowed now (e.g. from inside a callback). */
#define ZEL_E_INTERNAL (-8) /**< The library failed unexpectedly (out of memory, ...). */
/** \} */

/** \name Casino kinds (zel_options::casino)
 *  \{ */
#define ZEL_CASINO_LOCAL 0 /**< The built-in local casino on the root's `data/casino.txt` (the default). */
#define ZEL_CASINO_NONE 1  /**< No live tables: the floor as the scripts describe it, nobody seated. */
#define ZEL_CASINO_NATS 2  /**< A live casino on NATS servers (the `nats_*` options). */
/** \} */

/** \name Pointer event kinds (zel_lobby_pointer)
 *  \{ */
#define ZEL_POINTER_MOVE 0  /**< The pointer moved to (x, y). */
#define ZEL_POINTER_DOWN 1  /**< The main button was pressed at (x, y). */
#define ZEL_POINTER_UP 2    /**< The main button was released at (x, y). */
#define ZEL_POINTER_LEAVE 3 /**< The pointer left the lobby (x and y are ignored). */
/** \} */

/** \name Keys (zel_lobby_key)
 *  The keys the lobby answers; every other key is the host's.
 *  \{ */
#define ZEL_KEY_TAB 9     /**< Next item (with ::ZEL_MOD_SHIFT: the previous one). */
#define ZEL_KEY_ENTER 13  /**< Presses the focused item. */
#define ZEL_KEY_ESCAPE 27 /**< Leaves the table dialog. */
#define ZEL_KEY_SPACE 32  /**< Presses the focused item. */
#define ZEL_KEY_0 48      /**< Digit 0; ZEL_KEY_0 + n is digit n (seats in the table dialog). */
#define ZEL_KEY_1 49      /**< Digit 1. */
#define ZEL_KEY_2 50      /**< Digit 2. */
#define ZEL_KEY_3 51      /**< Digit 3. */
#define ZEL_KEY_4 52      /**< Digit 4. */
#define ZEL_KEY_5 53      /**< Digit 5. */
#define ZEL_KEY_6 54      /**< Digit 6. */
#define ZEL_KEY_7 55      /**< Digit 7. */
#define ZEL_KEY_8 56      /**< Digit 8. */
#define ZEL_KEY_9 57      /**< Digit 9. */
#define ZEL_KEY_LEFT 256  /**< Focus to the nearest item on the left; in the table finder: the previous game filter. */
#define ZEL_KEY_RIGHT 257 /**< Focus to the nearest item on the right; in the table finder: the next game filter. */
#define ZEL_KEY_UP 258    /**< Focus to the nearest item above. */
#define ZEL_KEY_DOWN 259  /**< Focus to the nearest item below. */
#define ZEL_KEY_FIND 260  /**< Opens and closes the table finder (F3 in the reference host). */
/** \} */

/** \name Key modifiers (zel_lobby_key), or-ed together
 *  \{ */
#define ZEL_MOD_SHIFT 1 /**< Shift held: Tab goes backwards. */
#define ZEL_MOD_CTRL 2  /**< Ctrl held: the key is the host's. */
#define ZEL_MOD_ALT 4   /**< Alt held: the key is the host's. */
#define ZEL_MOD_SUPER 8 /**< The system key held: the key is the host's. */
/** \} */

/** \name Kinds of sound (zel_lobby_set_volume)
 *  \{ */
#define ZEL_SOUND_EFFECTS 0 /**< The animations' sounds. */
#define ZEL_SOUND_MUSIC 1   /**< The background music. */
#define ZEL_SOUND_AMBIENT 2 /**< The ambient sound. */
/** \} */

/** \name Log levels (zel_options::log_level, zel_event::value of ::ZEL_EVENT_LOG)
 *  \{ */
#define ZEL_LOG_INFO 0    /**< What the lobby did, for a log file. */
#define ZEL_LOG_WARNING 1 /**< Something was wrong and was skipped (a script mistake, a missing picture). */
#define ZEL_LOG_ERROR 2   /**< Something failed (a file, a server). */
#define ZEL_LOG_NONE 3    /**< As zel_options::log_level: no log events at all. */
/** \} */

/** \name Cursors (zel_lobby_cursor)
 *  \{ */
#define ZEL_CURSOR_ARROW 0 /**< The ordinary pointer. */
#define ZEL_CURSOR_WAIT 1  /**< The lobby is busy (loading a room). */
/** \} */

/** \name Event types (zel_event::type)
 *  Types may be added in later minor versions: ignore the ones you do not know.
 *  \{ */
/** A game is to start: `game` is its number, `text` the command text (e.g. `/TABLE:2001 /SEAT:3`, may be empty). */
#define ZEL_EVENT_START_GAME 1
/** Activation or rest begins (every zel_lobby_activate / zel_lobby_rest): `text` and `value` as the lobby gives them.
 */
#define ZEL_EVENT_BEGIN_INDICATION 2
/** Activation or rest is done. */
#define ZEL_EVENT_END_INDICATION 3
/** The keyboard focus moved: `text` its name, `detail` its description (UTF-8), `rect` where it is. */
#define ZEL_EVENT_FOCUS_CHANGED 4
/** The live casino's connection changed: `value` 1 connected and up to date, 0 lost (the floor shows a marker). */
#define ZEL_EVENT_CONNECTION_CHANGED 5
/** A message of the library: `value` its level (`ZEL_LOG_*`), `text` one line without newline. */
#define ZEL_EVENT_LOG 6
/** The lobby's notice (a file it cannot read): `detail` the caption, `text` the text. Already acknowledged. */
#define ZEL_EVENT_NOTICE 7
/** The frame changed: call zel_lobby_render. `rect` bounds the change. Coalesced: at most one per call. */
#define ZEL_EVENT_REPAINT 8
/** The popup was shown, hidden, moved or repainted: ask zel_lobby_popup. Coalesced: at most one per call. */
#define ZEL_EVENT_POPUP_CHANGED 9
/** The lobby wants another cursor: `value` is a `ZEL_CURSOR_*`. */
#define ZEL_EVENT_CURSOR_CHANGED 10
/** A seat freed at a table the player asked about: `value` the table id, `game` the seat, `text` the note (UTF-8). */
#define ZEL_EVENT_SEAT_FREE 11
/** \} */

/** \brief A rectangle in lobby pixels: left, top, width and height. */
typedef struct zel_rect {
  /** \{ */
  /** Left edge, top edge, width and height (0 for an empty rectangle). */
  int x, y, w, h;
  /** \} */
} zel_rect;

/**
 * \brief One event of the lobby, handed to zel_options::on_event.
 *
 * The record and every string it points to are valid only during the
 * callback: copy what you keep. Fields a type does not name are zero or null.
 * Check `size` before reading fields added in later minor versions.
 */
typedef struct zel_event {
  size_t size;        /**< sizeof(zel_event) of the library that sent it. */
  int type;           /**< A `ZEL_EVENT_*`. */
  int game;           /**< ::ZEL_EVENT_START_GAME: the game number; ::ZEL_EVENT_SEAT_FREE: the seat. */
  int value;          /**< A number the type describes (level, connected, cursor, flag). */
  const char* text;   /**< A text the type describes; never null (empty when there is none). */
  const char* detail; /**< A second text the type describes; never null. */
  zel_rect rect;      /**< A rectangle the type describes, in lobby pixels. */
} zel_event;

/** \brief The lobby: opaque, made by zel_lobby_create, freed by zel_lobby_destroy. */
typedef struct zel_lobby zel_lobby;

/**
 * \brief What a lobby is made from. Fill it with zel_options_init, then change
 *        what you need.
 *
 * Strings are copied by zel_lobby_create; the caller may free them afterwards.
 * A record from an older header of the same major version is smaller: the
 * fields it lacks take their defaults. A newer header's extra fields are ignored.
 */
typedef struct zel_options {
  size_t size;              /**< sizeof(zel_options) as the caller's header knows it (zel_options_init sets it). */
  int api_major;            /**< ::ZEL_API_VERSION_MAJOR of the caller's header (zel_options_init sets it). */
  int api_minor;            /**< ::ZEL_API_VERSION_MINOR of the caller's header (zel_options_init sets it). */
  const char* casino_root;  /**< The casino's folder, holding `scripts/room.dsc`; NULL: the working directory. */
  const char* command_text; /**< The command text at start (at most 1023 bytes kept); NULL: empty. */
  int game;                 /**< The game number that makes the lobby active, 1 to 32767 (default 1). */
  int casino;               /**< A `ZEL_CASINO_*` (default ::ZEL_CASINO_LOCAL). */

  uint32_t local_seed;    /**< ::ZEL_CASINO_LOCAL: the random seed (default 1); same seed and times, same casino. */
  double local_rate;      /**< ::ZEL_CASINO_LOCAL: how fast players come and go, 0.01 to 100 (default 1). */
  const char* local_data; /**< ::ZEL_CASINO_LOCAL: its starting state, relative to the root; NULL: `data/casino.txt`. */

  const char* nats_servers;     /**< ::ZEL_CASINO_NATS: comma-separated URLs (`nats://host:4222,...`); NULL: read
                                     nats_settings. */
  const char* nats_casino;      /**< ::ZEL_CASINO_NATS: the casino's name (its bucket); NULL: `zel_demo`. */
  const char* nats_credentials; /**< ::ZEL_CASINO_NATS: the lobby user's credentials file; NULL: none. */
  const char* nats_ca;          /**< ::ZEL_CASINO_NATS: trust only this CA file for TLS; NULL: the system's. */
  const char* nats_settings;    /**< ::ZEL_CASINO_NATS without nats_servers: a casino settings file to read. */

  int sound_card;        /**< 1 (default): the lobby plays into zel_lobby_mix; 0: no sound at all, nothing mixed. */
  int sound_enabled;     /**< The host's sound switch at start, 1 (default) on, 0 off; off without a sound card. */
  int sound_rate;        /**< The sample rate zel_lobby_mix is called with, 8000 to 192000 (default 44100). */
  double music_volume;   /**< Music volume in dB, -100 (silent) to 0 (default 0). */
  double ambient_volume; /**< Ambient sound volume in dB, -100 to 0 (default 0). */
  double effects_volume; /**< Effects volume in dB, -100 to 0 (default 0). */

  const char* language; /**< The texts' language ("de"); NULL or "": the environment's (LC_ALL, LC_MESSAGES, LANG). */
  int reduced_motion;   /**< 1: animations held, meters and fades without motion (default 0). */
  int hit_overlay;      /**< 1: start with the hit-area overlay shown (default 0). */
  int log_level;        /**< The lowest `ZEL_LOG_*` delivered as ::ZEL_EVENT_LOG (default ::ZEL_LOG_WARNING). */
  int64_t start_ms;     /**< The host clock's time at creation, the clock zel_lobby_process is given (default 0). */

  /** Receives every event, on the lobby's thread (may be NULL: events are dropped). */
  void (*on_event)(void* user, const zel_event* event);
  /** Handed to on_event and wake unchanged. */
  void* user;
  /**
   * Called from any thread, at any time while the lobby lives, when work
   * arrived earlier than zel_lobby_process last answered (a network update, a
   * message of another thread): the host should call zel_lobby_process soon.
   * Must not call into the lobby itself; wake a loop instead. May be NULL.
   */
  void (*wake)(void* user);

  /**
   * The most picture pixels a room may decode, counted over all its pictures
   * (since API 1.2); a picture that would pass it is left out and named in the
   * log, and the room loads without it. 0 (default): 64 M pixels; negative:
   * refused (::ZEL_E_OPTIONS).
   */
  int64_t max_pixels;

  /**
   * The file that keeps the player's favourite tables, one table id a line
   * (since API 1.4): read when the lobby first needs it, written on every
   * change. A relative path is taken from the working directory at
   * zel_lobby_create, before the lobby enters zel_options::casino_root.
   * NULL or "" (default): the environment's `ZEL_FAVOURITES`, else
   * `$XDG_CONFIG_HOME/zel/favourites`, else `~/.config/zel/favourites`.
   */
  const char* favourites_file;
  /**
   * How long a seat alert (zel_lobby_watch_seat) waits for a free seat before
   * it ends without a word, in seconds on the host's clock (since API 1.4):
   * 1 to 86400. 0 (default): 600 (ten minutes); other values are refused
   * (::ZEL_E_OPTIONS).
   */
  int seat_alert_seconds;
} zel_options;

/**
 * \brief Fills `options` with the defaults, its `size` and the version of the header it was compiled with.
 *
 * A macro of the same name passes this header's version and record size to
 * zel_options_init_for, so the lobby knows which header made the record. The
 * function itself (what `(zel_options_init)(&options)` or a language binding
 * calls) records the library's own version and size.
 * \param options the record to fill; nothing happens when NULL.
 * \threadsafety Any thread.
 */
ZEL_API void zel_options_init(zel_options* options);

/**
 * \brief Fills the first `header_size` bytes of `options` with the defaults,
 *        as the header of version `header_version` lays them out.
 * \param options the record to fill; nothing happens when NULL.
 * \param header_version ::ZEL_API_VERSION of the caller's header.
 * \param header_size sizeof(zel_options) in the caller's header.
 * \threadsafety Any thread.
 */
ZEL_API void zel_options_init_for(zel_options* options, uint32_t header_version, size_t header_size);

/** \brief Fills `options` for this header: see the function zel_options_init. */
#define zel_options_init(options) zel_options_init_for((options), ZEL_API_VERSION, sizeof(zel_options))

/**
 * \brief The library's API version, as ::ZEL_API_VERSION gives the header's.
 * \returns (major << 16) | minor of the library loaded.
 * \threadsafety Any thread.
 */
ZEL_API uint32_t zel_api_version(void);

/**
 * \brief A short English text for a result code.
 * \param code a result of any function of this header.
 * \returns a static string (never NULL; "unknown error" for codes it does not know).
 * \threadsafety Any thread.
 */
ZEL_API const char* zel_error_string(int code);

/**
 * \brief Creates the lobby, loads its first room and makes it active with zel_options::game.
 *
 * Events of the start (::ZEL_EVENT_BEGIN_INDICATION, ::ZEL_EVENT_END_INDICATION,
 * a ::ZEL_EVENT_NOTICE when `scripts/room.dsc` cannot be read, log events) are
 * delivered before it returns. A room that cannot be read is not an error: the
 * lobby shows an empty floor and the notice says which file is missing.
 *
 * \param options the options (copied; see zel_options_init).
 * \param out receives the lobby on success, NULL on failure.
 * \returns ::ZEL_OK;
 *          ::ZEL_E_ARGUMENT for a null pointer;
 *          ::ZEL_E_VERSION when the options' api_major differs from the library's;
 *          ::ZEL_E_OPTIONS for a size too small to hold the version, a value out
 *          of range, or ::ZEL_CASINO_NATS with neither nats_servers nor nats_settings;
 *          ::ZEL_E_BUSY while another lobby lives;
 *          ::ZEL_E_ROOT when casino_root cannot be entered;
 *          ::ZEL_E_CASINO when the NATS settings cannot be read (the reason comes as a log event first).
 * \threadsafety The calling thread becomes the lobby's thread.
 */
ZEL_API int zel_lobby_create(const zel_options* options, zel_lobby** out);

/**
 * \brief Destroys the lobby: its room, sounds, casino connection and popup.
 *
 * No callback runs during or after it. The host must have stopped calling
 * zel_lobby_mix first. The working directory is restored.
 * \param lobby the lobby; NULL does nothing.
 * \threadsafety The lobby's thread, not from inside a callback (the call is then ignored).
 */
ZEL_API void zel_lobby_destroy(zel_lobby* lobby);

/**
 * \brief Runs everything due by `now_ms`: timers (animations, meters, fades,
 *        popup delay), the casino's updates and repaints.
 *
 * Time never goes back: an earlier `now_ms` than before runs nothing new. A jump
 * of more than 10 s (a suspended machine) is run as 10 s.
 *
 * \param lobby the lobby.
 * \param now_ms the host's clock in milliseconds, on the same clock as zel_options::start_ms.
 * \returns the time (on the host's clock) at which the lobby next has work,
 *          `now_ms` or earlier when it has work at once, or -1 when nothing
 *          is scheduled (wake or an input will say when); -1 for a null lobby.
 * \threadsafety The lobby's thread.
 */
ZEL_API int64_t zel_lobby_process(zel_lobby* lobby, int64_t now_ms);

/**
 * \brief Hands the lobby a pointer event.
 * \param lobby the lobby.
 * \param kind a `ZEL_POINTER_*`.
 * \param x, y the position in lobby pixels (0..799, 0..464; outside is allowed).
 * \returns ::ZEL_OK, or ::ZEL_E_ARGUMENT for an unknown kind or a null lobby.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_pointer(zel_lobby* lobby, int kind, int x, int y);

/**
 * \brief Hands the lobby a key press.
 * \param lobby the lobby.
 * \param key a `ZEL_KEY_*` or any other host key code.
 * \param mods `ZEL_MOD_*` held, or-ed.
 * \returns 1 when the lobby took the key; 0 when the key is the host's (not a
 *          lobby key, or held with Ctrl, Alt or Super); ::ZEL_E_ARGUMENT for a null lobby.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_key(zel_lobby* lobby, int key, int mods);

/**
 * \brief Makes the lobby active (after a game ended): the host's InitGame with a game number.
 * \param lobby the lobby.
 * \param game the game number, 1 to 32767.
 * \returns ::ZEL_OK, or ::ZEL_E_ARGUMENT.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_activate(zel_lobby* lobby, int game);

/**
 * \brief Rests the lobby while a game runs: the picture freezes and dims, the sounds fade down.
 * \param lobby the lobby.
 * \returns ::ZEL_OK, or ::ZEL_E_ARGUMENT.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_rest(zel_lobby* lobby);

/**
 * \brief Suspends (animations frozen, popup hidden) or resumes the lobby.
 * \param lobby the lobby.
 * \param suspended nonzero to suspend, 0 to resume.
 * \returns ::ZEL_OK, or ::ZEL_E_ARGUMENT.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_suspend(zel_lobby* lobby, int suspended);

/**
 * \brief Switches the host's sound switch on or off (music and sounds fade accordingly).
 * \param lobby the lobby.
 * \param enabled nonzero on, 0 off.
 * \returns ::ZEL_OK; ::ZEL_E_ARGUMENT; ::ZEL_E_STATE without a sound card (the switch stays off).
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_set_sound(zel_lobby* lobby, int enabled);

/**
 * \brief The sound switch as last set.
 * \param lobby the lobby.
 * \returns 1 on, 0 off, ::ZEL_E_ARGUMENT for a null lobby.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_sound(const zel_lobby* lobby);

/**
 * \brief Sets the loudness of one kind of sound, on top of the lobby's own volumes.
 * \param lobby the lobby.
 * \param kind a `ZEL_SOUND_*`.
 * \param decibels -100 (silent) to 0; values outside are clamped.
 * \returns ::ZEL_OK; ::ZEL_E_ARGUMENT for an unknown kind; ::ZEL_E_STATE without a sound card.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_set_volume(zel_lobby* lobby, int kind, double decibels);

/**
 * \brief The loudness of one kind of sound.
 * \param lobby the lobby.
 * \param kind a `ZEL_SOUND_*`.
 * \param decibels receives the volume in dB.
 * \returns ::ZEL_OK; ::ZEL_E_ARGUMENT; ::ZEL_E_STATE without a sound card.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_volume(const zel_lobby* lobby, int kind, double* decibels);

/**
 * \brief Closes the table dialog if it is open.
 * \param lobby the lobby.
 * \returns ::ZEL_OK, or ::ZEL_E_ARGUMENT.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_close_dialog(zel_lobby* lobby);

/**
 * \brief Shows or hides the hit-area overlay (what a click would hit, outlined).
 * \param lobby the lobby.
 * \param shown nonzero to show, 0 to hide.
 * \returns ::ZEL_OK, or ::ZEL_E_ARGUMENT.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_set_hit_overlay(zel_lobby* lobby, int shown);

/**
 * \brief Reloads the room shown from its script, unless the script now has
 *        errors (they go to the log and the room stays).
 * \param lobby the lobby.
 * \returns ::ZEL_OK, or ::ZEL_E_ARGUMENT.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_reload_room(zel_lobby* lobby);

/**
 * \brief Opens or closes the table finder: a panel over the floor listing the
 *        tables of every room the casino's arrows reach, live from the casino,
 *        with filters; a chosen row goes to its room and opens its table's dialog.
 * \param lobby the lobby.
 * \param open nonzero opens it (nothing while the lobby rests), 0 closes it.
 * \returns ::ZEL_OK, or ::ZEL_E_ARGUMENT.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_open_finder(zel_lobby* lobby, int open);

/**
 * \brief Asks to be told (::ZEL_EVENT_SEAT_FREE) when a seat frees at a table of
 *        the room whose every seat is taken; the alert ends when told, when the
 *        lobby leaves the room, or after zel_options::seat_alert_seconds (ten
 *        minutes unless set).
 * \param lobby the lobby.
 * \param table_id the table.
 * \returns ::ZEL_OK, or ::ZEL_E_ARGUMENT (also for a table without a seat choice or with a free seat).
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_watch_seat(zel_lobby* lobby, int table_id);

/**
 * \brief Reduced motion on or off: animations held, meters and fades without motion.
 * \param lobby the lobby.
 * \param reduced nonzero on, 0 off.
 * \returns ::ZEL_OK, or ::ZEL_E_ARGUMENT.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_set_reduced_motion(zel_lobby* lobby, int reduced);

/**
 * \brief Tells the lobby its window gained or lost the input focus.
 * \param lobby the lobby.
 * \param focused nonzero gained, 0 lost.
 * \returns ::ZEL_OK, or ::ZEL_E_ARGUMENT.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_set_focused(zel_lobby* lobby, int focused);

/**
 * \brief The cursor the lobby wants over its area.
 * \param lobby the lobby.
 * \returns a `ZEL_CURSOR_*`, or ::ZEL_E_ARGUMENT.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_cursor(const zel_lobby* lobby);

/**
 * \brief Draws the current frame into the host's buffer and says what changed.
 *
 * Pixels are 32-bit XRGB (0x00RRGGBB in a `uint32_t`, native byte order),
 * ::ZEL_FRAME_WIDTH x ::ZEL_FRAME_HEIGHT. Only the rectangles changed since the
 * previous render into the same buffer are written: the first render, or one
 * into another buffer or stride than the previous call, writes and reports the
 * whole frame. More changed rectangles than `max_damage` are reported as fewer,
 * larger ones (at worst one bounding rectangle); the pixels written are always
 * complete.
 *
 * \param lobby the lobby.
 * \param pixels the buffer, at least `stride` * 465 bytes, 4-byte aligned.
 * \param stride bytes from one row to the next, at least 3200.
 * \param damage receives the changed rectangles (may be NULL when max_damage is 0).
 * \param max_damage the room in `damage`.
 * \param n_damage receives the number of rectangles reported, 0 when nothing
 *        changed (may be NULL).
 * \returns ::ZEL_OK, or ::ZEL_E_ARGUMENT.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_render(zel_lobby* lobby, void* pixels, int stride, zel_rect* damage, int max_damage,
                             int* n_damage);

/**
 * \brief Whether the popup (a table's details under the pointer) shows, and where.
 *
 * A host shows it as a child window or an overlay over the frame; it may reach
 * beyond the lobby's frame.
 * \param lobby the lobby.
 * \param rect receives its rectangle in lobby pixels (may be NULL).
 * \returns 1 shown, 0 hidden (rect is then the last place), ::ZEL_E_ARGUMENT.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_popup(const zel_lobby* lobby, zel_rect* rect);

/**
 * \brief Draws the popup into a second buffer of the host's.
 *
 * Pixels are 32-bit ARGB (0xAARRGGBB, premultiplied alpha, native byte order);
 * the lobby paints every pixel of its popup opaque.
 * \param lobby the lobby.
 * \param pixels the buffer, at least `stride` * height bytes, 4-byte aligned.
 * \param stride bytes per row, at least 4 * width.
 * \param width, height the buffer's size in pixels: at least the popup's
 *        (zel_lobby_popup's rect); only the popup's own area is written.
 * \returns ::ZEL_OK; ::ZEL_E_ARGUMENT for a buffer too small; ::ZEL_E_STATE
 *          while the popup is hidden.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_render_popup(const zel_lobby* lobby, void* pixels, int stride, int width, int height);

/**
 * \brief Pulls the next `frames` of the lobby's sound (pull model).
 *
 * Writes (does not add) `frames` * `channels` interleaved floats in -1..1.
 * `rate` must be zel_options::sound_rate: the lobby's sounds are resampled to it
 * once, at load. Another rate writes silence and returns ::ZEL_E_ARGUMENT (the
 * sound does not advance). `channels` 2 is stereo, 1 the two channels' mean;
 * each call may use either. Without a sound card (zel_options::sound_card 0)
 * it writes silence and returns ::ZEL_OK.
 * \param lobby the lobby.
 * \param out the buffer for frames * channels floats.
 * \param frames how many frames, 0 to 65536.
 * \param rate the sample rate of the output, zel_options::sound_rate.
 * \param channels 1 or 2.
 * \returns ::ZEL_OK, or ::ZEL_E_ARGUMENT (out is then silent where it could be written).
 * \threadsafety Any one thread at a time (the host's audio thread), concurrently
 *               with the lobby's thread; never during or after zel_lobby_destroy.
 */
ZEL_API int zel_lobby_mix(zel_lobby* lobby, float* out, int frames, int rate, int channels);

/**
 * \brief Writes the current frame as an 800 x 465 PNG file (a snapshot).
 * \param lobby the lobby.
 * \param path the file to write.
 * \returns ::ZEL_OK; ::ZEL_E_ARGUMENT; ::ZEL_E_STATE when the file cannot be written.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_write_png(const zel_lobby* lobby, const char* path);

/**
 * \brief What the lobby knows of its casino's link, for a host's status line or
 *        an operator's probe (zel_lobby_status).
 */
typedef struct zel_status {
  size_t size;                /**< sizeof(zel_status) as the caller knows it: set it before the call. */
  int networked;              /**< 1: a network casino (::ZEL_CASINO_NATS); 0: local or none (the rest is 0). */
  int connected;              /**< 1 while the casino's server answers. */
  int stale;                  /**< 1 while the feed's heartbeat has gone quiet (the floor shows the marker). */
  int64_t last_update_age_ms; /**< Milliseconds since the last change reached the lobby; -1: none yet. */
  uint64_t values_refused;    /**< Bad values the lobby ignored since it started. */
  char server[256];           /**< The server talked to now (cut to fit, NUL-terminated); "" when none. */
  char last_error[256];       /**< The latest failure (cut to fit, NUL-terminated); "" when none. */
} zel_status;

/**
 * \brief Reads the state of the casino's link.
 * \param lobby the lobby.
 * \param status the record to fill; its `size` must be at least the size of this first version.
 * \returns ::ZEL_OK; ::ZEL_E_ARGUMENT for a null pointer or a `size` too small.
 * \threadsafety The lobby's thread.
 */
ZEL_API int zel_lobby_status(const zel_lobby* lobby, zel_status* status);

#ifdef __cplusplus
}
#endif

#endif /* ZEL_ZEL_H */
