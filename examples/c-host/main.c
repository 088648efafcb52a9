/* A casino client's lobby in a window, in C11 on the SDL backend: every game
 * the player starts is printed as "StartGame GAME COMMAND_TEXT".
 *   c-host CASINO_DIR [none]      (none: an empty floor, no live casino) */
#include <stdio.h>
#include <string.h>
#include <zel/zel_sdl.h>

static void on_event(void* user, const zel_event* event) {
  (void)user;
  if (event->type == ZEL_EVENT_START_GAME) {
    printf("StartGame %d %s\n", event->game, event->text);
    fflush(stdout);
  }
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: c-host CASINO_DIR [none]\n");
    return 2;
  }
  zel_options options;
  zel_options_init(&options);
  options.casino_root = argv[1];
  options.casino = argc == 3 && strcmp(argv[2], "none") == 0 ? ZEL_CASINO_NONE : ZEL_CASINO_LOCAL;
  options.on_event = on_event;
  zel_sdl_options window;
  zel_sdl_options_init(&window);
  window.title = "C host lobby";
  zel_sdl* sdl = NULL;
  int error = zel_sdl_open(&options, &window, &sdl);
  if (error != ZEL_OK) {
    fprintf(stderr, "c-host: %s\n", zel_sdl_error_string(error));
    return 1;
  }
  zel_sdl_run(sdl); /* until the window is closed */
  zel_sdl_close(sdl);
  return 0;
}
