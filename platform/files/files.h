// Files and time as the lobby sees them: Windows-style paths mapped onto this
// file system, whole-file reads, and the millisecond tick count.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace zel::files {

// Maps a script path ("Scripts\Room.DSC") to a path that exists here:
// backslashes become '/', the path stays relative to the current directory,
// and each component that does not exist as written is matched to the
// directory entry equal to it ignoring ASCII case. Components that match
// nothing are kept as written, so the result names the file that would be
// created or reported missing.
ZEL_EXPORT std::string ResolvePath(std::string_view path);

// The largest file read whole: far above any real script, picture, sound or
// data file, so that a huge or sparse file is refused before anything the
// size of it is allocated.
inline constexpr std::uint64_t kMaxReadBytes = std::uint64_t{256} << 20;  // 256 MiB

// The whole file at `path` (resolved as above); nullopt when it cannot be
// opened, is not a regular file (a FIFO or device is refused without waiting
// on it: the open does not block) or is larger than kMaxReadBytes. The last
// two are refusals, reported through the log sink with the file's name. When
// `why` is given, a failure sets it to the reason ("No such file or
// directory", "not a regular file", "too large (...)").
ZEL_EXPORT std::optional<std::string> ReadWholeFile(std::string_view path, std::string* why = nullptr);

// True when the file at `path` (resolved) is a regular file of at most
// kMaxReadBytes that can be opened for reading (checked without blocking,
// like ReadWholeFile; nothing is logged).
ZEL_EXPORT bool CanOpenForReading(std::string_view path);

// Milliseconds since an arbitrary start, wrapping at 2^32 like the system tick
// count. Real time unless a tick source has been installed.
ZEL_EXPORT std::uint32_t TickCount();

// Installs the clock that TickCount() reads (a headless run's virtual clock);
// an empty function restores real time.
ZEL_EXPORT void SetTickSource(std::function<std::uint32_t()> source);

}  // namespace zel::files
