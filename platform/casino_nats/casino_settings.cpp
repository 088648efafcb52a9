/*
 * Turns a settings file of key = value lines into a CasinoSettings record, and checks casino names
 * and splits server lists for other callers too. ReadSettingsFile trims each line, splits it and
 * stores the value by key; the first line it cannot accept ends the read with no record.
 */
#include "platform/casino_nats/casino_settings.h"

#include <fstream>
#include <sstream>

namespace zel::casino {
namespace {

// Carriage returns are cut from the end only, which lets files with CRLF line endings parse. The
// result points into the caller's text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool ValidCasinoName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::vector<std::string> SplitServers(std::string_view urls) {
  std::vector<std::string> out;
  // Blank pieces are dropped, so "a, ,b," gives a and b. Without a comma, substr takes the whole
  // rest and the loop ends.
  while (!urls.empty()) {
    const std::size_t comma = urls.find(',');
    const std::string_view url = Trim(urls.substr(0, comma));
    if (!url.empty()) out.emplace_back(url);
    if (comma == std::string_view::npos) break;
    urls.remove_prefix(comma + 1);
  }
  return out;
}

std::optional<CasinoSettings> ReadSettingsFile(const std::string& path, std::string* error, bool needServer) {
  std::ifstream file(path);
  if (!file) {
    if (error) *error = path + ": cannot read the file";
    return std::nullopt;
  }
  CasinoSettings settings;
  std::string line;
  int lineNo = 0;
  // Captures lineNo by reference, so the message names the line being read; blank and comment
  // lines are counted as well.
  const auto fail = [&](const std::string& what) {
    if (error) *error = path + ":" + std::to_string(lineNo) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(file, line)) {
    ++lineNo;
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() == '#') continue;
    // Only the first equals sign splits, so a password may contain more of them. A # after a value
    // is part of it.
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) return fail("expected key = value");
    const std::string_view key = Trim(text.substr(0, eq));
    const std::string value(Trim(text.substr(eq + 1)));
    if (key == "server") {
      // Server lines add to the list, while for the other keys the last line wins.
      for (auto& url : SplitServers(value)) settings.servers.push_back(std::move(url));
    } else if (key == "casino") {
      if (!ValidCasinoName(value)) return fail("casino name \"" + value + "\" is not a bucket name");
      settings.casino = value;
    } else if (key == "tls_ca") {
      settings.tlsCa = value;
    } else if (key == "creds") {
      settings.credsFile = value;
    } else if (key == "user") {
      settings.user = value;
    } else if (key == "password") {
      settings.password = value;
    } else if (key == "inbox_prefix") {
      settings.inboxPrefix = value;
    } else {
      return fail("unknown key \"" + std::string(key) + "\"");
    }
  }
  if (needServer && settings.servers.empty()) {
    if (error) *error = path + ": no server given";
    return std::nullopt;
  }
  return settings;
}

}  // namespace zel::casino
