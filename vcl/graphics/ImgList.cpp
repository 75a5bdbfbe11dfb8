/*
 * Keeps a list of equally sized pictures as plain 32-bit pixel arrays, in which alpha 0 means
 * transparent. Bitmaps come in through MakeImage, which cuts out one cell and settles each pixel
 * as opaque or transparent; they go out by drawing on a canvas, by export onto a fuchsia
 * background, or as binary form data. Every array holds FWidth * FHeight pixels row by row, so the
 * size and the pictures have to change together. Methods that alter the list end in Change, which
 * fires OnChange at once or, inside an update block, leaves it to the outermost EndUpdate.
 */
#include "vcl/graphics/ImgList.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "vcl/engine/ImageCodec.h"

namespace vcl {

namespace {

// Carries no alpha, so the exporting methods OR in 0xFF000000 before writing it. An opaque picture
// pixel of exactly this colour cannot be told from a transparent one after export.
constexpr uint32_t kTransparentKey = 0xFF00FF;  // clFuchsia as RGB

TColor PixelColor(uint32_t px) {
  return PixelToColor(px | 0xFF000000u);
}

// The weights add up to 100, so the result stays within 0..255: white gives 255, pure green 255 *
// 59 / 100 = 150.
int Luminance(uint32_t px) {
  int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
  return (r * 30 + g * 59 + b * 11) / 100;
}

// Magic of the form-file data this layer writes for an image list.
constexpr char kMagic[4] = {'O', 'I', 'L', '1'};

}  // namespace

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

// Sizes below 1 are raised to 1, which also keeps the division by FWidth in AddMasked valid.
TCustomImageList::TCustomImageList(TComponent* AOwner, int AWidth, int AHeight)
    : TComponent(AOwner), FWidth(std::max(1, AWidth)), FHeight(std::max(1, AHeight)) {}

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::Change() {
  if (FUpdating > 0) {
    FChangedInUpdate = true;
    return;
  }
  if (OnChange.Assigned()) OnChange(this);
}

void TCustomImageList::EndUpdate() {
  // Testing FUpdating first makes a surplus EndUpdate harmless instead of driving the counter
  // negative.
  if (FUpdating > 0 && --FUpdating == 0 && FChangedInUpdate) {
    // Cleared before the event fires; otherwise a handler that runs its own update block would
    // trigger the event again without a change.
    FChangedInUpdate = false;
    Change();
  }
}

void TCustomImageList::SetWidth(int Value) {
  if (Value < 1 || Value == FWidth) return;
  FWidth = Value;
  // The stored arrays were laid out for the old width and would be indexed wrongly with the new
  // one, so the pictures are dropped.
  FImages.clear();
  Change();
}

void TCustomImageList::SetHeight(int Value) {
  if (Value < 1 || Value == FHeight) return;
  FHeight = Value;
  FImages.clear();
  Change();
}

TCustomImageList::Image TCustomImageList::MakeImage(TBitmap* Source, int SrcX, TBitmap* Mask,
                                                    bool UseColorKey, uint32_t Key) const {
  Image img;
  // Starts fully transparent, so whatever the source does not cover stays that way. A 10 pixel
  // wide source in a 16 pixel wide list leaves columns 10 to 15 at 0.
  img.Pixels.assign(static_cast<size_t>(FWidth) * FHeight, 0);
  if (!Source) return img;
  for (int y = 0; y < std::min(FHeight, Source->Height()); ++y) {
    const uint32_t* row = Source->ScanLine(y);
    const uint32_t* mrow = Mask && y < Mask->Height() ? Mask->ScanLine(y) : nullptr;
    for (int x = 0; x < FWidth && SrcX + x < Source->Width(); ++x) {
      uint32_t px = row[SrcX + x];
      bool visible = true;
      if (UseColorKey) visible = (px & 0xFFFFFF) != Key;
      // Where the mask covers the pixel it overrides the colour key: dark mask pixels show the
      // picture, light ones hide it.
      if (mrow && SrcX + x < Mask->Width()) visible = Luminance(mrow[SrcX + x] & 0xFFFFFF) < 0x80;
      // Source alpha 0 hides the pixel whatever mask or key decided. Any other alpha becomes fully
      // opaque, so 0x80112233 is stored as 0xFF112233.
      if ((px >> 24) == 0) visible = false;
      img.Pixels[static_cast<size_t>(y) * FWidth + x] = visible ? (px | 0xFF000000u) : 0;
    }
  }
  return img;
}

// A null Image still adds an entry, a fully transparent one, so the returned index is valid.
int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  FImages.push_back(MakeImage(Image, 0, Mask, false, 0));
  Change();
  return Count() - 1;
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image || Image->Empty()) return -1;
  // clDefault takes the key from the bottom left pixel, which is why empty bitmaps are turned away
  // first.
  uint32_t key = MaskColor == clDefault ? (Image->ScanLine(Image->Height() - 1)[0] & 0xFFFFFF)
                                        : (ColorToPixel(MaskColor) & 0xFFFFFF);
  int first = Count();
  // Only whole cells count: with FWidth 16, a 50 pixel wide strip gives 3 pictures and its last 2
  // columns are ignored. A strip narrower than one cell still gives one picture.
  int n = std::max(1, Image->Width() / FWidth);
  for (int i = 0; i < n; ++i) FImages.push_back(MakeImage(Image, i * FWidth, nullptr, true, key));
  Change();
  return first;
}

