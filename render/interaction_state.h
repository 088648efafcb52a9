// What the pointer has done that the picture shows: whether the table dialog
// is open and for which table, and which of its buttons is hovered or
// pressed. Kept by the control, read by the renderer.
#pragma once

#include <cstdint>

namespace zel::render {

enum class DialogState { Closed, Open };

// The state of the dialog button under the pointer; the value is its frame.
enum class ButtonState : std::int32_t { Normal = 0, Pressed = 1, Hovered = 2 };

struct InteractionState {
  DialogState dialog = DialogState::Closed;
  // The table whose dialog is open (or was last open).
  std::int32_t dialogTable = 0;
  // Dialog button 0, 1 or 2 under the pointer, or -1.
  std::int32_t hoverIndex = -1;
  ButtonState button = ButtonState::Normal;
  // Set for 300 ms after a navigation arrow: the pointer is ignored meanwhile.
  bool navLock = false;

  bool DialogOpen() const { return dialog == DialogState::Open; }
  // Frames compare states as a whole: a member added here is compared too.
  bool operator==(const InteractionState&) const = default;
};

}  // namespace zel::render
