/*
 * Looks up message texts by number in catalogues that are loaded at run time, or linked in for the
 * browser build. A MessageLibrary holds a base catalogue and, if one is selected, a second for
 * another language; a lookup asks the language first and falls back to the base. Loading a base
 * drops the selected language, so Load comes before SelectLanguage. MessageText reads through a
 * process-wide atomic pointer to one such library, while the preferred language is a separate
 * string under its own mutex.
 */
#include "platform/text/messages.h"

#include <dlfcn.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

namespace zel::text {
namespace {

// Not owned: the library must stay alive and in place while this points at it, since MessageText
// calls through it without a lock.
std::atomic<const MessageLibrary*> g_messageSource{nullptr};

std::mutex g_languageMutex;
std::string g_preferredLanguage;

// Two or three ASCII letters, lowercased; empty for anything else, so that a
// code never puts a path into the library name.
std::string NormalizedCode(std::string_view code) {
  if (code.size() < 2 || code.size() > 3) return {};
  std::string out;
  for (const char c : code) {
    // isalpha follows the C locale and may accept letters from 0x80 up, so the second test keeps
    // the code ASCII.
    if (!std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80) return {};
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// The folder of the library `handle` was loaded from ("" when unknown), so a
// language's catalogue is found beside the base one.
std::string FolderOf(void* handle) {
  if (handle == nullptr) return {};
  // dladdr needs an address inside the library, and the lookup function is the one symbol a
  // catalogue must have.
  void* symbol = ::dlsym(handle, kMessageLookupSymbol);
  Dl_info info{};
  if (symbol == nullptr || ::dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) return {};
  const std::string path = info.dli_fname;
  const std::size_t slash = path.rfind('/');
  // The slash is kept so that a file name can be appended directly: "/opt/a/b.so" gives "/opt/a/".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "libzel-messages.so.5" and "de" give "libzel-messages-de.so.5".
std::string LanguageLibraryName(const std::string& code) {
  const std::string base = kMessageLibraryName;
  const std::size_t so = base.find(".so");
  return so == std::string::npos ? base + "-" + code : base.substr(0, so) + "-" + code + base.substr(so);
}

// `name` in the folder of the library this code is in; empty when unknown.
std::string BesideThisLibrary(const char* name) {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&BesideThisLibrary), &info) == 0 || info.dli_fname == nullptr) return {};
  const std::string self = info.dli_fname;
  const std::size_t slash = self.rfind('/');
  if (slash == std::string::npos) return {};
  return self.substr(0, slash + 1) + name;
}

#ifdef __EMSCRIPTEN__
// The browser cannot load libraries: its catalogues are linked in, each table
// under a name of its own, and found by language code ("" for the base one).
extern "C" const char* zel_message_text_en(unsigned id);
extern "C" const char* zel_message_text_de(unsigned id);

using CatalogueLookup = const char* (*)(unsigned);

CatalogueLookup LinkedCatalogue(std::string_view code) {
  if (code.empty()) return &zel_message_text_en;
  if (code == "de") return &zel_message_text_de;
  return nullptr;
}
#endif

}  // namespace

MessageLibrary::~MessageLibrary() { Free(); }

// The source is left without handles, so its destructor does not close libraries that now belong
// to this object.
MessageLibrary::MessageLibrary(MessageLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      lookup_(std::exchange(other.lookup_, nullptr)),
      languageHandle_(std::exchange(other.languageHandle_, nullptr)),
      languageLookup_(std::exchange(other.languageLookup_, nullptr)),
      language_(std::exchange(other.language_, "en")) {}

MessageLibrary& MessageLibrary::operator=(MessageLibrary&& other) noexcept {
  // Without this test, a self-move would close the libraries before taking their handles over.
  if (this != &other) {
    Free();
    handle_ = std::exchange(other.handle_, nullptr);
    lookup_ = std::exchange(other.lookup_, nullptr);
    languageHandle_ = std::exchange(other.languageHandle_, nullptr);
    languageLookup_ = std::exchange(other.languageLookup_, nullptr);
    language_ = std::exchange(other.language_, "en");
  }
  return *this;
}

bool MessageLibrary::Load(const char* name) {
  // The old catalogues go first, so a failed load leaves the object empty rather than with its
  // former texts.
  Free();
  if (name == nullptr || *name == '\0') return false;
#ifdef __EMSCRIPTEN__
  // handle_ stays null for a linked catalogue, so Free has nothing to close.
  if (std::string_view(name) != kMessageLibraryName) return false;
  lookup_ = LinkedCatalogue("");
  return true;
#endif
  void* handle = nullptr;
  // A name with a slash is already a path, so it goes to dlopen as given.
  if (std::strchr(name, '/') == nullptr) {
    const std::string beside = BesideThisLibrary(name);
    if (!beside.empty()) handle = ::dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (handle == nullptr) handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return false;
  void* symbol = ::dlsym(handle, kMessageLookupSymbol);
  if (symbol == nullptr) {
    ::dlclose(handle);
    return false;
  }
  handle_ = handle;
  lookup_ = reinterpret_cast<LookupFn>(symbol);
  return true;
}

// True for English and also for a malformed code, since both use the base texts. False means that
// no catalogue was found; the earlier language is already dropped by then, so lookups use the
// base.
bool MessageLibrary::SelectLanguage(std::string_view code) {
  FreeLanguage();
  const std::string language = NormalizedCode(code);
  if (language.empty() || language == "en") return true;
#ifdef __EMSCRIPTEN__
  languageLookup_ = LinkedCatalogue(language);
  if (languageLookup_ == nullptr) return false;
  language_ = language;
  return true;
#endif
  const std::string file = LanguageLibraryName(language);
  // Beside the base library first, then on the usual search path.
  void* handle = nullptr;
  if (const std::string folder = FolderOf(handle_); !folder.empty()) {
    handle = ::dlopen((folder + file).c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (handle == nullptr) handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return false;
  void* symbol = ::dlsym(handle, kMessageLookupSymbol);
  if (symbol == nullptr) {
    ::dlclose(handle);
    return false;
  }
  languageHandle_ = handle;
  languageLookup_ = reinterpret_cast<LookupFn>(symbol);
  language_ = language;
  return true;
}

void MessageLibrary::FreeLanguage() {
  // The pointer leads into the library closed below, so it is cleared along with the handle.
  languageLookup_ = nullptr;
  language_ = "en";
  if (languageHandle_ != nullptr) {
    ::dlclose(languageHandle_);
    languageHandle_ = nullptr;
  }
}

void MessageLibrary::Free() {
  FreeLanguage();
  lookup_ = nullptr;
  if (handle_ != nullptr) {
    ::dlclose(handle_);
    handle_ = nullptr;
  }
}

std::string MessageLibrary::Text(int id) const {
  if (id < 0) return {};
  if (languageLookup_ != nullptr) {
    // A null from the language catalogue marks a text it lacks, and the base is asked instead. The
    // copy keeps the result valid after the library is closed.
    if (const char* text = languageLookup_(static_cast<unsigned>(id))) return std::string(text);
  }
  if (lookup_ == nullptr) return {};
  const char* text = lookup_(static_cast<unsigned>(id));
  return text != nullptr ? std::string(text) : std::string();
}

std::string LanguageFromEnvironment() {
  // The first variable that is set and not empty decides, even when its value is unusable:
  // LC_ALL=x gives "en" without a look at LANG.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    std::string_view locale(value);
    // "de_DE.UTF-8" is cut at the underscore to "de"; a value with none of these marks stays
    // whole.
    locale = locale.substr(0, locale.find_first_of("_.@"));
    if (locale == "C" || locale == "POSIX") return "en";
    const std::string code = NormalizedCode(locale);
    return code.empty() ? std::string("en") : code;
  }
  return "en";
}

void SetPreferredLanguage(std::string_view code) {
  const std::lock_guard<std::mutex> lock(g_languageMutex);
  // A malformed or empty code clears the preference, which hands the choice back to the
  // environment.
  g_preferredLanguage = NormalizedCode(code);
}

std::string PreferredLanguage() {
  {
    const std::lock_guard<std::mutex> lock(g_languageMutex);
    if (!g_preferredLanguage.empty()) return g_preferredLanguage;
  }
  return LanguageFromEnvironment();
}

// Release pairs with the acquire in GetMessageSource: a thread that sees the pointer also sees the
// catalogues loaded before it was set.
void SetMessageSource(const MessageLibrary* source) { g_messageSource.store(source, std::memory_order_release); }

const MessageLibrary* GetMessageSource() { return g_messageSource.load(std::memory_order_acquire); }

std::string MessageText(int id) {
  const MessageLibrary* source = GetMessageSource();
  return source != nullptr ? source->Text(id) : std::string();
}

}  // namespace zel::text