void TCustomImageList::Insert(int Index, TBitmap* Image, TBitmap* Mask) {
  // Index may equal Count(), which appends.
  if (Index < 0 || Index > Count()) throw EInvalidOperation("Invalid image list index");
  FImages.insert(FImages.begin() + Index, MakeImage(Image, 0, Mask, false, 0));
  Change();
}

void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  if (Index < 0 || Index >= Count()) throw EInvalidOperation("Invalid image list index");
  FImages[static_cast<size_t>(Index)] = MakeImage(Image, 0, Mask, false, 0);
  Change();
}

void TCustomImageList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EInvalidOperation("Invalid image list index");
  FImages.erase(FImages.begin() + Index);
  Change();
}

void TCustomImageList::Move(int CurIndex, int NewIndex) {
  if (CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count())
    throw EInvalidOperation("Invalid image list index");
  if (CurIndex == NewIndex) return;
  Image img = std::move(FImages[static_cast<size_t>(CurIndex)]);
  FImages.erase(FImages.begin() + CurIndex);
  // NewIndex is the final position, counted after the removal. Moving 0 to 2 in A B C D leaves B C
  // D, then gives B C A D.
  FImages.insert(FImages.begin() + NewIndex, std::move(img));
  Change();
}

void TCustomImageList::Clear() {
  if (FImages.empty()) return;
  FImages.clear();
  Change();
}

void TCustomImageList::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCustomImageList*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  // The fields are set directly because SetWidth and SetHeight would clear the pictures and each
  // report a change.
  FWidth = src->FWidth;
  FHeight = src->FHeight;
  FImages = src->FImages;
  FBkColor = src->FBkColor;
  FMasked = src->FMasked;
  Change();
}

void TCustomImageList::GetBitmap(int Index, TBitmap* Image) const {
  if (!Image) return;
  Image->SetSize(FWidth, FHeight);
  for (int y = 0; y < FHeight; ++y) {
    uint32_t* row = Image->ScanLine(y);
    for (int x = 0; x < FWidth; ++x) {
      uint32_t px = 0;
      // An index out of range does not throw; the bitmap is filled with the transparent colour.
      if (Index >= 0 && Index < Count())
        px = FImages[static_cast<size_t>(Index)].Pixels[static_cast<size_t>(y) * FWidth + x];
      row[x] = (px >> 24) ? px : (0xFF000000u | kTransparentKey);
    }
  }
}

