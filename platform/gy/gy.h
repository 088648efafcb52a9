// The graphics engine: card, viewport, sprites, textures, pictures, matrices
// and textured 3D quads, with device-context text on any surface.
//
// Pixels are premultiplied ARGB32. Colours given to the engine (FillRectangle,
// colour keys) read as 0xRRGGBB; colours given to a device context are window
// colour values 0x00BBGGRR. Every object is created on a card (or, for
// textures, on a viewport of a card) and deleted by its owner through its
// virtual destructor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"
#include "platform/gy/gy_dc.h"
#include "platform/gy/gy_types.h"

namespace zel {

class CGyCard;
class CGySprite;
class CGyTexture;
class CGyViewport;
class CDib;

}  // namespace zel

namespace zel::gy {
struct DecodedPicture;
}

namespace zel {

// ---------------------------------------------------------------------------
// Call observer: every object reports the calls made on it, so a test can see
// what was drawn and in which order. Installed per card; objects created on
// the card (and textures on its viewports) report to it.
struct ZEL_EXPORT GyCall {
  const void* object = nullptr;  // the object the call was made on
  std::string kind;              // "viewport", "sprite", "multisprite", "texture", "card"
  std::string label;             // the object's label (file it was made from, or set by SetLabel)
  std::string op;                // operation name, e.g. "Render", "SetState", "DrawPrimitive"
  std::vector<int> args;         // integer arguments in call order (points, rectangles, frames...)
  std::string text;              // text argument, if any (DrawText, label of a sprite rendered onto)
  int frame = -1;                // Render: the frame drawn (the sprite's state); -1 for other calls
  std::string ToString() const;  // "sprite[label].Render(10,20) frame 0"
};

class ZEL_EXPORT GyCallObserver {
 public:
  virtual ~GyCallObserver() = default;
  virtual void OnGyCall(const GyCall& call) = 0;
};

// ---------------------------------------------------------------------------
// A picture read from a file: BMP (1, 4, 8, 24, 32 bits) or PNG. A picture that
// failed to load is empty (width and height 0) and draws nothing.
class ZEL_EXPORT CDib {
 public:
  CDib();
  virtual ~CDib();
  CDib(const CDib&) = delete;
  CDib& operator=(const CDib&) = delete;

  // Reads the file at `path` (resolved by the path resolver). False when the
  // file is missing, truncated, lies about its size, is larger than
  // 16384 x 16384, has an unsupported depth or declares more pixels than the
  // budget leaves (picture_load.h); the picture is then empty. Inside a
  // PictureLoad a file met before is not read again: its pixels are shared.
  bool Create(const char* path);
  // Decodes a picture from memory (same formats and checks as Create, the
  // whole budget for this one picture).
  bool CreateFromMemory(const void* data, std::size_t size);
  // Why the last Create or CreateFromMemory failed; empty after a success.
  const std::string& GetError() const;
  // Makes the pixels transparent wherever the mask is black. The mask is
  // aligned at the top-left; parts outside it are left unchanged.
  void ApplyMask(const CDib& mask);

  int GetWidth() const;
  int GetHeight() const;
  bool IsEmpty() const;
  const std::string& GetPath() const;  // as given to Create

  // The decoded pixels, for reading: premultiplied ARGB32, stride = width;
  // null for an empty picture.
  const std::uint32_t* Pixels() const;
  // The grey level (0..255) of every pixel, stride = width, as a mask reads
  // them; made on first use and kept; null for an empty picture.
  const std::uint8_t* GreyLevels() const;

 private:
  void Take(const zel::gy::DecodedPicture& picture);
  // The pixels to write to, no longer shared with other pictures.
  std::vector<std::uint32_t>* Writable();

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// ---------------------------------------------------------------------------
class ZEL_EXPORT CGyEngine {
 public:
  // Starts the engine (idempotent). Always true in this implementation.
  static bool Init(int flags);
  // The first (only) card; owned by the engine, never deleted by callers.
  static CGyCard* GetFirstCard();
};

struct ZEL_EXPORT GyMode {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 32;
};

class ZEL_EXPORT CGyCard {
 public:
  CGyCard();
  virtual ~CGyCard();
  CGyCard(const CGyCard&) = delete;
  CGyCard& operator=(const CGyCard&) = delete;

  bool InitWindowedMode(bool fullScreen);
  GyMode GetMode() const;

  // Windows the card presents to (the indication popup registers while shown).
  void AddWindow(const void* window);
  void DeleteWindow(const void* window);
  bool HasWindow(const void* window) const;

  void SetObserver(GyCallObserver* observer);
  GyCallObserver* GetObserver() const;

 private:
  std::vector<const void*> windows_;
  GyCallObserver* observer_ = nullptr;
};

// ---------------------------------------------------------------------------
// Common base of everything with pixels: fill and a device context.
class ZEL_EXPORT CGySurface {
 public:
  explicit CGySurface(CGyCard* card);
  virtual ~CGySurface();
  CGySurface(const CGySurface&) = delete;
  CGySurface& operator=(const CGySurface&) = delete;

