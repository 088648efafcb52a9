/* The yardstick of an idle host: an SDL2 program with an 800 x 465 window
 * that wakes 20 times a second and has nothing to draw, as a window toolkit's
 * idle loop would. Runs until killed (or for the seconds given).
 *   minimal_window [SECONDS] */
#include <SDL.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  const Uint64 seconds = argc > 1 ? strtoull(argv[1], NULL, 10) : 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("Minimal window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 465, 0);
  if (window == NULL) return 1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0x20, 0x40, 0x20));
  SDL_UpdateWindowSurface(window);
  const Uint64 end = seconds > 0 ? SDL_GetTicks64() + seconds * 1000 : 0;
  for (int running = 1; running && (end == 0 || SDL_GetTicks64() < end);) {
    SDL_Event event;
    /* The 20 Hz timer: a wake every 50 ms, events or not. */
    if (SDL_WaitEventTimeout(&event, 50) && event.type == SDL_QUIT) running = 0;
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
