// What every engine surface shares: its pixels, fills, a device context over
// the pixels and the reports of its calls.
#include "platform/gy/gy.h"
#include "platform/gy/gy_internal.h"

namespace zel {

// Holds a surface's bitmap and ties each use of it to hooks and change marks. Bitmap() runs
// BeforePixelsUsed before handing out pixels, while direct fills and the release of the device
// context end in MarkPixelsChanged and OnPixelsChanged. The device context is made on demand and
// lasts until it is released or the bitmap is replaced. Report passes calls on to the card's
// observer.
CGySurface::CGySurface(CGyCard* card) : serial_(zel::gy::NextSerial()), card_(card) {}
CGySurface::~CGySurface() = default;

void CGySurface::FillRectangle(std::uint32_t colour, const GyRect* rect) {
  if (rect != nullptr) {
    Report(Kind(), "FillRectangle", {static_cast<int>(colour), rect->left, rect->top, rect->right, rect->bottom});
  } else {
    Report(Kind(), "FillRectangle", {static_cast<int>(colour)});
  }
  if (!bitmap_) return;
  const GyRect area = rect != nullptr ? *rect : zel::gy::Bounds(*bitmap_);
  // With a recorder attached the fill is only noted; the pixels, the hooks and the change mark are
  // left alone.
  if (std::vector<GyDrawRecord>* records = zel::gy::RecorderOf(*bitmap_)) {
    GyDrawRecord record;
    record.op = GyDrawRecord::Op::Fill;
    record.args = {static_cast<int>(colour), area.left, area.top, area.right, area.bottom};
    record.bounds = area;
    records->push_back(record);
    return;
  }
  BeforePixelsUsed();
  zel::gy::Fill(*bitmap_, area, zel::gy::OpaqueRgb(colour));
  MarkPixelsChanged();
  OnPixelsChanged();
}

// The surface owns the context, and repeated calls return the same one until ReleaseDC. The change
// is marked already here because the caller may write at any time while holding it.
GyDC* CGySurface::GetDC() {
  Report(Kind(), "GetDC");
  if (!bitmap_) return nullptr;
  BeforePixelsUsed();
  MarkPixelsChanged();
  if (!dc_) {
    dc_ = std::make_unique<GyDC>(bitmap_.get());
    dc_->SetReporter([this](const char* op, std::vector<int> args, std::string text) {
      Report(Kind(), op, std::move(args), std::move(text));
    });
  }
  return dc_.get();
}

void CGySurface::ReleaseDC(GyDC* dc) {
  Report(Kind(), "ReleaseDC");
  // A null pointer or one that is not the current context is ignored.
  if (dc == nullptr || dc != dc_.get()) return;
  dc_.reset();
  MarkPixelsChanged();
  OnPixelsChanged();
}

void CGySurface::SetLabel(std::string label) { label_ = std::move(label); }
const std::string& CGySurface::GetLabel() const { return label_; }
GyBitmap* CGySurface::Bitmap() const {
  if (bitmap_) BeforePixelsUsed();
  return bitmap_.get();
}

void CGySurface::Report(const char* kind, const char* op, std::vector<int> args, std::string text, int frame) const {
  GyCallObserver* observer = card_ != nullptr ? card_->GetObserver() : nullptr;
  if (observer == nullptr || zel::gy::ReportsMuted()) return;
  GyCall call;
  call.object = this;
  call.kind = kind;
  call.label = label_;
  call.op = op;
  call.args = std::move(args);
  call.text = std::move(text);
  call.frame = frame;
  observer->OnGyCall(call);
}

void CGySurface::SetBitmap(std::shared_ptr<GyBitmap> bitmap) {
  // The context was built on a raw pointer to the old bitmap, so it must go before that bitmap is
  // let go. Pointers obtained from GetDC end with it.
  dc_.reset();
  MarkPixelsChanged();
  bitmap_ = std::move(bitmap);
}

const std::shared_ptr<GyBitmap>& CGySurface::SharedBitmap() const { return bitmap_; }

}  // namespace zel