// Picture i fills the columns from i * FWidth on, the layout AddMasked cuts apart again. Strip
// must not be null.
void TCustomImageList::SaveStrip(TBitmap* Strip) const {
  Strip->SetSize(FWidth * Count(), FHeight);
  for (int i = 0; i < Count(); ++i)
    for (int y = 0; y < FHeight; ++y) {
      uint32_t* row = Strip->ScanLine(y);
      for (int x = 0; x < FWidth; ++x) {
        uint32_t px = FImages[static_cast<size_t>(i)].Pixels[static_cast<size_t>(y) * FWidth + x];
        row[i * FWidth + x] = (px >> 24) ? px : (0xFF000000u | kTransparentKey);
      }
    }
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) const {
  if (!Canvas || Index < 0 || Index >= Count()) return;
  const Image& img = FImages[static_cast<size_t>(Index)];
  // With mono set to clNone the pass paints the picture's own colours and ignores the offset;
  // otherwise it paints a one-colour silhouette shifted by dx, dy.
  auto pass = [&](int dx, int dy, TColor mono) {
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < FWidth; ++x) {
        uint32_t px = img.Pixels[static_cast<size_t>(y) * FWidth + x];
        if ((px >> 24) == 0) continue;
        if (mono == clNone) {
          Canvas->SetPixel(X + x, Y + y, PixelColor(px));
        } else if (Luminance(px & 0xFFFFFF) < 0xC0) {
          Canvas->SetPixel(X + x + dx, Y + y + dy, mono);
        }
      }
  };
  if (Enabled) {
    pass(0, 0, clNone);
  } else {
    // The highlight goes first, one pixel right and down, so that the shadow covers the overlap
    // and only a light edge remains.
    pass(1, 1, clBtnHighlight);
    pass(0, 0, clBtnShadow);
  }
}

bool TCustomImageList::LoadFromFile(const String& FileName, TColor MaskColor) {
  TBitmap strip;
  try {
    strip.LoadFromFile(FileName);
  } catch (const std::exception&) {
    // The list has not been touched yet, so a failed load keeps the old pictures.
    return false;
  }
  BeginUpdate();
  FImages.clear();
  // Clearing the vector directly reports nothing, and AddMasked returns early on an empty strip;
  // setting the flag makes EndUpdate fire either way, and just once.
  FChangedInUpdate = true;
  AddMasked(&strip, MaskColor);
  EndUpdate();
  return true;
}

namespace {

// Where resources are looked for: OMBRIX_RESOURCE_DIR when set; the source tree of a build;
// share/ombrix/resources beside the program's bin/ (an installed program); the folder the
// build installs to.
std::vector<std::filesystem::path> ResourceDirs() {
  std::vector<std::filesystem::path> dirs;
  if (const char* env = std::getenv("OMBRIX_RESOURCE_DIR")) {
    dirs.emplace_back(env);
    // The environment variable replaces the other folders rather than being searched ahead of
    // them.
    return dirs;
  }
#ifdef OMBRIX_RESOURCE_DIR
  dirs.emplace_back(OMBRIX_RESOURCE_DIR);
#endif
#ifdef OMBRIX_INSTALLED_RESOURCES
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, this folder is skipped without an exception.
  if (!ec) dirs.push_back(exe.parent_path() / OMBRIX_INSTALLED_RESOURCES_FROM_BIN);
  dirs.emplace_back(OMBRIX_INSTALLED_RESOURCES);
#endif
  return dirs;
}

}  // namespace

bool TCustomImageList::ResourceLoad(const String& ResName, TColor MaskColor) {
  namespace fs = std::filesystem;
  for (const fs::path& dir : ResourceDirs())
    for (const char* ext : {"", ".bmp", ".png", ".BMP", ".PNG"}) {
      fs::path p = dir / (ResName + ext);
      std::error_code ec;
      // The first file found settles the result: if it cannot be decoded, the remaining names and
      // folders are not tried.
      if (fs::is_regular_file(p, ec)) return LoadFromFile(p.string(), MaskColor);
    }
  return false;
}

// --- Form files ---------------------------------------------------------------------------------

void TCustomImageList::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineBinaryProperty("Bitmap", TStreamProc(this, &TCustomImageList::ReadData),
                              TStreamProc(this, &TCustomImageList::WriteData), Count() > 0);
}

