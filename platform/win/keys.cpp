/*
 * Translates between key values and their spelled names by scanning one table in either direction,
 * so each name KeyName gives is read back by KeyFromName as the same key.
 */
#include <array>

#include "platform/win/win.h"

namespace zel::win {
namespace {

struct KeyNameEntry {
  Key key;
  std::string_view name;
};

// Keep the count equal to the rows: a spare entry would be zeroed to Key::Tab with an empty name,
// and KeyFromName would accept an empty string.
constexpr std::array<KeyNameEntry, 20> kKeyNames = {{
    {Key::Tab, "tab"},       {Key::ShiftTab, "shift-tab"}, {Key::Left, "left"},   {Key::Right, "right"},
    {Key::Up, "up"},         {Key::Down, "down"},          {Key::Enter, "enter"}, {Key::Space, "space"},
    {Key::Escape, "escape"}, {Key::Digit0, "0"},           {Key::Digit1, "1"},    {Key::Digit2, "2"},
    {Key::Digit3, "3"},      {Key::Digit4, "4"},           {Key::Digit5, "5"},    {Key::Digit6, "6"},
    {Key::Digit7, "7"},      {Key::Digit8, "8"},           {Key::Digit9, "9"},    {Key::FindTable, "f3"},
}};

}  // namespace

std::string_view KeyName(Key key) {
  for (const KeyNameEntry& entry : kKeyNames) {
    if (entry.key == key) return entry.name;
  }
  return {};
}

// Matches exactly, case included; on failure `key` keeps its old value.
bool KeyFromName(std::string_view name, Key& key) {
  for (const KeyNameEntry& entry : kKeyNames) {
    if (entry.name == name) {
      key = entry.key;
      return true;
    }
  }
  return false;
}

}  // namespace zel::win