  // Fills `rect` (the whole surface when null) with 0xRRGGBB, opaque.
  void FillRectangle(std::uint32_t colour, const GyRect* rect = nullptr);
  // A device context that draws text into this surface's pixels; give it back
  // with ReleaseDC. Null when the surface has no pixels yet.
  GyDC* GetDC();
  void ReleaseDC(GyDC* dc);

  CGyCard* GetCard() const { return card_; }
  void SetLabel(std::string label);
  const std::string& GetLabel() const;

  // The pixels drawn into (null before Create), for a host or a presenter
  // that shows or saves them.
  GyBitmap* Bitmap() const;

 protected:
  friend class GyAccess;
  // A number no other surface has, and one that changes whenever the pixels
  // may have (new pixels, a fill, a device context, ...).
  std::uint64_t Serial() const { return serial_; }
  std::uint64_t PixelVersion() const { return pixelVersion_; }
  void Report(const char* kind, const char* op, std::vector<int> args = {}, std::string text = {},
              int frame = -1) const;
  void SetBitmap(std::shared_ptr<GyBitmap> bitmap);
  const std::shared_ptr<GyBitmap>& SharedBitmap() const;
  // The kind reported to the observer: "sprite", "multisprite", "viewport".
  virtual const char* Kind() const { return "surface"; }
  // Called after FillRectangle and ReleaseDC changed the pixels.
  virtual void OnPixelsChanged() {}
  // Called before the pixels are handed out or drawn into (Bitmap, GetDC,
  // FillRectangle), so a surface can bring them up to date first.
  virtual void BeforePixelsUsed() const {}
  // Whether a device context from GetDC has not been given back yet.
  bool HasOpenDC() const { return dc_ != nullptr; }
  void MarkPixelsChanged() { ++pixelVersion_; }

 private:
  std::uint64_t serial_;
  std::uint64_t pixelVersion_ = 0;
  CGyCard* card_;
  std::shared_ptr<GyBitmap> bitmap_;
  std::string label_;
  std::unique_ptr<GyDC> dc_;
};

// ---------------------------------------------------------------------------
// A drawing unit: a rectangle of the viewport drawn between BeginUnit and
// EndUnit; ending it presents the result.
struct GyUnit;

// Receives the presented image whenever a unit ends or a background is
// installed (a window or a snapshot writer).
class ZEL_EXPORT GyPresenter {
 public:
  virtual ~GyPresenter() = default;
  virtual void Present(const GyBitmap& image) = 0;
  // A unit that repainted only some rectangles (disjoint, inside the image)
  // presents those; the rest of the image is as last presented.
  virtual void Present(const GyBitmap& image, const std::vector<GyRect>& changed) {
    (void)changed;
    Present(image);
  }
};

class ZEL_EXPORT CGyViewport : public CGySurface {
 public:
  explicit CGyViewport(CGyCard* card);
  ~CGyViewport() override;

  bool Create(int width, int height, int memoryType);
  void AddWindow(const void* window);
  void SetPresenter(GyPresenter* presenter);

  // Nonzero while a unit is open (between BeginUnit and EndUnit).
  int frameFlag = 0;

  GyUnit* CreateUnit(const GyRect& rect);
  // The unit's rectangle (empty for a unit not made here).
  GyRect UnitRect(const GyUnit* unit) const;
  // Opens the unit: the background is copied into the unit's rectangle.
  void BeginUnit(GyUnit* unit, int unitMode, bool clear);
  // Opens the unit to repaint only the rectangles of `damage` (cut to the
  // unit's rectangle): the background comes back there, every draw until
  // EndUnit stays inside them, and EndUnit presents only them. The rest of
  // the image is the one presented last.
  void BeginUnit(GyUnit* unit, int unitMode, const std::vector<GyRect>& damage);
  // Presents the working image.
  void EndUnit();
  // Changes whenever the image changes other than by drawing inside a unit:
  // a new size, a background, a draw outside any unit, and each unit begun.
  std::uint64_t ContentVersion() const;
  // The disjoint rectangles the last unit opened with a damage repainted.
  const std::vector<GyRect>& UnitDamage() const;
  void DeleteUnit(GyUnit* unit);

  // Installs `sprite` as the background at `at`. The viewport keeps its own
  // reference to the sprite's pixels, so deleting the sprite later leaves
  // nothing dangling. The background is presented at once.
  void SetBackground(GyPoint at, CGySprite* sprite, const GyRect* clip, bool tile);
  // Replaces the background. `oldSprite` is only compared, never used: it may
  // point to a sprite that has already been deleted.
  void UpdateBackground(const CGySprite* oldSprite, CGySprite* newSprite);

  // Copies the presented image into a sprite's pixels (see CGySprite::LoadViewport).
  const GyBitmap& PresentedImage() const;
  bool WritePng(const std::string& path) const;

  void SetView(const CMatrix& view);
  void SetProjection(const CMatrix& projection);
  // The screen area the projection maps to: the whole viewport when null.
  void Set3dViewport(const GyRect* rect, float minZ, float maxZ);
  void SetTexture(CGyTexture* texture, int stage);
  // Draws a triangle fan (primitiveType 6) of four vertices: projected through
  // view and projection, the current texture mapped perspective-correct,
  // bilinear, blended by the texture's alpha. Vertices behind the camera are
  // clipped.
  void DrawPrimitive(int primitiveType, const _D3DVERTEX* vertices, int count);

