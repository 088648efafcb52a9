// Textures for DrawPrimitive: colour and alpha kept apart (see texture_data.h),
// filled from pictures and from other textures.
#include <algorithm>

#include "platform/gy/texture_data.h"

using zel::gy::PixmanImage;

CGyTexture::CGyTexture(CGyViewport* viewport) : viewport_(viewport) {}
CGyTexture::~CGyTexture() = default;

void CGyTexture::Report(const char* op, std::vector<int> args) const {
  CGyCard* card = viewport_ != nullptr ? viewport_->GetCard() : nullptr;
  GyCallObserver* observer = card != nullptr ? card->GetObserver() : nullptr;
  if (observer == nullptr) return;
  GyCall call;
  call.object = this;
  call.kind = "texture";
  call.label = label_;
  call.op = op;
  call.args = std::move(args);
  observer->OnGyCall(call);
}

bool CGyTexture::Create(const CDib* picture, const CDib* alpha, int arg0, int arg1, int textureType, int memoryType) {
  if (picture != nullptr) label_ = picture->GetPath();
  Report("Create", {arg0, arg1, textureType, memoryType});
  data_.reset();
  if (picture == nullptr || picture->IsEmpty()) return false;
  auto data = std::make_shared<Data>(picture->GetWidth(), picture->GetHeight());
  const std::uint32_t* src = picture->Pixels();
  const std::uint32_t* alphaSrc = alpha != nullptr && !alpha->IsEmpty() ? alpha->Pixels() : nullptr;
  // Load-time split of the premultiplied picture into colour and alpha.
  for (int y = 0; y < data->Height(); ++y) {
    std::uint32_t* colour = data->colour.Row(y);
    std::uint8_t* a = data->AlphaRow(y);
    for (int x = 0; x < data->Width(); ++x) {
      const std::uint32_t p = src[static_cast<std::size_t>(y) * data->Width() + x];
      colour[x] = 0xFF000000u | zel::gy::Unpremultiplied(p);
      a[x] = static_cast<std::uint8_t>(p >> 24);
      if (alphaSrc != nullptr && x < alpha->GetWidth() && y < alpha->GetHeight()) {
        a[x] = static_cast<std::uint8_t>(
            zel::gy::GreyLevel(alphaSrc[static_cast<std::size_t>(y) * alpha->GetWidth() + x]));
      }
    }
  }
  data_ = std::move(data);
  return true;
}

bool CGyTexture::Create(int width, int height, int arg0, int arg1, int textureType, int memoryType) {
  Report("Create", {width, height, arg0, arg1, textureType, memoryType});
  data_.reset();
  if (width <= 0 || height <= 0 || width > zel::gy::kMaxSide || height > zel::gy::kMaxSide) return false;
  data_ = std::make_shared<Data>(width, height);
  std::fill(data_->colour.pixels.begin(), data_->colour.pixels.end(), 0xFF000000u);
  return true;
}

void CGyTexture::Load(const CGyTexture* source, const GyRect& sourceRect, GyPoint at) {
  Report("Load", {sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom, at.x, at.y});
  if (!data_ || source == nullptr || !source->data_ || source->data_ == data_) return;
  const Data& s = *source->data_;
  Data& d = *data_;
  // Clip the source rectangle to the source, then the destination to us.
  GyRect from = zel::gy::Intersect(sourceRect, zel::gy::Bounds(s.colour));
  int dx = at.x + (from.left - sourceRect.left);
  int dy = at.y + (from.top - sourceRect.top);
  const GyRect to = zel::gy::Intersect(GyRect{dx, dy, dx + from.Width(), dy + from.Height()},
                                       zel::gy::Bounds(d.colour));
  if (zel::gy::IsEmpty(to)) return;
  from.left += to.left - dx;
  from.top += to.top - dy;
  zel::gy::CopyRect(s.colour, GyRect{from.left, from.top, from.left + to.Width(), from.top + to.Height()}, d.colour,
                    GyPoint{to.left, to.top});
  PixmanImage sa(pixman_image_create_bits(PIXMAN_a8, s.Width(), s.Height(),
                                          reinterpret_cast<std::uint32_t*>(const_cast<std::uint8_t*>(s.alpha.data())),
                                          s.alphaStride));
  PixmanImage da(pixman_image_create_bits(PIXMAN_a8, d.Width(), d.Height(),
                                          reinterpret_cast<std::uint32_t*>(d.alpha.data()), d.alphaStride));
  pixman_image_composite32(PIXMAN_OP_SRC, sa.get(), nullptr, da.get(), from.left, from.top, 0, 0, to.left, to.top,
                           to.Width(), to.Height());
  d.dirty = true;
}

void CGyTexture::SetAlpha(const CDib* picture, GyPoint at, const GyRect& sourceRect) {
  Report("SetAlpha", {at.x, at.y, sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom});
  if (!data_) return;
  Data& d = *data_;
  d.dirty = true;
  if (picture == nullptr) {
    std::fill(d.alpha.begin(), d.alpha.end(), 0);
    return;
  }
  if (picture->IsEmpty()) return;
  GyRect from = zel::gy::Intersect(sourceRect, GyRect{0, 0, picture->GetWidth(), picture->GetHeight()});
  int dx = at.x + (from.left - sourceRect.left);
  int dy = at.y + (from.top - sourceRect.top);
  const GyRect to = zel::gy::Intersect(GyRect{dx, dy, dx + from.Width(), dy + from.Height()},
                                       zel::gy::Bounds(d.colour));
  if (zel::gy::IsEmpty(to)) return;
  from.left += to.left - dx;
  from.top += to.top - dy;
  // Grey level to alpha has no pixman operation; the colour plane is untouched,
  // so the combined picture stays correctly premultiplied.
  const std::uint32_t* pixels = picture->Pixels();
  for (int y = 0; y < to.Height(); ++y) {
    const std::uint32_t* src = pixels + static_cast<std::size_t>(from.top + y) * picture->GetWidth() + from.left;
    std::uint8_t* a = d.AlphaRow(to.top + y) + to.left;
    for (int x = 0; x < to.Width(); ++x) a[x] = static_cast<std::uint8_t>(zel::gy::GreyLevel(src[x]));
  }
}

int CGyTexture::GetWidth() const { return data_ ? data_->Width() : 0; }
int CGyTexture::GetHeight() const { return data_ ? data_->Height() : 0; }
GyBitmap* CGyTexture::Bitmap() const { return data_ ? &data_->Composed() : nullptr; }
void CGyTexture::SetLabel(std::string label) { label_ = std::move(label); }
const std::string& CGyTexture::GetLabel() const { return label_; }
