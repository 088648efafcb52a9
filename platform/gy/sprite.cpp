// Sprites: a picture of one frame or a grid of frames, with colour key and
// alpha made at creation, drawn by pixman OVER composites.
#include <algorithm>
#include <limits>

#include "platform/gy/gy.h"
#include "platform/gy/gy_internal.h"

namespace zel {

using zel::gy::PixmanImage;

// Cuts one picture into a grid of equal frames and composites the frame picked by the current
// state onto a viewport or another sprite. Creation swaps the bitmap and records the grid;
// FrameRect then turns the state into a source rectangle for the Render overloads. An empty
// rectangle is their common sign for nothing to draw, covering both a failed creation and a state
// outside the grid. The colour key and the mask alpha are written into the pixels, while the
// uniform opacity stays apart and is applied at each draw.
struct CGySprite::Impl {
  bool created = false;
  int columns = 1;
  int rows = 1;
  int frames = 1;
  int frameWidth = 0;
  int frameHeight = 0;
  int state = 0;
  int opacity = 255;
  bool keySet = false;
  std::uint32_t key = 0;
};

CGySprite::CGySprite(CGyCard* card) : CGySurface(card), impl_(std::make_unique<Impl>()) {}
CGySprite::~CGySprite() = default;

// The old bitmap goes before the size check, so a refused size leaves the sprite empty instead of
// showing its former picture. State, opacity and colour key carry over from before.
bool CGySprite::Create(int width, int height, int memoryType) {
  Report(Kind(), "Create", {width, height, memoryType});
  impl_->created = false;
  SetBitmap(nullptr);
  if (width <= 0 || height <= 0 || width > zel::gy::kMaxSide || height > zel::gy::kMaxSide) return false;
  SetBitmap(std::make_shared<GyBitmap>(width, height));
  impl_->columns = impl_->rows = impl_->frames = 1;
  impl_->frameWidth = width;
  impl_->frameHeight = height;
  impl_->created = true;
  return true;
}

bool CGySprite::CreateFromDib(const CDib& picture, int memoryType) {
  SetLabel(picture.GetPath());
  Report(Kind(), "CreateFromDib", {memoryType});
  return CreateGrid(picture, 1, 1, 1);
}

// Frame sizes are rounded down: a picture 100 wide in 3 columns gives frames of 33, and the last
// pixel column belongs to no frame. More columns than pixels gives a width of 0 and is refused.
bool CGySprite::CreateGrid(const CDib& picture, int columns, int rows, int frameCount) {
  impl_->created = false;
  SetBitmap(nullptr);
  if (picture.IsEmpty() || columns <= 0 || rows <= 0) return false;
  const int frameWidth = picture.GetWidth() / columns;
  const int frameHeight = picture.GetHeight() / rows;
  if (frameWidth <= 0 || frameHeight <= 0) return false;
  auto bitmap = std::make_shared<GyBitmap>(picture.GetWidth(), picture.GetHeight());
  // The count comes from the new bitmap, so the picture must supply at least that many pixels in
  // the same row order.
  std::copy_n(picture.Pixels(), bitmap->pixels.size(), bitmap->pixels.begin());
  SetBitmap(std::move(bitmap));
  const long long cells = static_cast<long long>(columns) * rows;
  impl_->columns = columns;
  impl_->rows = rows;
  // In a 4 by 2 grid a count of 6 is kept, while 0 or 9 falls back to all 8 cells, so no frame
  // number can point below the sheet.
  impl_->frames = frameCount <= 0 || frameCount > cells ? static_cast<int>(cells) : frameCount;
  impl_->frameWidth = frameWidth;
  impl_->frameHeight = frameHeight;
  impl_->created = true;
  // A key set before the picture arrived takes effect here; SetColorKey handles the opposite
  // order.
  if (impl_->keySet) ApplyColorKey();
  return true;
}

// Frames are numbered along each row, then downwards. With 4 columns and frames of 32 by 48, frame
// 6 has left (6 % 4) * 32 = 64 and top (6 / 4) * 48 = 48, giving 64, 48, 96, 96.
GyRect CGySprite::FrameRect(int frame) const {
  if (!impl_->created || frame < 0 || frame >= impl_->frames) return {};
  const int left = (frame % impl_->columns) * impl_->frameWidth;
  const int top = (frame / impl_->columns) * impl_->frameHeight;
  return GyRect{left, top, left + impl_->frameWidth, top + impl_->frameHeight};
}

void CGySprite::SetColorKey(std::uint32_t key) {
  Report(Kind(), "SetColorKey", {static_cast<int>(key)});
  impl_->keySet = true;
  // Only the colour bits are kept because the comparison in ApplyColorKey ignores alpha:
  // 0xFFFF00FF is stored as 0x00FF00FF. Pixels cleared by an earlier key do not come back when a
  // new one is set.
  impl_->key = key & 0xFFFFFFu;
  if (impl_->created) ApplyColorKey();
}

void CGySprite::ApplyColorKey() {
  // A load-time conversion: keyed pixels become transparent once, so every
  // later draw is a plain OVER composite.
  GyBitmap* bitmap = Bitmap();
  if (bitmap == nullptr) return;
  const std::uint32_t key = impl_->key;
  for (std::uint32_t& p : bitmap->pixels) {
    // The comparison uses the colour with alpha divided out, so a partly transparent pixel whose
    // recovered colour equals the key is cleared too. A pixel that is already 0 needs no work,
    // even with a black key.
    if (p != 0 && zel::gy::Unpremultiplied(p) == key) p = 0;
  }
  MarkPixelsChanged();
}

void CGySprite::SetAlpha(std::uint16_t opacity) {
  Report(Kind(), "SetAlpha", {opacity});
  // Values above 255 count as opaque, so 300 becomes 255. The pixels stay as they are, which lets
  // a later call raise the opacity again without loss.
  impl_->opacity = std::min<int>(opacity, 255);
}

void CGySprite::SetState(int frame) {
  Report(Kind(), "SetState", {frame});
  // Stored without a range check: an invalid frame makes Render draw nothing, and GetState still
  // returns the number as given.
  impl_->state = frame;
}

int CGySprite::GetState() const { return impl_->state; }

void CGySprite::Render(CGyViewport* target, int x, int y) {
  Report(Kind(), "Render", {x, y}, {}, impl_->state);
  GyBitmap* sheet = Bitmap();
  GyBitmap* out = target != nullptr ? target->Bitmap() : nullptr;
  const GyRect frame = FrameRect(impl_->state);
  if (sheet == nullptr || out == nullptr || zel::gy::IsEmpty(frame) || impl_->opacity == 0) return;
  // A frame whose far edge would pass the largest coordinate lies beyond any
  // picture (positions come from scripts, so any value can arrive).
  constexpr int kLargest = std::numeric_limits<int>::max();
  // With a frame 32 wide, an x above 2147483615 is turned away here, so the sums in the next
  // rectangle cannot overflow. Negative positions pass and are clipped when drawing.
  if (x > kLargest - frame.Width() || y > kLargest - frame.Height()) return;
  const GyRect into{x, y, x + frame.Width(), y + frame.Height()};
  // The recorder is asked first, so a recording target also receives draws that lie outside its
  // clip. A recorded draw ends here, with neither pixels touched nor DrawnOutsideUnit called.
  if (Recorded(*out, into, frame) || zel::gy::OutsideDrawClip(*out, into)) return;
  PixmanImage src = zel::gy::Wrap(*sheet);
  PixmanImage dst = zel::gy::Wrap(*out);
  if (!src || !dst) return;
  PixmanImage mask;
  // At full opacity the mask stays null, which pixman takes as no mask at all.
  if (impl_->opacity < 255) mask = zel::gy::SolidOpacity(impl_->opacity);
  // The source offset selects the frame within the sheet, so the whole sheet can be wrapped
  // without copying the frame out.
  pixman_image_composite32(PIXMAN_OP_OVER, src.get(), mask.get(), dst.get(), frame.left, frame.top, 0, 0, x, y,
                           frame.Width(), frame.Height());
  target->DrawnOutsideUnit();
}

// True means the draw now sits in the target's list and the caller must not draw it as well; false
// means no recorder is attached and the caller has to composite.
bool CGySprite::Recorded(const GyBitmap& target, const GyRect& into, const GyRect& frame) const {
  std::vector<GyDrawRecord>* records = zel::gy::RecorderOf(target);
  if (records == nullptr) return false;
  GyDrawRecord record;
  record.op = GyDrawRecord::Op::Sprite;
  // Serial and version together name the pixels as they stood at this call. The frame and opacity
  // go into the arguments, the destination into the bounds, so a stretched draw shows as a
  // difference between the two sizes.
  record.source = Serial();
  record.version = PixelVersion();
  record.args = {frame.left, frame.top, frame.right, frame.bottom, impl_->opacity};
  record.bounds = into;
  records->push_back(record);
  return true;
}

void CGySprite::Render(CGyViewport* target, const GyRect& into) {
  Report(Kind(), "Render", {into.left, into.top, into.right, into.bottom}, {}, impl_->state);
  GyBitmap* sheet = Bitmap();
  GyBitmap* out = target != nullptr ? target->Bitmap() : nullptr;
  const GyRect frame = FrameRect(impl_->state);
  if (sheet == nullptr || out == nullptr || zel::gy::IsEmpty(frame) || zel::gy::IsEmpty(into) || impl_->opacity == 0) {
    return;
  }
  if (Recorded(*out, into, frame) || zel::gy::OutsideDrawClip(*out, into)) return;
  PixmanImage dst = zel::gy::Wrap(*out);
  if (!dst) return;
  PixmanImage mask;
  if (impl_->opacity < 255) mask = zel::gy::SolidOpacity(impl_->opacity);
  // Equal sizes take the direct path, which copies texel for pixel and spares the transform and
  // the filter.
  if (into.Width() == frame.Width() && into.Height() == frame.Height()) {
    PixmanImage src = zel::gy::Wrap(*sheet);
    pixman_image_composite32(PIXMAN_OP_OVER, src.get(), mask.get(), dst.get(), frame.left, frame.top, 0, 0, into.left,
                             into.top, frame.Width(), frame.Height());
  } else {
    // The frame alone, so filtering at its edges never reaches a neighbour.
    PixmanImage src = zel::gy::WrapPart(*sheet, frame);
    if (!src) return;
    pixman_transform_t scale;
    // A pixman transform maps destination to source, so the factor is source over destination: a
    // frame 32 wide stretched to 64 needs 0.5, not 2.
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(static_cast<double>(frame.Width()) / into.Width()),
                                pixman_double_to_fixed(static_cast<double>(frame.Height()) / into.Height()));
    pixman_image_set_transform(src.get(), &scale);
    pixman_image_set_filter(src.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Bilinear samples near the border reach just past the frame. Repeating the edge pixels keeps
    // them from mixing with transparency, which would fade the outline.
    pixman_image_set_repeat(src.get(), PIXMAN_REPEAT_PAD);
    // The source offset is 0, 0 here because the wrapped part already begins at the frame's
    // corner.
    pixman_image_composite32(PIXMAN_OP_OVER, src.get(), mask.get(), dst.get(), 0, 0, 0, 0, into.left, into.top,
                             into.Width(), into.Height());
  }
  target->DrawnOutsideUnit();
}

// Draws at the top left corner of the target's whole sheet, whatever the target's own state is.
// This path asks neither the recorder nor the draw clip.
void CGySprite::Render(CGySprite* target) {
  Report(Kind(), "Render", {}, target != nullptr ? target->GetLabel() : std::string(), impl_->state);
  GyBitmap* sheet = Bitmap();
  GyBitmap* out = target != nullptr ? target->Bitmap() : nullptr;
  const GyRect frame = FrameRect(impl_->state);
  // A sprite is not drawn onto itself, since source and destination would be the same memory.
  if (sheet == nullptr || out == nullptr || out == sheet || zel::gy::IsEmpty(frame) || impl_->opacity == 0) return;
  PixmanImage src = zel::gy::Wrap(*sheet);
  PixmanImage dst = zel::gy::Wrap(*out);
  if (!src || !dst) return;
  PixmanImage mask;
  if (impl_->opacity < 255) mask = zel::gy::SolidOpacity(impl_->opacity);
  pixman_image_composite32(PIXMAN_OP_OVER, src.get(), mask.get(), dst.get(), frame.left, frame.top, 0, 0, 0, 0,
                           frame.Width(), frame.Height());
  target->MarkPixelsChanged();
}

// Copies the viewport's presented image into the existing sheet, at the given point or at the
// origin. The grid is neither consulted nor changed, and the colour key is not applied to the new
// pixels.
void CGySprite::LoadViewport(CGyViewport* viewport, const GyPoint* at) {
  if (at != nullptr) {
    Report(Kind(), "LoadViewport", {at->x, at->y});
  } else {
    Report(Kind(), "LoadViewport");
  }
  GyBitmap* sheet = Bitmap();
  if (sheet == nullptr || viewport == nullptr) return;
  const GyBitmap& image = viewport->PresentedImage();
  zel::gy::CopyRect(image, zel::gy::Bounds(image), *sheet, at != nullptr ? *at : GyPoint{});
  MarkPixelsChanged();
}

// Sizes are those of one frame, not of the sheet, and 0 until a creation succeeds.
int CGySprite::GetWidth() const { return impl_->created ? impl_->frameWidth : 0; }
int CGySprite::GetHeight() const { return impl_->created ? impl_->frameHeight : 0; }
int CGySprite::GetFrameCount() const { return impl_->created ? impl_->frames : 0; }

CGyMultiSprite::CGyMultiSprite(CGyCard* card) : CGySprite(card) {}
CGyMultiSprite::~CGyMultiSprite() = default;

bool CGyMultiSprite::CreateFromDib(const CDib& picture, int columns, int rows, int frameCount, int memoryType) {
  SetLabel(picture.GetPath());
  Report(Kind(), "CreateFromDib", {columns, rows, frameCount, memoryType});
  return CreateGrid(picture, columns, rows, frameCount);
}

// The mask has a grid of its own and is matched to the sprite by frame number, so the two layouts
// may differ. With 4 mask columns, frame 5 reads the cell in column 1 of row 1, wherever frame 5
// lies in the sheet.
bool CGyMultiSprite::SetAlpha(const CDib& mask, int columns, int rows, int frameCount) {
  Report(Kind(), "SetAlpha", {columns, rows, frameCount}, mask.GetPath());
  GyBitmap* sheet = Bitmap();
  if (sheet == nullptr || mask.IsEmpty() || columns <= 0 || rows <= 0) return false;
  const int cellWidth = mask.GetWidth() / columns;
  const int cellHeight = mask.GetHeight() / rows;
  if (cellWidth <= 0 || cellHeight <= 0) return false;
  const long long cells = static_cast<long long>(columns) * rows;
  // The smallest limit wins: 8 mask cells, 6 sprite frames and a count of 0 give 6, as a count
  // that is not positive sets no limit of its own.
  const int count =
      static_cast<int>(std::min<long long>({cells, GetFrameCount(), frameCount > 0 ? frameCount : cells}));
  const std::uint32_t* maskPixels = mask.Pixels();
  // A load-time conversion from the mask's grey level to the sprite's alpha.
  for (int i = 0; i < count; ++i) {
    const GyRect frame = FrameRect(i);
    const int mx = (i % columns) * cellWidth;
    const int my = (i / columns) * cellHeight;
    // When cell and frame sizes differ, only their common top left part is changed; the rest of
    // the frame keeps its alpha.
    const int w = std::min(frame.Width(), cellWidth);
    const int h = std::min(frame.Height(), cellHeight);
    for (int y = 0; y < h; ++y) {
      std::uint32_t* row = sheet->Row(frame.top + y) + frame.left;
      const std::uint32_t* m = maskPixels + static_cast<std::size_t>(my + y) * mask.GetWidth() + mx;
      for (int x = 0; x < w; ++x) {
        // The plain colour has to be recovered before the new alpha is multiplied in. The mask
        // level replaces the old alpha rather than scaling it.
        const std::uint32_t rgb = zel::gy::Unpremultiplied(row[x]);
        row[x] = zel::gy::Premultiply(zel::gy::GreyLevel(m[x]), (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
      }
    }
  }
  MarkPixelsChanged();
  return true;
}

}  // namespace zel