void TCustomImageList::WriteData(TStream* Stream) {
  // Magic, width, height, count, then the pictures' pixels (alpha 0 is transparent).
  Stream->WriteBuffer(kMagic, 4);
  // ReadData expects this order. Three 16 x 16 pictures take 4 + 12 + 3 * 1024 = 3088 bytes.
  int32_t head[3] = {FWidth, FHeight, Count()};
  Stream->WriteBuffer(head, sizeof head);
  for (const Image& img : FImages)
    Stream->WriteBuffer(img.Pixels.data(), static_cast<Int64>(img.Pixels.size() * 4));
}

void TCustomImageList::ReadData(TStream* Stream) {
  // Data in another layout (the platform's own image list stream) cannot be read here; it is
  // left out rather than failing the whole form.
  char magic[4] = {};
  if (Stream->Read(magic, 4) != 4 || std::memcmp(magic, kMagic, 4) != 0) return;
  int32_t head[3] = {};
  if (Stream->Read(head, sizeof head) != static_cast<Int64>(sizeof head)) return;
  const int w = head[0], h = head[1], n = head[2];
  // Each factor is checked before it is multiplied, so that no product wraps; the pixels of
  // all pictures together stay within the limit of decoded pictures.
  constexpr int64_t kMax = imagecodec::kMaxPixels;
  if (w < 1 || h < 1 || n < 0 || w > kMax || h > kMax || int64_t{w} * h > kMax ||
      (n > 0 && n > kMax / (int64_t{w} * h)))
    throw EReadError(Format("Image list of %d pictures of %d x %d pixels is larger than %d pixels",
                            n, w, h, static_cast<int>(kMax)));
  const int64_t pixels = int64_t{w} * h;
  // Nothing is allocated for pictures whose data the stream does not hold.
  if (Stream->Size() - Stream->Position() < pixels * n * 4)
    throw EReadError(Format("Image list data cut short: %d pictures of %d x %d pixels", n, w, h));
  // Pictures are read into a local vector first, so an exception from ReadBuffer leaves the list
  // with its old size and pictures.
  std::vector<Image> images(static_cast<size_t>(n));
  for (Image& img : images) {
    img.Pixels.resize(static_cast<size_t>(pixels));
    Stream->ReadBuffer(img.Pixels.data(), pixels * 4);
  }
  FWidth = w;
  FHeight = h;
  FImages = std::move(images);
  Change();
}

VCL_PUBLISHED(TCustomImageList, TComponent) {}

// The defaults have to match the values a new list starts with, because a property equal to its
// default is not written to the form.
VCL_PUBLISHED(TImageList, TCustomImageList) {
  p.Property("AllocBy", &TImageList::AllocBy, &TImageList::SetAllocBy).Default(4);
  p.Property("BlendColor", &TImageList::BlendColor, &TImageList::SetBlendColor)
      .Type(TColorTypeInfo())
      .Default(clNone);
  p.Property("BkColor", &TImageList::BkColor, &TImageList::SetBkColor)
      .Type(TColorTypeInfo())
      .Default(clNone);
  p.Property("DrawingStyle", &TImageList::DrawingStyle, &TImageList::SetDrawingStyle)
      .Default(dsNormal);
  p.Property("Height", &TImageList::Height, &TImageList::SetHeight).Default(16);
  p.Property("ImageType", &TImageList::ImageType, &TImageList::SetImageType).Default(itImage);
  p.Property("Masked", &TImageList::Masked, &TImageList::SetMasked).Default(true);
  p.Property("ShareImages", &TImageList::ShareImages, &TImageList::SetShareImages).Default(false);
  p.Property("Width", &TImageList::Width, &TImageList::SetWidth).Default(16);
  p.Event("OnChange", &TImageList::OnChange);
}

void RegisterImgListUnit() {
  ClassInfoOf<TCustomImageList>();
  ClassInfoOf<TImageList>();
}

}  // namespace vcl
