// The pictures of one load (a room with everything it names, and its check):
// each file is decoded once and shared by every picture made from it, and the
// pixels decoded for the load are bounded by a budget that every picture's
// declared size is checked against before anything is allocated for it.
//
// A load is a scope on the loading thread: while a PictureLoad lives, every
// CDib::Create on that thread goes through it. A PictureLoad made while
// another lives joins the outer one (a room loaded inside a check shares the
// check's pictures and budget). Without a load, each picture is checked
// against the whole budget on its own and nothing is shared.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/export.h"

namespace zel::gy {

// 64 M pixels: a quarter of a GiB decoded, about 170 times the lobby's
// 800 x 465 pictures.
inline constexpr std::uint64_t kDefaultPictureBudget = std::uint64_t{64} << 20;

// The budget of loads begun from now on, for the whole process (a host's or a
// tool's setting); 0 gives back the default.
ZEL_EXPORT void SetPictureBudget(std::uint64_t pixels);
ZEL_EXPORT std::uint64_t PictureBudget();

// One decoded file as the load keeps it; an empty `pixels` with a reason when
// it could not be read or decoded, or was over the budget.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::shared_ptr<std::vector<std::uint32_t>> pixels;
  std::string error;
};

class ZEL_EXPORT PictureLoad {
 public:
  explicit PictureLoad(std::uint64_t budget = PictureBudget());
  ~PictureLoad();
  PictureLoad(const PictureLoad&) = delete;
  PictureLoad& operator=(const PictureLoad&) = delete;

  // The load pictures on this thread go through (the outermost), or null.
  static PictureLoad* Current();

  std::uint64_t Budget() const;
  // Pixels decoded so far; a file counts once however many pictures share it.
  std::uint64_t Used() const;
  // Files (as resolved) refused for the budget, in the order they were met.
  const std::vector<std::string>& OverBudget() const;

  // The entry for a resolved path, or null when the load has not met it.
  const DecodedPicture* Find(const std::string& resolved) const;
  // Records what became of a file; a decoded one counts against the budget.
  const DecodedPicture& Add(const std::string& resolved, DecodedPicture picture, bool overBudget);

 private:
  PictureLoad* outer_ = nullptr;  // the load this one joined, or null
  std::uint64_t budget_ = 0;
  std::uint64_t used_ = 0;
  std::map<std::string, DecodedPicture> files_;
  std::vector<std::string> overBudget_;
};

}  // namespace zel::gy
