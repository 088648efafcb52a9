// Message texts by number, from the message library: a resource-only shared
// library (built from resources/messages/messages.txt) that exports one
// lookup, `zel_message_text`. A bare name is looked for first beside this
// text library (where the installed tree keeps both), then through the usual
// library search path; executables of the build carry an RPATH to the build's
// lib folder (see resources/messages/CMakeLists.txt).
#pragma once

#include <string>
#include <string_view>

#include "platform/export.h"

namespace zel::text {

// The file name the message library is loaded by; the catalogue of language
// CODE is the library "libzel-messages-CODE.so.5" beside it.
inline constexpr const char* kMessageLibraryName = "libzel-messages.so.5";
// The symbol it exports: const char* zel_message_text(unsigned id), null for
// a number it does not hold.
inline constexpr const char* kMessageLookupSymbol = "zel_message_text";

class ZEL_EXPORT MessageLibrary {
 public:
  MessageLibrary() = default;
  ~MessageLibrary();
  MessageLibrary(const MessageLibrary&) = delete;
  MessageLibrary& operator=(const MessageLibrary&) = delete;
  MessageLibrary(MessageLibrary&& other) noexcept;
  MessageLibrary& operator=(MessageLibrary&& other) noexcept;

  // Loads the library `name` (a bare name is looked for beside this library,
  // then on the usual library path; a name with a slash is a path). Frees any library loaded before.
  // False when it cannot be loaded or lacks the lookup; the texts are then empty.
  bool Load(const char* name = kMessageLibraryName);
  void Free();
  bool IsLoaded() const { return lookup_ != nullptr; }

  // Puts the catalogue of language `code` ("de", "en", ...) in front of the
  // loaded texts: a number it holds comes from it, every other from the
  // library loaded by Load. English, an empty code, a code that is not two or
  // three letters and a language without a catalogue leave only the base
  // texts. False when the language's catalogue was asked for and not found.
  bool SelectLanguage(std::string_view code);
  // The language whose catalogue is in front ("en" when none is).
  const std::string& Language() const { return language_; }

  // The text of message `id`; empty when not loaded or not in the library.
  std::string Text(int id) const;

 private:
  using LookupFn = const char* (*)(unsigned);
  void FreeLanguage();
  void* handle_ = nullptr;
  LookupFn lookup_ = nullptr;
  void* languageHandle_ = nullptr;
  LookupFn languageLookup_ = nullptr;
  std::string language_ = "en";
};

// The language the environment asks for: the first of LC_ALL, LC_MESSAGES
// and LANG that is set and not empty, cut before its territory, encoding and
// modifier ("de_DE.UTF-8" gives "de"), lowercased; "C" and "POSIX" give "en",
// and so does an environment that names none.
ZEL_EXPORT std::string LanguageFromEnvironment();
// The language chosen for the process: the one set here (a host's own
// setting, e.g. a command-line option) or else the environment's.
ZEL_EXPORT void SetPreferredLanguage(std::string_view code);
ZEL_EXPORT std::string PreferredLanguage();

// The process-wide source of texts loaded by number: set by the module
// start-up to its loaded library, reset to null before that library is freed.
ZEL_EXPORT void SetMessageSource(const MessageLibrary* source);
ZEL_EXPORT const MessageLibrary* GetMessageSource();

// The text of message `id` from the current source; empty without one.
ZEL_EXPORT std::string MessageText(int id);

}  // namespace zel::text
