// What a host writes over the lobby in the player's language: the banner of a
// started game and its short notes (sound, loudness, snapshots), from the
// lobby's message catalogues. A host without the message library gets the
// English texts built in here, so it never shows an empty banner.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/messages.h"

namespace zel::host {

enum class HostNote { SoundOn, SoundOff, SoundOffMuted, NoSoundDevice, Saved, CouldNotSave };
enum class VolumeKind { Music, Ambience, Effects };

class HostTexts {
 public:
  // Loads the message library with the catalogue of `language` in front
  // (empty: the process's preferred language).
  explicit HostTexts(std::string_view language = {});
  bool Loaded() const { return library_.IsLoaded(); }

  struct Banner {
    std::string title;
    std::string detail;
  };
  // "Starting game 2" over "Table 2001, seat 4": the command text read as the
  // lobby writes it; a text it does not write is shown as it is.
  Banner StartGameBanner(int gameNo, std::string_view commandText) const;
  // `argument` is the snapshot's name for Saved and CouldNotSave.
  std::string Note(HostNote note, std::string_view argument = {}) const;
  // A loudness key's note: off at -100 dB and below, else signed decibels.
  std::string VolumeNote(VolumeKind kind, double decibels) const;

 private:
  std::string Text(int id, const char* english) const;
  zel::text::MessageLibrary library_;
};

}  // namespace zel::host
