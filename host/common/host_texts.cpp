/*
 * Builds the host's on-screen texts by pairing catalogue numbers with English fallbacks. The
 * constructor loads the library, and the const methods after it only read: each picks a Message,
 * gets its wording through Text and fills in the values with SafeFormat. The start banner also
 * depends on numbers that Field takes out of the command text.
 */
#include "host/common/host_texts.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/text/safe_format.h"

namespace zel::host {
namespace {

// Catalogue numbers, with the English text used when the library is missing.
struct Message {
  int id;
  const char* english;
};
constexpr Message kStarting{800, "Starting game %d"};
constexpr Message kTableSeat{801, "Table %d, seat %d"};
constexpr Message kTableOnly{802, "Table %d"};
constexpr Message kMachine{803, "Machine game %d"};
constexpr Message kNoCommand{804, "(no command text)"};
// Indexed by HostNote's value, so the order must follow the enum: CouldNotSave is 5 and lands on
// message 815.
constexpr Message kNotes[] = {
    {810, "Sound on"}, {811, "Sound off"},         {812, "Sound off (--mute)"}, {813, "Sound off: no sound device"},
    {814, "Saved %s"}, {815, "Could not save %s"},
};
// Same rule for VolumeKind: Effects is 2 and gives message 822.
constexpr Message kVolumeNames[] = {{820, "Music"}, {821, "Ambience"}, {822, "Effects"}};
constexpr Message kVolumeOff{823, "%s off"};
constexpr Message kVolumeLevel{824, "%s %s dB"};

// The number after `key` ("/TABLE:") in the command text.
std::optional<int> Field(std::string_view text, std::string_view key) {
  const std::size_t at = text.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  const char* first = text.data() + at + key.size();
  int value = 0;
  // Reading stops at the first non-digit, so "/TABLE:2001/SEAT:4" gives 2001 for the table. A key
  // with no number directly behind it, or a number too large for int, counts as absent.
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  if (error != std::errc() || end == first) return std::nullopt;
  return value;
}

}  // namespace

HostTexts::HostTexts(std::string_view language) {
  // A failed load is not an error here: Text checks IsLoaded and answers in English.
  if (library_.Load()) {
    (void)library_.SelectLanguage(language.empty() ? zel::text::PreferredLanguage() : std::string(language));
  }
}

std::string HostTexts::Text(int id, const char* english) const {
  std::string text = library_.IsLoaded() ? library_.Text(id) : std::string();
  // An empty catalogue text falls back too, so one untranslated number does not blank a note.
  return text.empty() ? std::string(english) : text;
}

HostTexts::Banner HostTexts::StartGameBanner(int gameNo, std::string_view commandText) const {
  Banner banner;
  banner.title = zel::text::SafeFormat(Text(kStarting.id, kStarting.english), gameNo);
  const std::optional<int> table = Field(commandText, "/TABLE:");
  const std::optional<int> seat = Field(commandText, "/SEAT:");
  const std::optional<int> subtype = Field(commandText, "/SUBTYPE:");
  if (commandText.empty()) {
    // The most specific description wins. A seat of 0 or less is not shown: "/TABLE:2001 /SEAT:0"
    // becomes "Table 2001".
    banner.detail = Text(kNoCommand.id, kNoCommand.english);
  } else if (table && seat && *seat > 0) {
    banner.detail = zel::text::SafeFormat(Text(kTableSeat.id, kTableSeat.english), *table, *seat);
  } else if (table) {
    banner.detail = zel::text::SafeFormat(Text(kTableOnly.id, kTableOnly.english), *table);
  } else if (subtype) {
    banner.detail = zel::text::SafeFormat(Text(kMachine.id, kMachine.english), *subtype);
  } else {
    banner.detail = std::string(commandText);
  }
  return banner;
}

std::string HostTexts::Note(HostNote note, std::string_view argument) const {
  const Message& message = kNotes[static_cast<int>(note)];
  return zel::text::SafeFormat(Text(message.id, message.english), std::string(argument));
}

std::string HostTexts::VolumeNote(VolumeKind kind, double decibels) const {
  const Message& name = kVolumeNames[static_cast<int>(kind)];
  const std::string shown = Text(name.id, name.english);
  // Written as a negation so that NaN also reads as off.
  if (!(decibels > -100.0)) return zel::text::SafeFormat(Text(kVolumeOff.id, kVolumeOff.english), shown);
  const long rounded = std::lround(decibels);
  // to_string supplies only the minus sign, so the plus is added here: 2.6 shows as "+3", -5.6 as
  // "-6" and 0 as "+0".
  const std::string level = (rounded >= 0 ? "+" : "") + std::to_string(rounded);
  return zel::text::SafeFormat(Text(kVolumeLevel.id, kVolumeLevel.english), shown, level);
}

}  // namespace zel::host
