// Files of a casino's configuration: secrets and keys readable by their owner
// alone whatever the umask, the passwords they hold, and the programs
// (openssl) that make the TLS files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zel::casino_tool {

// Makes `dir` (and its parents) and sets it to 0700.
bool MakePrivateDirectory(const std::filesystem::path& dir, std::string* error);
// Writes `text` to `path` as a 0600 file, replacing what was there.
bool WritePrivateFile(const std::filesystem::path& path, const std::string& text, std::string* error);
// Sets every file directly in `dir` to 0600 (what another program wrote there).
void MakeFilesPrivate(const std::filesystem::path& dir);
std::string ReadWholeFile(const std::filesystem::path& path);

// 36 hex digits from the system's random source.
std::string RandomSecret();
// The bcrypt hash ("$2b$11$...") nats-server checks a password against; "" when
// the system's crypt library cannot make one.
std::string BcryptHash(const std::string& password);

// Runs a program (no shell), its output kept away unless it fails.
bool RunProgram(const std::vector<std::string>& args, std::string* error);

}  // namespace zel::casino_tool
