#!/usr/bin/env python3
"""The lobby from Python through ctypes over zel.h: renders a frame to a PNG and clicks a table.

    lobby_click.py LIBZEL CASINO_ROOT OUT.png      (prints the StartGame it gets)
"""
import ctypes as C, os, struct, sys, zlib

class Rect(C.Structure):
    _fields_ = [(n, C.c_int) for n in ("x", "y", "w", "h")]
class Event(C.Structure):
    _fields_ = [("size", C.c_size_t), ("type", C.c_int), ("game", C.c_int), ("value", C.c_int),
                ("text", C.c_char_p), ("detail", C.c_char_p), ("rect", Rect)]
EVENT_CB, WAKE_CB = C.CFUNCTYPE(None, C.c_void_p, C.POINTER(Event)), C.CFUNCTYPE(None, C.c_void_p)
S, I, D = C.c_char_p, C.c_int, C.c_double
class Options(C.Structure):  # the fields of zel_options, in order
    _fields_ = [("size", C.c_size_t), ("api_major", I), ("api_minor", I), ("casino_root", S), ("command_text", S),
                ("game", I), ("casino", I), ("local_seed", C.c_uint32), ("local_rate", D), ("local_data", S),
                ("nats_servers", S), ("nats_casino", S), ("nats_credentials", S), ("nats_ca", S),
                ("nats_settings", S), ("sound_card", I), ("sound_enabled", I), ("sound_rate", I),
                ("music_volume", D), ("ambient_volume", D), ("effects_volume", D), ("language", S),
                ("reduced_motion", I), ("hit_overlay", I), ("log_level", I), ("start_ms", C.c_int64),
                ("on_event", EVENT_CB), ("user", C.c_void_p), ("wake", WAKE_CB), ("max_pixels", C.c_int64),
                ("favourites_file", S), ("seat_alert_seconds", I)]
CASINO_NONE, POINTER_MOVE, POINTER_DOWN, POINTER_UP, EVENT_START_GAME, W, H = 1, 0, 1, 2, 1, 800, 465

def write_png(path, xrgb):  # 8-bit RGB, one filter byte (none) per row
    rows = b"".join(b"\0" + b"".join(struct.pack(">I", p)[1:] for p in xrgb[y * W:(y + 1) * W]) for y in range(H))
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))

def main(library, root, out_png):
    zel = C.CDLL(library)
    zel.zel_lobby_create.argtypes = [C.POINTER(Options), C.POINTER(C.c_void_p)]
    zel.zel_lobby_process.restype, zel.zel_lobby_process.argtypes = C.c_int64, [C.c_void_p, C.c_int64]
    zel.zel_lobby_pointer.argtypes = [C.c_void_p, I, I, I]
    zel.zel_lobby_render.argtypes = [C.c_void_p, C.c_void_p, I, C.c_void_p, I, C.c_void_p]
    zel.zel_lobby_destroy.argtypes, zel.zel_error_string.restype = [C.c_void_p], C.c_char_p
    started = []
    def on_event(user, event):
        if event.contents.type == EVENT_START_GAME:
            started.append(event.contents.game)
            print(f"StartGame GameNo={event.contents.game} commandText={event.contents.text.decode()}", flush=True)
    options = Options()
    zel.zel_options_init(C.byref(options))  # the library's defaults, version and size
    options.casino_root, options.casino = os.fsencode(root), CASINO_NONE
    options.on_event = callback = EVENT_CB(on_event)  # kept alive while the lobby lives
    lobby, out_png = C.c_void_p(), os.path.abspath(out_png)  # the lobby works in its root
    if (error := zel.zel_lobby_create(C.byref(options), C.byref(lobby))) != 0:
        sys.exit(f"lobby_click: {zel.zel_error_string(error).decode()}")
    for now in (0, 2500):
        zel.zel_lobby_process(lobby, now)
    frame = (C.c_uint32 * (W * H))()
    zel.zel_lobby_render(lobby, frame, 4 * W, None, 0, None)
    write_png(out_png, frame)
    for kind, x, y, now in ((POINTER_MOVE, 170, 280, 2900), (POINTER_UP, 170, 280, 2900),
                            (POINTER_DOWN, 400, 290, 2900), (POINTER_UP, 400, 290, 2900)):
        zel.zel_lobby_pointer(lobby, kind, x, y)
        zel.zel_lobby_process(lobby, now)
    zel.zel_lobby_destroy(lobby)
    del callback
    return 0 if started else 1

if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
