/*
 * Derives a room's name by cutting its script into statements and parsing each until a `const`
 * named roomname turns up; an unreadable file or an empty result falls back to the path's stem.
 */
#include "room/room_name.h"

#include "platform/files/files.h"
#include "script/script.h"

namespace zel::room {
namespace {

// "scripts\salon.dsc" -> "salon"; either slash separates folders.
std::string FileStem(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  const std::size_t dot = path.rfind('.');
  // Only the last extension goes: "a.b.dsc" gives "a.b", while ".dsc" stays whole rather than
  // becoming empty.
  if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
  return std::string(path);
}

// The statements of a script's text: comments dropped, cut at every ';'
// outside quotes.
template <typename Visit>
void ForEachStatement(std::string_view text, Visit visit) {
  std::string statement;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!quoted && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      // The space keeps the words around a comment apart, since the loop also skips the newline.
      statement += ' ';
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (!quoted && c == ';') {
      // Text after the last ';' never reaches visit, so an unterminated definition is ignored.
      if (visit(statement)) return;
      statement.clear();
      continue;
    }
    statement += c;
  }
}

}  // namespace

std::string RoomNameOfScript(std::string_view path) {
  std::string name;
  if (const std::optional<std::string> text = zel::files::ReadWholeFile(path)) {
    ForEachStatement(*text, [&name](const std::string& statement) {
      CScriptEntry entry;
      if (!entry.Parse(std::string_view(statement))) return false;
      if (entry.type() != "const" || entry.name() != "roomname") return false;
      // The first match ends the scan, even with an empty name.
      name = std::string(entry.GetString("").bytes());
      return true;
    });
  }
  return name.empty() ? FileStem(path) : name;
}

}  // namespace zel::room
