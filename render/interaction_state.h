// What the pointer and the keys have done that the picture shows: whether the
// table dialog is open and for which table, which of its buttons is hovered or
// pressed, and which item holds the keyboard focus. Kept by the control, read
// by the renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel::render {

enum class DialogState { Closed, Open };

// The state of the dialog button under the pointer; the value is its frame.
enum class ButtonState : std::int32_t { Normal = 0, Pressed = 1, Hovered = 2 };

// What kind of item holds the keyboard focus; None while the pointer leads.
// Offer: the dialog's "tell me when a seat is free" at a full table; Star:
// the dialog's favourite star.
enum class FocusKind { None, Table, Machine, Navigator, Seat, Button, Offer, Star };

// The focused item: its kind, its identity (table id, navigator index, seat
// number 1.., button index 0..2) and the rectangle the focus ring surrounds,
// in lobby coordinates.
struct Focus {
  FocusKind kind = FocusKind::None;
  std::int32_t id = 0;
  std::int32_t x = 0, y = 0, width = 0, height = 0;

  bool Active() const { return kind != FocusKind::None; }
  friend bool operator==(const Focus&, const Focus&) = default;
};

// A jackpot just won: a note on its meter for a few seconds. `dim` alternates
// while it shows, unless motion is reduced; `until` is the tick it goes at.
struct MeterNote {
  std::int32_t jackpotId = 0;
  std::string text;
  bool dim = false;
  std::uint32_t until = 0;
  friend bool operator==(const MeterNote&, const MeterNote&) = default;
};

// The label of the arrow under the pointer or the focus, in rooms that ask
// for it (const NavigatorLabels : 1): the target room's name beside the arrow.
struct NavigatorLabel {
  std::int32_t navigator = -1;  // index into the room's navigators; -1: none shown
  std::string text;
  std::int32_t x = 0, y = 0, width = 0, height = 0;  // the arrow's rectangle
  bool Shown() const { return navigator >= 0; }
  friend bool operator==(const NavigatorLabel&, const NavigatorLabel&) = default;
};

// The table finder's panel as drawn: a row per table the filter lets through,
// its texts made by the control in the player's language.
struct FinderRow {
  std::int32_t tableId = 0;
  std::string game, room, stakes, seats;
  bool favourite = false;
  friend bool operator==(const FinderRow&, const FinderRow&) = default;
};
// The button a room may place to open the finder (const FinderButton : POSITION).
struct FinderButton {
  bool placed = false;
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  std::string text;
  bool Hit(std::int32_t px, std::int32_t py) const {
    return placed && px >= x && py >= y && px - x < width && py - y < height;
  }
  friend bool operator==(const FinderButton&, const FinderButton&) = default;
};
struct FinderView {
  bool open = false;
  std::string title, filter, empty;
  std::string keys;  // which keys do what, beside the filter
  std::vector<FinderRow> rows;
  std::int32_t selected = 0;
  friend bool operator==(const FinderView&, const FinderView&) = default;
};

struct InteractionState {
  DialogState dialog = DialogState::Closed;
  // The table whose dialog is open (or was last open).
  std::int32_t dialogTable = 0;
  // Dialog button 0, 1 or 2 under the pointer, or -1.
  std::int32_t hoverIndex = -1;
  ButtonState button = ButtonState::Normal;
  // Set for 300 ms after a navigation arrow: the pointer is ignored meanwhile.
  bool navLock = false;
  Focus focus;
  // The casino's server is away: the last state stays, with a marker.
  bool reconnecting = false;
  // The server is there but the casino's feed has gone quiet: the same marker, another text.
  bool feedStale = false;
  // The hit-area overlay for room authors (render/hit_overlay.h); off unless asked for.
  bool overlay = false;
  std::vector<MeterNote> meterNotes;
  NavigatorLabel navigatorLabel;
  FinderView finder;
  FinderButton finderButton;
  // A seat freed at a table the player watches: the note shown at the top.
  std::string seatNote;
  // In the dialog of a full table: the offer to tell the player when a seat
  // frees (`watching` once asked), drawn as a line of text that can be pressed.
  struct SeatOffer {
    bool shown = false;
    bool watching = false;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    std::string text;
    bool Hit(std::int32_t px, std::int32_t py) const {
      return shown && !watching && px >= x && py >= y && px - x < width && py - y < height;
    }
    friend bool operator==(const SeatOffer&, const SeatOffer&) = default;
  } seatOffer;
  // The dialog's star: the table is one of the player's favourites (`on`) or not.
  struct DialogStar {
    bool shown = false;
    bool on = false;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    bool Hit(std::int32_t px, std::int32_t py) const {
      return shown && px >= x && py >= y && px - x < width && py - y < height;
    }
    friend bool operator==(const DialogStar&, const DialogStar&) = default;
  } dialogStar;

  bool DialogOpen() const { return dialog == DialogState::Open; }
  // Frames compare states as a whole: a member added here is compared too.
  bool operator==(const InteractionState&) const = default;
};

}  // namespace zel::render
