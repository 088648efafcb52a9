// The record a host lends the lobby: command text, graphics card, sound card,
// viewport, the viewport's shared background and the sound switch.
//
// On a 32-bit build the record is exactly 1324 bytes with the field offsets
// asserted below, so hosts built against the same layout interoperate. On a
// 64-bit build the pointer fields are pointer-wide and the record grows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel {

class CGyCard;
class CGySprite;
class CGyViewport;
class CSoundCard;

struct HostContext {
  char reserved0[8];
  // NUL-terminated. Read once when the lobby adopts the context; overwritten
  // by a game launch just before StartGame fires.
  char commandText[1284];
  CGyCard* card;
  CSoundCard* soundCard;  // null: no sound object is created
  CGyViewport* viewport;  // the 800 x 465 target
  // The viewport's background as far as host and lobby share it: null until
  // the host puts a sprite here; from then on the lobby replaces it on every install.
  CGySprite* viewportBackground;
  std::uint32_t reserved1;
  std::int32_t soundEnabled;  // nonzero: sounds play; the host sends message 3029 after changing it
  char reserved2[8];
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(HostContext) == 1324);
static_assert(offsetof(HostContext, commandText) == 8);
static_assert(offsetof(HostContext, card) == 1292);
static_assert(offsetof(HostContext, soundCard) == 1296);
static_assert(offsetof(HostContext, viewport) == 1300);
static_assert(offsetof(HostContext, viewportBackground) == 1304);
static_assert(offsetof(HostContext, soundEnabled) == 1312);
#endif

}  // namespace zel
