// Files and time as the lobby sees them: Windows-style paths mapped onto this
// file system, whole-file reads, and the millisecond tick count.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zel::files {

// Maps a script path ("Scripts\Room.DSC") to a path that exists here:
// backslashes become '/', the path stays relative to the current directory,
// and each component that does not exist as written is matched to the
// directory entry equal to it ignoring ASCII case. Components that match
// nothing are kept as written, so the result names the file that would be
// created or reported missing.
std::string ResolvePath(std::string_view path);

// The whole file at `path` (resolved as above); nullopt when it cannot be
// opened or is not a regular file.
std::optional<std::string> ReadWholeFile(std::string_view path);

// True when the file at `path` (resolved) can be opened for reading.
bool CanOpenForReading(std::string_view path);

// Milliseconds since an arbitrary start, wrapping at 2^32 like the system tick
// count. Real time unless a tick source has been installed.
std::uint32_t TickCount();

// Installs the clock that TickCount() reads (a headless run's virtual clock);
// an empty function restores real time.
void SetTickSource(std::function<std::uint32_t()> source);

}  // namespace zel::files