 protected:
  const char* Kind() const override { return "viewport"; }
  void OnPixelsChanged() override;

 private:
  friend class CGySprite;
  friend class GyAccess;
  void BeforePixelsUsed() const override;
  // Drawing outside a unit shows at once: the viewport is then the screen.
  void DrawnOutsideUnit();
  void InstallBackground(CGySprite* sprite);
  // Lifts the restriction of a unit that repaints only its damage.
  void EndPartial();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// ---------------------------------------------------------------------------
// A picture on the card that can be drawn; one frame, or a grid of frames for
// CGyMultiSprite. Colour key and masks become alpha at creation.
class ZEL_EXPORT CGySprite : public CGySurface {
 public:
  explicit CGySprite(CGyCard* card);
  ~CGySprite() override;

  bool Create(int width, int height, int memoryType);
  bool CreateFromDib(const CDib& picture, int memoryType);
  // Pixels of colour `key` (0xRRGGBB) become fully transparent.
  void SetColorKey(std::uint32_t key);
  // Opacity for later Render calls: 0 invisible .. 255 opaque (larger: opaque).
  void SetAlpha(std::uint16_t opacity);
  // Frame shown by later Render calls.
  void SetState(int frame);
  int GetState() const;

  void Render(CGyViewport* target, int x, int y);
  void Render(CGyViewport* target, const GyRect& into);  // the frame stretched into the rectangle
  void Render(CGySprite* target);                        // blended onto another sprite at (0, 0)

  // Copies the viewport's presented image into this sprite at `at` (0,0 when null).
  void LoadViewport(CGyViewport* viewport, const GyPoint* at = nullptr);

  int GetWidth() const;   // of one frame
  int GetHeight() const;  // of one frame
  int GetFrameCount() const;

 protected:
  const char* Kind() const override { return "sprite"; }
  // The rectangle of frame `frame` in the sprite's pixels (empty when out of range).
  GyRect FrameRect(int frame) const;
  bool CreateGrid(const CDib& picture, int columns, int rows, int frameCount);
  void ApplyColorKey();
  // Notes the draw of `frame` into `into` when `target` records (true then).
  bool Recorded(const GyBitmap& target, const GyRect& into, const GyRect& frame) const;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  friend class CGyViewport;
};

class ZEL_EXPORT CGyMultiSprite : public CGySprite {
 public:
  explicit CGyMultiSprite(CGyCard* card);
  ~CGyMultiSprite() override;

  // Cuts `picture` into `columns` x `rows` cells; the first `frameCount` cells
  // (row by row) are the frames. False (and nothing drawn) for a grid with 0 or
  // negative columns or rows, or an empty picture.
  bool CreateFromDib(const CDib& picture, int columns, int rows, int frameCount, int memoryType);
  // The sprite's alpha per pixel from the mask's grey level, cut into the same grid.
  bool SetAlpha(const CDib& mask, int columns, int rows, int frameCount);
  using CGySprite::SetAlpha;

 protected:
  const char* Kind() const override { return "multisprite"; }
};

// ---------------------------------------------------------------------------
// A texture for DrawPrimitive, on a viewport.
class ZEL_EXPORT CGyTexture {
 public:
  explicit CGyTexture(CGyViewport* viewport);
  virtual ~CGyTexture();
  CGyTexture(const CGyTexture&) = delete;
  CGyTexture& operator=(const CGyTexture&) = delete;

  // From a picture (alpha opaque, or from `alpha`'s grey level when given).
  bool Create(const CDib* picture, const CDib* alpha, int arg0, int arg1, int textureType, int memoryType);
  // Of a size, transparent black.
  bool Create(int width, int height, int arg0, int arg1, int textureType, int memoryType);
  // Copies `sourceRect` of `source` to `at` in this texture (pixels and alpha).
  void Load(const CGyTexture* source, const GyRect& sourceRect, GyPoint at);
  // With a null picture: sets the alpha of the whole texture to 0. Otherwise
  // copies the grey level of `sourceRect` of `picture` into the alpha at `at`.
  void SetAlpha(const CDib* picture, GyPoint at, const GyRect& sourceRect);

  int GetWidth() const;
  int GetHeight() const;
  // A number for the present state of the pixels: no other state of any
  // texture ever has it (0 before Create).
  std::uint64_t Version() const;
  // The texture as premultiplied pixels (colour and alpha combined); null
  // before Create.
  GyBitmap* Bitmap() const;
  void SetLabel(std::string label);
  const std::string& GetLabel() const;

 private:
  friend class GyAccess;
  // The texture's pixels, shared with a viewport that has it set, so deleting
  // the texture leaves the viewport nothing dangling.
  struct Data;
  void Report(const char* op, std::vector<int> args) const;
  CGyViewport* viewport_;
  std::shared_ptr<Data> data_;
  std::string label_;
};

}  // namespace zel
