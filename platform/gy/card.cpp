// The engine and its one card: windowed mode, the windows it presents to and
// the observer its objects report to.
#include <algorithm>

#include "platform/gy/gy.h"

namespace zel {

bool CGyEngine::Init(int) { return true; }

CGyCard* CGyEngine::GetFirstCard() {
  // Constructed on first use and kept for the whole process.
  static CGyCard* const card = new CGyCard();
  return card;
}

CGyCard::CGyCard() = default;
CGyCard::~CGyCard() = default;

bool CGyCard::InitWindowedMode(bool) { return true; }

GyMode CGyCard::GetMode() const { return GyMode{800, 465, 32}; }

void CGyCard::AddWindow(const void* window) {
  if (window != nullptr && !HasWindow(window)) windows_.push_back(window);
  if (observer_ != nullptr) {
    GyCall call;
    call.object = this;
    call.kind = "card";
    call.op = "AddWindow";
    observer_->OnGyCall(call);
  }
}

void CGyCard::DeleteWindow(const void* window) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
  if (observer_ != nullptr) {
    GyCall call;
    call.object = this;
    call.kind = "card";
    call.op = "DeleteWindow";
    observer_->OnGyCall(call);
  }
}

bool CGyCard::HasWindow(const void* window) const {
  return std::find(windows_.begin(), windows_.end(), window) != windows_.end();
}

void CGyCard::SetObserver(GyCallObserver* observer) { observer_ = observer; }
GyCallObserver* CGyCard::GetObserver() const { return observer_; }

}  // namespace zel
