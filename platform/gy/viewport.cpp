// The viewport: the working image drawn into, units that frame one drawing,
// the background under everything, the presented image, and the 3D state
// of DrawPrimitive.
#include <algorithm>

#include "platform/gy/texture_data.h"

namespace zel {

using zel::gy::PixmanImage;

struct GyUnit {
  GyRect rect;
};

namespace {

struct Background {
  std::shared_ptr<GyBitmap> pixels;  // the viewport's own reference: survives the sprite
  GyRect frame;                      // the part of `pixels` shown (the sprite's frame)
  GyPoint at;
  bool hasClip = false;
  GyRect clip;
  bool tile = false;
};

}  // namespace

struct CGyViewport::Impl {
  GyBitmap presented;
  Background background;
  std::vector<std::unique_ptr<GyUnit>> units;
  GyUnit* open = nullptr;
  GyPresenter* presenter = nullptr;
  CMatrix view;
  CMatrix projection;
  bool hasScreenRect = false;
  GyRect screenRect;
  float minZ = 0.0f;
  float maxZ = 1.0f;
  std::shared_ptr<GyAccess::TextureData> texture;
  // Set when EndUnit handed the working pixels over to `presented` by swapping
  // them: the working image's true content is then `presented`, and it is
  // copied back (only outside the next unit, which repaints its rectangle)
  // before the working pixels are used again.
  bool workingInPresented = false;
  std::uint64_t contentVersion = 0;
  // While recording: where the draws are noted.
  std::vector<GyDrawRecord>* records = nullptr;
  // The rectangles the open unit repaints (disjoint), when it repaints only those.
  bool partial = false;
  std::vector<GyRect> damage;
  std::vector<GyRect> shown;  // what EndUnit presents of the damage

