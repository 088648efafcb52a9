/*
 * Keeps the files decoded for a load and counts their pixels, one load per thread. The first
 * PictureLoad holds the state; one made while it lives forwards to it, so must be destroyed before
 * it.
 */
#include "platform/gy/picture_load.h"

#include <atomic>
#include <utility>

namespace zel::gy {
namespace {

std::atomic<std::uint64_t> g_budget{kDefaultPictureBudget};
thread_local PictureLoad* t_current = nullptr;

}  // namespace

void SetPictureBudget(std::uint64_t pixels) { g_budget = pixels == 0 ? kDefaultPictureBudget : pixels; }
std::uint64_t PictureBudget() { return g_budget; }

PictureLoad::PictureLoad(std::uint64_t budget) : outer_(t_current), budget_(budget) {
  // Joined loads never register, so outer_ has no outer of its own and forwarding is one step
  // deep.
  if (outer_ == nullptr) t_current = this;
}

PictureLoad::~PictureLoad() {
  if (outer_ == nullptr) t_current = nullptr;
}

PictureLoad* PictureLoad::Current() { return t_current; }

std::uint64_t PictureLoad::Budget() const { return outer_ != nullptr ? outer_->Budget() : budget_; }
std::uint64_t PictureLoad::Used() const { return outer_ != nullptr ? outer_->Used() : used_; }
const std::vector<std::string>& PictureLoad::OverBudget() const {
  return outer_ != nullptr ? outer_->OverBudget() : overBudget_;
}

const DecodedPicture* PictureLoad::Find(const std::string& resolved) const {
  if (outer_ != nullptr) return outer_->Find(resolved);
  auto it = files_.find(resolved);
  return it == files_.end() ? nullptr : &it->second;
}

const DecodedPicture& PictureLoad::Add(const std::string& resolved, DecodedPicture picture, bool overBudget) {
  if (outer_ != nullptr) return outer_->Add(resolved, std::move(picture), overBudget);
  // Counted before the move below empties `picture`; the limit is not enforced here.
  if (picture.pixels) used_ += picture.pixels->size();
  if (overBudget) overBudget_.push_back(resolved);
  // Map nodes stay put, so the reference survives adding other paths.
  return files_.insert_or_assign(resolved, std::move(picture)).first->second;
}

}  // namespace zel::gy
