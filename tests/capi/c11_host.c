/* A host in plain C11 that needs nothing but <zel/zel.h> and the library:
 * the lobby on a casino with no live tables, driven on a virtual clock.
 *
 *   c11_host CASINO_ROOT [REFERENCE.ppm]
 *
 * At 2500 ms the frame is compared with REFERENCE.ppm (binary PPM, 800 x 465,
 * what the headless session runner shows at that time), when given. Then a
 * pointer move to (170, 280), 400 ms, a release there (the table's dialog
 * opens), and a press and release at (400, 290) (a seat) must start game 2
 * with the command text "/TABLE:2001 /SEAT:3". Exit status 0 when all holds. */
#include <zel/zel.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct host_state {
  int start_games;
  int game;
  char text[1024];
  int repaints;
};

static void on_event(void* user, const zel_event* event) {
  struct host_state* state = (struct host_state*)user;
  if (event->type == ZEL_EVENT_START_GAME) {
    state->start_games++;
    state->game = event->game;
    snprintf(state->text, sizeof state->text, "%s", event->text);
    printf("StartGame GameNo=%d commandText=%s\n", event->game, event->text);
  } else if (event->type == ZEL_EVENT_REPAINT) {
    state->repaints++;
  } else if (event->type == ZEL_EVENT_LOG || event->type == ZEL_EVENT_NOTICE) {
    fprintf(stderr, "c11_host: lobby says: %s %s\n", event->detail, event->text);
  }
}

/* The PPM's pixels as XRGB, or NULL (said on stderr). Read before the lobby
 * starts: it makes the casino root the working directory. */
static uint32_t* read_ppm(const char* path) {
  FILE* file = fopen(path, "rb");
  if (file == NULL) {
    fprintf(stderr, "c11_host: cannot open %s\n", path);
    return NULL;
  }
  int width = 0, height = 0, depth = 0;
  if (fscanf(file, "P6 %d %d %d", &width, &height, &depth) != 3 || fgetc(file) == EOF || width != ZEL_FRAME_WIDTH ||
      height != ZEL_FRAME_HEIGHT || depth != 255) {
    fprintf(stderr, "c11_host: %s: not an 800 x 465 binary PPM\n", path);
    fclose(file);
    return NULL;
  }
  uint32_t* pixels = malloc(sizeof(uint32_t) * ZEL_FRAME_WIDTH * ZEL_FRAME_HEIGHT);
  for (int i = 0; pixels != NULL && i < width * height; ++i) {
    unsigned char rgb[3];
    if (fread(rgb, 1, 3, file) != 3) {
      fprintf(stderr, "c11_host: %s: too short\n", path);
      free(pixels);
      pixels = NULL;
      break;
    }
    pixels[i] = ((uint32_t)rgb[0] << 16) | ((uint32_t)rgb[1] << 8) | rgb[2];
  }
  fclose(file);
  return pixels;
}

/* 0 when the frames are equal. */
static int compare(const uint32_t* frame, const uint32_t* expected) {
  long differing = 0;
  for (int i = 0; i < ZEL_FRAME_WIDTH * ZEL_FRAME_HEIGHT; ++i) {
    if ((frame[i] & 0xFFFFFFu) == expected[i]) continue;
    if (differing == 0) {
      fprintf(stderr, "c11_host: first difference at (%d, %d): 0x%06X, expected 0x%06X\n", i % ZEL_FRAME_WIDTH,
              i / ZEL_FRAME_WIDTH, (unsigned)(frame[i] & 0xFFFFFFu), (unsigned)expected[i]);
    }
    differing++;
  }
  if (differing != 0) fprintf(stderr, "c11_host: %ld pixels differ from the reference\n", differing);
  return differing != 0;
}

static int click(zel_lobby* lobby, int kind, int x, int y) {
  const int result = zel_lobby_pointer(lobby, kind, x, y);
  if (result != ZEL_OK) fprintf(stderr, "c11_host: pointer: %s\n", zel_error_string(result));
  return result != ZEL_OK;
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: c11_host CASINO_ROOT [REFERENCE.ppm]\n");
    return 2;
  }
  uint32_t* reference = NULL;
  if (argc == 3 && (reference = read_ppm(argv[2])) == NULL) return 1;
  struct host_state state;
  memset(&state, 0, sizeof state);
  zel_options options;
  zel_options_init(&options);
  options.casino_root = argv[1];
  options.casino = ZEL_CASINO_NONE;
  options.on_event = on_event;
  options.user = &state;
  zel_lobby* lobby = NULL;
  const int created = zel_lobby_create(&options, &lobby);
  if (created != ZEL_OK) {
    fprintf(stderr, "c11_host: %s\n", zel_error_string(created));
    free(reference);
    return 1;
  }
  int failures = 0;
  zel_lobby_process(lobby, 0);
  zel_lobby_process(lobby, 2500);

  uint32_t* frame = malloc(sizeof(uint32_t) * ZEL_FRAME_WIDTH * ZEL_FRAME_HEIGHT);
  zel_rect damage[8];
  int n_damage = 0;
  if (frame == NULL || zel_lobby_render(lobby, frame, 4 * ZEL_FRAME_WIDTH, damage, 8, &n_damage) != ZEL_OK ||
      n_damage != 1 || damage[0].w != ZEL_FRAME_WIDTH || damage[0].h != ZEL_FRAME_HEIGHT) {
    fprintf(stderr, "c11_host: the first render did not give the whole frame\n");
    failures++;
  } else if (reference != NULL) {
    failures += compare(frame, reference);
  }
  free(frame);
  free(reference);

  failures += click(lobby, ZEL_POINTER_MOVE, 170, 280);
  zel_lobby_process(lobby, 2900);
  failures += click(lobby, ZEL_POINTER_UP, 170, 280);
  zel_lobby_process(lobby, 2900);
  failures += click(lobby, ZEL_POINTER_DOWN, 400, 290);
  failures += click(lobby, ZEL_POINTER_UP, 400, 290);
  zel_lobby_process(lobby, 2900);
  if (state.start_games != 1 || state.game != 2 || strcmp(state.text, "/TABLE:2001 /SEAT:3") != 0) {
    fprintf(stderr, "c11_host: expected one StartGame of game 2 with /TABLE:2001 /SEAT:3, got %d (game %d, '%s')\n",
            state.start_games, state.game, state.text);
    failures++;
  }
  if (state.repaints == 0) {
    fprintf(stderr, "c11_host: no repaint event\n");
    failures++;
  }
  zel_lobby_destroy(lobby);
  return failures == 0 ? 0 : 1;
}
