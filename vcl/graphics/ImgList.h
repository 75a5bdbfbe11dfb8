// Image lists: numbered pictures of one size, with transparency, drawn on canvases.
//
//   auto* list = new TImageList(form);       // 16 x 16
//   list->LoadFromFile("nav.bmp");          // a strip: n pictures of Width side by side;
//                                           // the bottom-left pixel's colour is transparent
//   list->GetBitmap(3, button->Glyph());    // picture 3 on its transparent colour
//   list->Draw(canvas, x, y, 3, /*Enabled*/ false);   // embossed grey
#pragma once

#include <memory>
#include <vector>

#include "vcl/core/Classes.h"
#include "vcl/graphics/Graphics.h"

namespace vcl {

enum TDrawingStyle : uint8_t { dsFocus, dsSelected, dsNormal, dsTransparent };
VCL_ENUM_INFO(TDrawingStyle, "dsFocus", "dsSelected", "dsNormal", "dsTransparent");
enum TImageType : uint8_t { itImage, itMask };
VCL_ENUM_INFO(TImageType, "itImage", "itMask");

class TCustomImageList : public TComponent {
  VCL_DECLARE_CLASS(TCustomImageList);

 public:
  using inherited = TComponent;
  explicit TCustomImageList(TComponent* AOwner);
  TCustomImageList(TComponent* AOwner, int AWidth, int AHeight);
  ~TCustomImageList() override;

  // Changing the size empties the list, as the platform does.
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  int Count() const { return static_cast<int>(FImages.size()); }

  // Adds the picture (cut or padded to Width x Height); Mask pixels that are black mark
  // the picture's visible pixels (null: all visible). Returns the new index.
  int Add(TBitmap* Image, TBitmap* Mask);
  // Adds every Width-wide picture of a strip; pixels of MaskColor are transparent
  // (clDefault: the strip's bottom-left pixel). Returns the index of the first.
  int AddMasked(TBitmap* Image, TColor MaskColor);
  void Insert(int Index, TBitmap* Image, TBitmap* Mask);
  void Replace(int Index, TBitmap* Image, TBitmap* Mask);
  void Delete(int Index);
  void Move(int CurIndex, int NewIndex);
  void Clear();
  void Assign(TPersistent* Source) override;

  // Picture Index on its transparent colour, Width x Height (the bitmap is resized). An
  // index out of range leaves an empty picture in the transparent colour.
  void GetBitmap(int Index, TBitmap* Image) const;
  // Draws picture Index with its top-left at (X, Y); disabled pictures are embossed grey.
  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true) const;

  // A strip from a BMP or PNG file, replacing the pictures; false (and nothing changed)
  // when the file cannot be read.
  bool LoadFromFile(const String& FileName, TColor MaskColor = clDefault);
  // The same from the resource directory (name with or without .bmp / .png).
  bool ResourceLoad(const String& ResName, TColor MaskColor = clDefault);
  // All pictures as one strip, transparent pixels in clFuchsia.
  void SaveStrip(TBitmap* Strip) const;

  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value) { FBkColor = Value; }
  TColor BlendColor() const { return FBlendColor; }
  void SetBlendColor(TColor Value) { FBlendColor = Value; }
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle Value) { FDrawingStyle = Value; }
  TImageType ImageType() const { return FImageType; }
  void SetImageType(TImageType Value) { FImageType = Value; }
  bool Masked() const { return FMasked; }
  void SetMasked(bool Value) { FMasked = Value; }
  bool ShareImages() const { return FShareImages; }
  void SetShareImages(bool Value) { FShareImages = Value; }
  int AllocBy() const { return FAllocBy; }
  void SetAllocBy(int Value) { FAllocBy = Value; }

  void BeginUpdate() { ++FUpdating; }
  void EndUpdate();

  TNotifyEvent OnChange;

  // The pictures as the binary entry "Bitmap" of form files.
  void DefineProperties(TFiler* Filer) override;

 protected:
  virtual void Change();
  void ReadData(TStream* Stream);
  void WriteData(TStream* Stream);

 private:
  struct Image {
    std::vector<uint32_t> Pixels;  // Width x Height, 0xAARRGGBB; alpha 0 = transparent
  };
  Image MakeImage(TBitmap* Source, int SrcX, TBitmap* Mask, bool UseColorKey, uint32_t Key) const;

  int FWidth = 16;
  int FHeight = 16;
  std::vector<Image> FImages;
  TColor FBkColor = clNone;
  TColor FBlendColor = clNone;
  TDrawingStyle FDrawingStyle = dsNormal;
  TImageType FImageType = itImage;
  bool FMasked = true;
  bool FShareImages = false;
  int FAllocBy = 4;
  int FUpdating = 0;
  bool FChangedInUpdate = false;
};

class TImageList : public TCustomImageList {
  VCL_DECLARE_CLASS(TImageList);

 public:
  using inherited = TCustomImageList;
  explicit TImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
  TImageList(TComponent* AOwner, int AWidth, int AHeight)
      : TCustomImageList(AOwner, AWidth, AHeight) {}
};

void RegisterImgListUnit();

}  // namespace vcl