  bool Owns(const GyUnit* unit) const {
    return std::any_of(units.begin(), units.end(), [unit](const auto& u) { return u.get() == unit; });
  }
};

CGyViewport::CGyViewport(CGyCard* card) : CGySurface(card), impl_(std::make_unique<Impl>()) {}
CGyViewport::~CGyViewport() {
  if (const auto& working = SharedBitmap()) {
    zel::gy::ClearDrawClip(*working);
    zel::gy::SetRecorder(*working, nullptr);
  }
}

bool CGyViewport::Create(int width, int height, int memoryType) {
  Report(Kind(), "Create", {width, height, memoryType});
  if (width <= 0 || height <= 0 || width > zel::gy::kMaxSide || height > zel::gy::kMaxSide) return false;
  impl_->workingInPresented = false;
  ++impl_->contentVersion;
  if (Bitmap() != nullptr) {
    zel::gy::ClearDrawClip(*Bitmap());
    zel::gy::SetRecorder(*Bitmap(), nullptr);
  }
  impl_->records = nullptr;
  impl_->partial = false;
  auto working = std::make_shared<GyBitmap>(width, height);
  zel::gy::Fill(*working, zel::gy::Bounds(*working), 0xFF000000u);
  SetBitmap(std::move(working));
  impl_->presented = *Bitmap();
  return true;
}

void CGyViewport::AddWindow(const void*) { Report(Kind(), "AddWindow"); }
void CGyViewport::SetPresenter(GyPresenter* presenter) { impl_->presenter = presenter; }

GyUnit* CGyViewport::CreateUnit(const GyRect& rect) {
  Report(Kind(), "CreateUnit", {rect.left, rect.top, rect.right, rect.bottom});
  impl_->units.push_back(std::make_unique<GyUnit>(GyUnit{rect}));
  return impl_->units.back().get();
}

GyRect CGyViewport::UnitRect(const GyUnit* unit) const {
  return unit != nullptr && impl_->Owns(unit) ? unit->rect : GyRect{};
}

namespace {

// Paints the background into `region` of the working image, OVER what is
// there (callers clear first where the background should stand on black).
void PaintBackground(const Background& bg, GyBitmap& working, GyRect region, bool blackUnder) {
  if (!bg.pixels || zel::gy::IsEmpty(bg.frame)) return;
  region = zel::gy::Intersect(region, zel::gy::Bounds(working));
  if (bg.hasClip) region = zel::gy::Intersect(region, bg.clip);
  if (!bg.tile) {
    region =
        zel::gy::Intersect(region, GyRect{bg.at.x, bg.at.y, bg.at.x + bg.frame.Width(), bg.at.y + bg.frame.Height()});
  }
  if (zel::gy::IsEmpty(region)) return;
  if (blackUnder) zel::gy::Fill(working, region, 0xFF000000u);
  PixmanImage dst = zel::gy::Wrap(working);
  if (!dst || !zel::gy::HasPixels(*bg.pixels)) return;
  if (bg.tile) {
    PixmanImage src = zel::gy::WrapPart(*bg.pixels, bg.frame);
    pixman_image_set_repeat(src.get(), PIXMAN_REPEAT_NORMAL);
    pixman_image_composite32(PIXMAN_OP_OVER, src.get(), nullptr, dst.get(), region.left - bg.at.x, region.top - bg.at.y,
                             0, 0, region.left, region.top, region.Width(), region.Height());
  } else {
    PixmanImage src = zel::gy::Wrap(*bg.pixels);
    pixman_image_composite32(PIXMAN_OP_OVER, src.get(), nullptr, dst.get(), bg.frame.left + region.left - bg.at.x,
                             bg.frame.top + region.top - bg.at.y, 0, 0, region.left, region.top, region.Width(),
                             region.Height());
  }
}

// Clears `region` of the working image to black with the background on it in
// one pass: the background over black is its premultiplied colour made
// opaque, which is pixman's copy from an x8r8g8b8 view of it; only what the
// background leaves out of the region is filled black.
void ClearWithBackground(const Background& bg, GyBitmap& working, GyRect region) {
  region = zel::gy::Intersect(region, zel::gy::Bounds(working));
  if (zel::gy::IsEmpty(region)) return;
  GyRect painted{region.left, region.top, region.left, region.top};
  if (bg.pixels && !zel::gy::IsEmpty(bg.frame) && zel::gy::HasPixels(*bg.pixels)) {
    const GyRect frame = zel::gy::Intersect(bg.frame, zel::gy::Bounds(*bg.pixels));
    GyRect r = region;
    if (bg.hasClip) r = zel::gy::Intersect(r, bg.clip);
    if (!bg.tile) {
      r = zel::gy::Intersect(r, GyRect{bg.at.x, bg.at.y, bg.at.x + frame.Width(), bg.at.y + frame.Height()});
    }
    // A small rectangle (a frame of what changed has many) is cheaper as rows
    // of the frame made opaque, as pixman's copy from x8r8g8b8 makes them,
    // than through a pixman image of its own; a large one goes to pixman.
    constexpr std::int64_t kSmall = 16384;
    if (!bg.tile && !zel::gy::IsEmpty(r) && !zel::gy::IsEmpty(frame) && zel::gy::DrawClipOf(working) == nullptr &&
        std::int64_t{r.Width()} * r.Height() < kSmall) {
      const GyBitmap& b = *bg.pixels;
      const int fromX = frame.left + r.left - bg.at.x, fromY = frame.top + r.top - bg.at.y;
      const int w = r.Width();
      for (int y = 0; y < r.Height(); ++y) {
        const std::uint32_t* __restrict in = b.pixels.data() + static_cast<std::size_t>(fromY + y) * b.width + fromX;
        std::uint32_t* __restrict out = working.Row(r.top + y) + r.left;
        for (int x = 0; x < w; ++x) out[x] = in[x] | 0xFF000000u;
      }
      painted = r;
    }
    PixmanImage dst = zel::gy::IsEmpty(painted) ? zel::gy::Wrap(working) : PixmanImage{};
    if (zel::gy::IsEmpty(painted) && !zel::gy::IsEmpty(r) && !zel::gy::IsEmpty(frame) && dst) {
      const GyBitmap& b = *bg.pixels;
      // The frame alone, opaque, repeated when tiled.
      auto* bits = const_cast<std::uint32_t*>(b.pixels.data()) + static_cast<std::size_t>(frame.top) * b.width +
                   static_cast<std::size_t>(frame.left);
      PixmanImage src(pixman_image_create_bits(PIXMAN_x8r8g8b8, frame.Width(), frame.Height(), bits, b.width * 4));
      if (src) {
        if (bg.tile) pixman_image_set_repeat(src.get(), PIXMAN_REPEAT_NORMAL);
        pixman_image_composite32(PIXMAN_OP_SRC, src.get(), nullptr, dst.get(), r.left - bg.at.x, r.top - bg.at.y, 0, 0,
                                 r.left, r.top, r.Width(), r.Height());
        painted = r;
      }
    }
  }
  if (zel::gy::IsEmpty(painted)) {
    zel::gy::Fill(working, region, 0xFF000000u);
    return;
  }
  if (painted == region) return;
  // The bands of the region around the painted rectangle.
  zel::gy::Fill(working, GyRect{region.left, region.top, region.right, painted.top}, 0xFF000000u);
  zel::gy::Fill(working, GyRect{region.left, painted.bottom, region.right, region.bottom}, 0xFF000000u);
  zel::gy::Fill(working, GyRect{region.left, painted.top, painted.left, painted.bottom}, 0xFF000000u);
  zel::gy::Fill(working, GyRect{painted.right, painted.top, region.right, painted.bottom}, 0xFF000000u);
}

// Copies `from` into `to` (same size) except inside `skip`.
void CopyAround(const GyBitmap& from, GyBitmap& to, GyRect skip) {
  const GyRect all = zel::gy::Bounds(to);
  skip = zel::gy::Intersect(skip, all);
  if (zel::gy::IsEmpty(skip)) {
    zel::gy::CopyRect(from, all, to, GyPoint{0, 0});
    return;
  }
  const GyRect bands[4] = {{all.left, all.top, all.right, skip.top},
                           {all.left, skip.bottom, all.right, all.bottom},
                           {all.left, skip.top, skip.left, skip.bottom},
                           {skip.right, skip.top, all.right, skip.bottom}};
  for (const GyRect& band : bands) {
    if (!zel::gy::IsEmpty(band)) zel::gy::CopyRect(from, band, to, GyPoint{band.left, band.top});
  }
}

std::int64_t Area(const GyRect& r) { return zel::gy::IsEmpty(r) ? 0 : std::int64_t{r.Width()} * r.Height(); }

// Rectangles covering `rects`, neighbours joined where their bounding box
// adds little: each rectangle presented and copied has a cost of its own.
void Coarsen(const std::vector<GyRect>& rects, std::vector<GyRect>& out) {
  constexpr std::int64_t kSlack = 4096;  // pixels a join may add
  out.clear();
  for (const GyRect& r : rects) {
    bool joined = false;
    for (GyRect& o : out) {
      const GyRect both{std::min(o.left, r.left), std::min(o.top, r.top), std::max(o.right, r.right),
                        std::max(o.bottom, r.bottom)};
      if (Area(both) <= Area(o) + Area(r) + kSlack) {
        o = both;
        joined = true;
        break;
      }
    }
    if (!joined) out.push_back(r);
  }
}

bool SameSize(const GyBitmap& a, const GyBitmap& b) {
  return a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size();
}

}  // namespace

void CGyViewport::BeforePixelsUsed() const {
  if (!impl_->workingInPresented) return;
  impl_->workingInPresented = false;
  if (const auto& working = SharedBitmap()) CopyAround(impl_->presented, *working, GyRect{});
}

void CGyViewport::BeginUnit(GyUnit* unit, int unitMode, bool clear) {
  Report(Kind(), "BeginUnit", {unitMode, clear ? 1 : 0});
  const auto& shared = SharedBitmap();
  if (unit == nullptr || !impl_->Owns(unit) || !shared) return;
  GyBitmap& working = *shared;
  EndPartial();
  ++impl_->contentVersion;
  impl_->open = unit;
  frameFlag = 1;
  if (clear) {
    // The unit's rectangle is repainted whole: only the rest comes back.
    if (impl_->workingInPresented) {
      impl_->workingInPresented = false;
      CopyAround(impl_->presented, working, unit->rect);
    }
    ClearWithBackground(impl_->background, working, unit->rect);
  } else {
    BeforePixelsUsed();
    PaintBackground(impl_->background, working, unit->rect, false);
  }
}

void CGyViewport::BeginUnit(GyUnit* unit, int unitMode, const std::vector<GyRect>& damage) {
  const auto& shared = SharedBitmap();
  if (unit == nullptr || !impl_->Owns(unit) || !shared || !SameSize(*shared, impl_->presented)) {
    BeginUnit(unit, unitMode, true);
    return;
  }
  Report(Kind(), "BeginUnit", {unitMode, 1});
  GyBitmap& working = *shared;
  EndPartial();
  ++impl_->contentVersion;
  impl_->open = unit;
  frameFlag = 1;
  // The working image picks up from the presented one.
  if (impl_->workingInPresented) {
    impl_->workingInPresented = false;
    CopyAround(impl_->presented, working, GyRect{});
  }
  // The damage as disjoint rectangles inside the unit.
  const GyRect within = zel::gy::Intersect(unit->rect, zel::gy::Bounds(working));
  std::vector<pixman_box32_t> boxes;
  for (const GyRect& r : damage) {
    const GyRect cut = zel::gy::Intersect(r, within);
    if (!zel::gy::IsEmpty(cut)) boxes.push_back({cut.left, cut.top, cut.right, cut.bottom});
  }
  pixman_region32_t region;
  pixman_region32_init_rects(&region, boxes.data(), static_cast<int>(boxes.size()));
  int count = 0;
  const pixman_box32_t* parts = pixman_region32_rectangles(&region, &count);
  impl_->damage.clear();
  for (int i = 0; i < count; ++i) impl_->damage.push_back({parts[i].x1, parts[i].y1, parts[i].x2, parts[i].y2});
  pixman_region32_fini(&region);
  for (const GyRect& r : impl_->damage) ClearWithBackground(impl_->background, working, r);
  impl_->partial = true;
  zel::gy::SetDrawClip(working, impl_->damage);
}

void CGyViewport::EndPartial() {
  if (!impl_->partial) return;
  impl_->partial = false;
  if (const auto& working = SharedBitmap()) zel::gy::ClearDrawClip(*working);
}

std::uint64_t CGyViewport::ContentVersion() const { return impl_->contentVersion; }
const std::vector<GyRect>& CGyViewport::UnitDamage() const { return impl_->damage; }

void GyAccess::BeginRecording(CGyViewport& viewport, std::vector<GyDrawRecord>& records) {
  records.clear();
  const auto& working = viewport.SharedBitmap();
  if (!working) return;
  viewport.impl_->records = &records;
  zel::gy::SetRecorder(*working, &records);
}

void GyAccess::EndRecording(CGyViewport& viewport) {
  viewport.impl_->records = nullptr;
  if (const auto& working = viewport.SharedBitmap()) zel::gy::SetRecorder(*working, nullptr);
}

void zel::gy::BeginRecording(CGyViewport& viewport, std::vector<GyDrawRecord>& records) {
  GyAccess::BeginRecording(viewport, records);
}

void zel::gy::EndRecording(CGyViewport& viewport) { GyAccess::EndRecording(viewport); }

std::uint64_t zel::gy::SurfaceSerial(const CGySurface& surface) { return GyAccess::Serial(surface); }

void CGyViewport::EndUnit() {
  Report(Kind(), "EndUnit");
  impl_->open = nullptr;
  frameFlag = 0;
  const auto& shared = SharedBitmap();
  if (!shared) return;
  GyBitmap& working = *shared;
  GyBitmap& presented = impl_->presented;
  if (impl_->partial) {
    // Only the damage changed: it alone is copied and presented, in fewer
    // and larger rectangles (outside the damage both images are the same).
    EndPartial();
    Coarsen(impl_->damage, impl_->shown);
    for (const GyRect& r : impl_->shown) zel::gy::CopyRect(working, r, presented, GyPoint{r.left, r.top});
    if (impl_->presenter != nullptr) impl_->presenter->Present(presented, impl_->shown);
    return;
  }
  if (!impl_->workingInPresented) {
    // Handing the pixels over saves copying the frame; a device context still
    // out may draw into them later, so then they are copied.
    if (SameSize(working, presented) && !HasOpenDC()) {
      presented.pixels.swap(working.pixels);
      impl_->workingInPresented = true;
    } else {
      presented.pixels = working.pixels;
      presented.width = working.width;
      presented.height = working.height;
    }
  }
  if (impl_->presenter != nullptr) impl_->presenter->Present(presented);
}

void CGyViewport::DeleteUnit(GyUnit* unit) {
  Report(Kind(), "DeleteUnit");
  if (unit == nullptr) return;
  ++impl_->contentVersion;
  if (impl_->open == unit) {
    impl_->open = nullptr;
    frameFlag = 0;
    EndPartial();
  }
  auto& units = impl_->units;
  units.erase(std::remove_if(units.begin(), units.end(), [unit](const auto& u) { return u.get() == unit; }),
              units.end());
}

void CGyViewport::DrawnOutsideUnit() {
  if (impl_->records != nullptr) return;  // noted, not drawn
  if (impl_->open == nullptr && frameFlag == 0) {
    ++impl_->contentVersion;
    // Without a unit the viewport is the screen itself: show the change.
    impl_->presented = *Bitmap();
    if (impl_->presenter != nullptr) impl_->presenter->Present(impl_->presented);
  }
}

void CGyViewport::OnPixelsChanged() {
  if (Bitmap() != nullptr) DrawnOutsideUnit();
}

void CGyViewport::SetBackground(GyPoint at, CGySprite* sprite, const GyRect* clip, bool tile) {
  std::vector<int> args{at.x, at.y};
  if (clip != nullptr) args.insert(args.end(), {clip->left, clip->top, clip->right, clip->bottom});
  args.push_back(tile ? 1 : 0);
  Report(Kind(), "SetBackground", std::move(args), sprite != nullptr ? sprite->GetLabel() : std::string());
  Background bg;
  bg.at = at;
  bg.hasClip = clip != nullptr;
  if (clip != nullptr) bg.clip = *clip;
  bg.tile = tile;
  impl_->background = bg;
  InstallBackground(sprite);
}

void CGyViewport::UpdateBackground(const CGySprite* oldSprite, CGySprite* newSprite) {
  // `oldSprite` may be dangling: it is never dereferenced, and the background
  // keeps its own reference to the pixels it shows.
  (void)oldSprite;
  Report(Kind(), "UpdateBackground", {}, newSprite != nullptr ? newSprite->GetLabel() : std::string());
  InstallBackground(newSprite);
}

void CGyViewport::InstallBackground(CGySprite* newSprite) {
  Background& bg = impl_->background;
  bg.pixels.reset();
  bg.frame = {};
  if (newSprite != nullptr && newSprite->SharedBitmap()) {
    bg.pixels = newSprite->SharedBitmap();
    bg.frame = newSprite->FrameRect(newSprite->GetState());
    if (zel::gy::IsEmpty(bg.frame)) bg.frame = newSprite->FrameRect(0);
  }
  ++impl_->contentVersion;
  if (Bitmap() == nullptr) return;
  EndPartial();
  PaintBackground(bg, *Bitmap(), zel::gy::Bounds(*Bitmap()), true);
  // Installing a background shows it at once, even inside a unit.
  impl_->presented = *Bitmap();
  if (impl_->presenter != nullptr) impl_->presenter->Present(impl_->presented);
}

const GyBitmap& CGyViewport::PresentedImage() const { return impl_->presented; }

bool CGyViewport::WritePng(const std::string& path) const { return zel::gy::WritePngFile(impl_->presented, path); }

void CGyViewport::SetView(const CMatrix& view) {
  Report(Kind(), "SetView");
  impl_->view = view;
}

void CGyViewport::SetProjection(const CMatrix& projection) {
  Report(Kind(), "SetProjection");
  impl_->projection = projection;
}

void CGyViewport::Set3dViewport(const GyRect* rect, float minZ, float maxZ) {
  if (rect != nullptr) {
    Report(Kind(), "Set3dViewport", {rect->left, rect->top, rect->right, rect->bottom});
  } else {
    Report(Kind(), "Set3dViewport");
  }
  impl_->hasScreenRect = rect != nullptr;
  if (rect != nullptr) impl_->screenRect = *rect;
  impl_->minZ = minZ;
  impl_->maxZ = maxZ;
}

void CGyViewport::SetTexture(CGyTexture* texture, int stage) {
  Report(Kind(), "SetTexture", {stage}, texture != nullptr ? texture->GetLabel() : std::string());
  impl_->texture = texture != nullptr ? GyAccess::DataOf(*texture) : nullptr;
}

void CGyViewport::DrawPrimitive(int primitiveType, const _D3DVERTEX* vertices, int count) {
  Report(Kind(), "DrawPrimitive", {primitiveType, count});
  GyBitmap* working = Bitmap();
  if (working == nullptr || vertices == nullptr || primitiveType != D3DPT_TRIANGLEFAN || count != 4 ||
      !impl_->texture) {
    return;
  }
  GyAccess::TextureData& texture = *impl_->texture;
  const CMatrix m = impl_->view * impl_->projection;
  zel::gy::ClipVertex quad[4];
  for (int i = 0; i < 4; ++i) {
    const _D3DVERTEX& v = vertices[i];
    const double p[4] = {v.x, v.y, v.z, 1.0};
    double out[4] = {0, 0, 0, 0};
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) out[c] += p[r] * m.m[r][c];
    }
    quad[i] = {out[0],
               out[1],
               out[2],
               out[3],
               static_cast<double>(v.tu) * texture.Width(),
               static_cast<double>(v.tv) * texture.Height()};
  }
  const GyRect area = impl_->hasScreenRect ? impl_->screenRect : zel::gy::Bounds(*working);
  const zel::gy::ScreenViewport screen{static_cast<double>(area.left), static_cast<double>(area.top),
                                       static_cast<double>(area.Width()), static_cast<double>(area.Height())};
  const GyRect clip = zel::gy::Intersect(area, zel::gy::Bounds(*working));
  // Where the quad shows needs only the texture's size (its picture as last
  // combined has it): a quad that shows nothing leaves the texture as it is.
  GyDrawRecord record;
  if (!zel::gy::QuadFootprint(*working, clip, screen, texture.composed, quad, texture.Extras(), record.bounds,
                              record.shape)) {
    return;
  }
  const GyBitmap& pixels = texture.Composed();
  if (impl_->records != nullptr) {
    record.op = GyDrawRecord::Op::Quad;
    record.source = texture.serial;
    record.version = texture.version;
    // A texture noted before tells which texels changed since, and so which
    // parts of the quad's box.
    texture.Note();
    zel::gy::QuadReach reach;
    if (texture.noted.before != 0) reach.changed = &texture.noted.changed;
    zel::gy::QuadFootprint(*working, clip, screen, pixels, quad, texture.Extras(), record.bounds, record.shape, &reach);
    if (reach.reached) {
      record.since = texture.noted.before;
      record.parts = std::move(reach.parts);
    }
    impl_->records->push_back(std::move(record));
    return;
  }
  if (zel::gy::DrawPerspectiveQuad(*working, clip, screen, pixels, quad, texture.Extras())) DrawnOutsideUnit();
}

}  // namespace zel
