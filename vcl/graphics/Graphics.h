// Colours, fonts, pens, brushes, canvases and bitmaps.
//
// A TCanvas draws on a 32-bit TBitmap with integer coordinates and no
// anti-aliasing: rectangles are half-open (right and bottom edges excluded),
// lines leave out their end point, text is rendered 1-bit through FreeType
// (see vcl/engine/FontEngine.h). Strings are bytes of the active code page.
//
// Coordinates: a canvas has an origin and a clip rectangle, both in device
// (bitmap) pixels. Drawing calls take logical coordinates; logical (0, 0)
// lies at the origin. The window layer paints a child window into its form's
// bitmap by pointing a canvas at that bitmap with SetTarget, moving the origin
// to the child's client top-left (SetOrigin) and clipping to the child's
// visible client area (SetClipRect), all in bitmap pixels.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "vcl/core/Classes.h"
#include "vcl/engine/FontEngine.h"
#include "vcl/engine/GraphicsRaster.h"
#include "vcl/core/SysUtils.h"
#include "vcl/core/Types.h"

namespace vcl {

namespace imagecodec {
struct Image;
}

// --- Colours ------------------------------------------------------------------------------------

// 0x00BBGGRR for a plain colour; 0x80000000 | index for a system colour,
// which ColorToRGB resolves through the system palette. Signed, as the form
// files write it.
using TColor = int32_t;

constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);

constexpr TColor clScrollBar = static_cast<TColor>(0x80000000u);
constexpr TColor clBackground = static_cast<TColor>(0x80000001u);
constexpr TColor clActiveCaption = static_cast<TColor>(0x80000002u);
constexpr TColor clInactiveCaption = static_cast<TColor>(0x80000003u);
constexpr TColor clMenu = static_cast<TColor>(0x80000004u);
constexpr TColor clWindow = static_cast<TColor>(0x80000005u);
constexpr TColor clWindowFrame = static_cast<TColor>(0x80000006u);
constexpr TColor clMenuText = static_cast<TColor>(0x80000007u);
constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);
constexpr TColor clCaptionText = static_cast<TColor>(0x80000009u);
constexpr TColor clActiveBorder = static_cast<TColor>(0x8000000Au);
constexpr TColor clInactiveBorder = static_cast<TColor>(0x8000000Bu);
constexpr TColor clAppWorkSpace = static_cast<TColor>(0x8000000Cu);
constexpr TColor clHighlight = static_cast<TColor>(0x8000000Du);
constexpr TColor clHighlightText = static_cast<TColor>(0x8000000Eu);
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000Fu);
constexpr TColor clBtnShadow = static_cast<TColor>(0x80000010u);
constexpr TColor clGrayText = static_cast<TColor>(0x80000011u);
constexpr TColor clBtnText = static_cast<TColor>(0x80000012u);
constexpr TColor clInactiveCaptionText = static_cast<TColor>(0x80000013u);
constexpr TColor clBtnHighlight = static_cast<TColor>(0x80000014u);
constexpr TColor cl3DDkShadow = static_cast<TColor>(0x80000015u);
constexpr TColor cl3DLight = static_cast<TColor>(0x80000016u);
constexpr TColor clInfoText = static_cast<TColor>(0x80000017u);
constexpr TColor clInfoBk = static_cast<TColor>(0x80000018u);
constexpr TColor clHotLight = static_cast<TColor>(0x8000001Au);
constexpr TColor clGradientActiveCaption = static_cast<TColor>(0x8000001Bu);
constexpr TColor clGradientInactiveCaption = static_cast<TColor>(0x8000001Cu);
constexpr TColor clMenuHighlight = static_cast<TColor>(0x8000001Du);
constexpr TColor clMenuBar = static_cast<TColor>(0x8000001Eu);

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The plain colour of a colour: system colours through the classic palette
// (window white, button face (192,192,192), highlight navy ...); any other
// value unchanged. An unknown system colour index gives black.
TColor ColorToRGB(TColor color);

// The contrast ratio of two colours, from 1 (the same luminance) to 21 (black on white): the
// lighter colour's relative luminance plus 0.05 over the darker one's, the luminance taken
// from the sRGB channels as the web's accessibility guidelines define it. 3 is the least
// that large text stays readable at, 4.5 the least for body text.
double ContrastRatio(TColor a, TColor b);

// Pixel value (0xAARRGGBB, opaque) of a colour, and the colour of a pixel.
uint32_t ColorToPixel(TColor color);
constexpr TColor PixelToColor(uint32_t pixel) {
  return static_cast<TColor>(((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16));
}

// Colour names of the form files ("clBtnFace"), and the platform's colour
// text: a name, or a number in decimal or with a leading '$' in hex.
bool ColorToIdent(TColor color, String& ident);
bool IdentToColor(const String& ident, TColor& color);
String ColorToString(TColor color);
// EConvertError when the text is neither a colour name nor a number.
TColor StringToColor(const String& text);

// Character sets are plain numbers (DEFAULT_CHARSET is 1); these map the
// names the form files use.
using TFontCharset = uint8_t;
bool CharsetToIdent(int32_t charset, String& ident);
bool IdentToCharset(const String& ident, int32_t& charset);

// Type information for published properties of these integer types, so that
// form files write and read the names: .Type(TColorTypeInfo()).
const TTypeInfo* TColorTypeInfo();
const TTypeInfo* TFontCharsetTypeInfo();

// Registers the classes of this unit (TFont, TPen, TBrush, TCanvas, TBitmap,
// TIcon, TPicture) for form files; they also register themselves when first
// used.
void RegisterGraphicsUnit();

// The file or data given to a bitmap is not a picture it can read.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

// --- Fonts, pens and brushes --------------------------------------------------------------------

// Base of TFont, TPen and TBrush: raises OnChange once after each change of
// a property (not when a property is set to the value it has).
class TGraphicsObject : public TPersistent {
  VCL_DECLARE_CLASS(TGraphicsObject);

 public:
  using inherited = TPersistent;

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

 protected:
  virtual void Changed();

 private:
  TNotifyEvent FOnChange;
};

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
VCL_ENUM_INFO(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut");
using TFontStyles = Set<TFontStyle, uint8_t>;
enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };
VCL_ENUM_INFO(TFontPitch, "fpDefault", "fpVariable", "fpFixed");

// Published: Charset, Color, Height, Name, Pitch (default fpDefault), Size
// (not stored) and Style; the others have no default, so form files always
// list them.
class TFont : public TGraphicsObject {
  VCL_DECLARE_CLASS(TFont);

 public:
  using inherited = TGraphicsObject;

  // "MS Sans Serif", Height -11 (8 points at 96 dpi), no style,
  // clWindowText, fpDefault, DEFAULT_CHARSET.
  TFont();

  // Copies every property from another TFont, raising OnChange once; other
  // sources go to TPersistent::Assign.
  void Assign(TPersistent* Source) override;

  const String& Name() const { return FName; }
  void SetName(const String& Value);  // an empty name is ignored
  // Negative: character height in pixels; positive: cell height.
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t Value);
  // Points: Size = -Height * 72 / PixelsPerInch, rounded; SetSize sets
  // Height = -MulDiv(Value, PixelsPerInch, 72).
  int32_t Size() const;
  void SetSize(int32_t Value);
  int32_t PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int32_t Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);

  // The sized face the name, height and style resolve to (shared, cached).
  fontengine::FontHandle EngineFont() const;

 protected:
  void Changed() override;

 private:
  String FName;
  int32_t FHeight;
  int32_t FPixelsPerInch = 96;
  TFontStyles FStyle;
  TColor FColor;
  TFontPitch FPitch = fpDefault;
  TFontCharset FCharset = 1;
  mutable fontengine::FontHandle FEngineFont;
};

enum TPenStyle : uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame
};
VCL_ENUM_INFO(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
              "psInsideFrame");
enum TPenMode : uint8_t {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
VCL_ENUM_INFO(TPenMode, "pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy",
              "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge",
              "pmNotMerge", "pmMask", "pmNotMask", "pmXor", "pmNotXor");

// Published: Color (default clBlack), Mode (pmCopy), Style (psSolid), Width (1).
class TPen : public TGraphicsObject {
  VCL_DECLARE_CLASS(TPen);

 public:
  using inherited = TGraphicsObject;

  // clBlack, width 1, psSolid, pmCopy.
  TPen() = default;
  void Assign(TPersistent* Source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t Value);  // values below 1 give 1
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value);

 private:
  TColor FColor = clBlack;
  int32_t FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

enum TBrushStyle : uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};
VCL_ENUM_INFO(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
              "bsBDiagonal", "bsCross", "bsDiagCross");

// Published: Color (default clWhite), Style (bsSolid).
class TBrush : public TGraphicsObject {
  VCL_DECLARE_CLASS(TBrush);

 public:
  using inherited = TGraphicsObject;

  // clWhite, bsSolid.
  TBrush() = default;
  void Assign(TPersistent* Source) override;

  TColor Color() const { return FColor; }
  // Setting a colour on a bsClear brush makes it solid, as on the platform.
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

// --- Canvas -------------------------------------------------------------------------------------

class TBitmap;
class TCanvas;

// Pixels(x, y) of a canvas: reads and writes one pixel.
class TCanvasPixel {
 public:
  TCanvasPixel(TCanvas& canvas, int32_t x, int32_t y) : FCanvas(canvas), FX(x), FY(y) {}
  operator TColor() const;
  TCanvasPixel& operator=(TColor color);
  TCanvasPixel& operator=(const TCanvasPixel& other) { return *this = static_cast<TColor>(other); }

 private:
  TCanvas& FCanvas;
  int32_t FX, FY;
};

class TCanvas : public TPersistent {
  VCL_DECLARE_CLASS(TCanvas);

 public:
  using inherited = TPersistent;

  TCanvas();
  ~TCanvas() override;

  // --- Device state (used by the window layer) ---------------------------------------------
  //
  // The target bitmap is not owned. Origin and clip are in target pixels; a
  // new target resets the origin to (0, 0) and the clip to the whole bitmap.

  void SetTarget(TBitmap* bitmap);
  TBitmap* Target() const { return FTarget; }
  // Device position of logical (0, 0).
  void SetOrigin(int32_t x, int32_t y);
  TPoint Origin() const { return FOrigin; }
  // Clip rectangle in device pixels; drawing never reaches past it or past
  // the target's edges.
  void SetClipRect(const TRect& deviceRect);
  // Back to the whole target (which follows the target's size).
  void ResetClipRect();
  TRect DeviceClipRect() const;
  // The clip in logical coordinates (the platform's ClipRect).
  TRect ClipRect() const;
  // Narrows the clip to a rectangle given in logical coordinates.
  void IntersectClipRect(const TRect& logicalRect);

  // Origin and clip, to put back after painting a child window.
  struct TState {
    TPoint Origin;
    TRect Clip;
    bool ClipSet = false;
  };
  TState SaveState() const { return {FOrigin, FClip, FClipSet}; }
  void RestoreState(const TState& state);

  // The canvas as a device context for the window API (GetTextMetrics,
  // DrawFocusRect). Binds a target first (CreateHandle) when none is set.
  HDC Handle();
  bool HandleAllocated() const { return FTarget != nullptr; }

  // --- Drawing tools -------------------------------------------------------------------------

  TFont* Font() const { return FFont.get(); }
  TPen* Pen() const { return FPen.get(); }
  TBrush* Brush() const { return FBrush.get(); }
  // Copy the properties of another object into the canvas's own (Assign).
  void SetFont(TFont* Value);
  void SetPen(TPen* Value);
  void SetBrush(TBrush* Value);

  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint Value) { FPenPos = Value; }

  // --- Drawing (logical coordinates) -------------------------------------------------------

  // Fills with the brush; right and bottom edges excluded. Nothing for bsClear.
  void FillRect(const TRect& Rect);
  // One-pixel frame in the brush colour along the inside of Rect.
  void FrameRect(const TRect& Rect);
  // Outline with the pen along the inside of (X1, Y1)-(X2, Y2), interior
  // with the brush. With psClear the filled area is one pixel smaller on the
  // right and bottom, as on the platform.
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void Rectangle(const TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  void MoveTo(int32_t X, int32_t Y);
  // Line from the pen position to (X, Y) with the pen, leaving out (X, Y);
  // the pen position becomes (X, Y).
  void LineTo(int32_t X, int32_t Y);
  // Lines through the points (the last point is not drawn); the pen
  // position is left unchanged, as the platform's Polyline.
  void Polyline(const TPoint* Points, int32_t Count);
  void Polyline(std::initializer_list<TPoint> Points) {
    Polyline(Points.begin(), static_cast<int32_t>(Points.size()));
  }
  void Polyline(const std::vector<TPoint>& Points) {
    Polyline(Points.data(), static_cast<int32_t>(Points.size()));
  }
  // Filled with the brush (pixel centres inside, even-odd), outlined with the
  // pen including the closing edge.
  void Polygon(const TPoint* Points, int32_t Count);
  void Polygon(std::initializer_list<TPoint> Points) {
    Polygon(Points.begin(), static_cast<int32_t>(Points.size()));
  }

  // The pixel's colour; -1 (the platform's invalid colour) outside the clip.
  TColor GetPixel(int32_t X, int32_t Y);
  void SetPixel(int32_t X, int32_t Y, TColor Color);
  TCanvasPixel Pixels(int32_t X, int32_t Y) { return TCanvasPixel(*this, X, Y); }

  // Text with its top-left at (X, Y) in the font; with a solid brush the
  // text's cell is filled in the brush colour first. Moves the pen position
  // to the end of the text, as the platform does.
  void TextOut(int32_t X, int32_t Y, const String& Text);
  // Fills Rect in the brush colour (unless the brush is bsClear) and draws
  // Text at (X, Y) clipped to Rect.
  void TextRect(const TRect& Rect, int32_t X, int32_t Y, const String& Text);
  int32_t TextWidth(const String& Text);
  int32_t TextHeight(const String& Text);
  TSize TextExtent(const String& Text);
  // Metrics of the current font (see fontengine::FontMetrics). tmAveCharWidth
  // is the average advance of the letters a-z and A-Z, rounded to nearest.
  void GetTextMetrics(TTextMetric& Metrics);

  // Draws the bitmap with its top-left at (X, Y). A bitmap whose Transparent
  // is set leaves its TransparentColor pixels out; pixels with alpha below
  // 255 (from a PNG) are blended.
  void Draw(int32_t X, int32_t Y, TBitmap* Graphic);
  // Scales the bitmap into Rect (nearest pixel).
  void StretchDraw(const TRect& Rect, TBitmap* Graphic);
  // Copies Source's rectangle of another canvas (or this one) into Dest,
  // scaling when the sizes differ.
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
  // Copies the bitmap's Source rectangle into Dest, drawing the pixels of
  // colour Color in the brush colour (left out when the brush is bsClear).
  void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);
  // Inverts every other pixel of Rect's one-pixel frame; pixel (x, y) is
  // inverted when x + y is even in logical coordinates. Drawing the same
  // rectangle again restores the pixels.
  void DrawFocusRect(const TRect& Rect);

  // Raised before and after every drawing operation.
  const TNotifyEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(const TNotifyEvent& Value) { FOnChanging = Value; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

 protected:
  // Called by drawing operations when no target is set; a control canvas
  // binds its window's bitmap here. Does nothing by default (drawing then
  // does nothing).
  virtual void CreateHandle() {}
  virtual void Changing();
  virtual void Changed();

 private:
  friend class TCanvasPixel;
  struct Device;
  // The device with a target ensured, or false when there is none.
  bool Prepare(Device& dev);
  void DrawText(Device& dev, int32_t x, int32_t y, const String& text, bool opaque,
                const raster::Box* textClip);
  void DrawLine(Device& dev, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  TBitmap* FTarget = nullptr;
  TPoint FOrigin;
  TRect FClip;
  bool FClipSet = false;
  TPoint FPenPos;
  int32_t FDashPhase = 0;
  TNotifyEvent FOnChanging;
  TNotifyEvent FOnChange;
};

// --- Pictures -----------------------------------------------------------------------------------

enum TPixelFormat : uint8_t {
  pfDevice,
  pf1bit,
  pf4bit,
  pf8bit,
  pf15bit,
  pf16bit,
  pf24bit,
  pf32bit,
  pfCustom
};
VCL_ENUM_INFO(TPixelFormat, "pfDevice", "pf1bit", "pf4bit", "pf8bit", "pf15bit", "pf16bit",
              "pf24bit", "pf32bit", "pfCustom");
enum TTransparentMode : uint8_t { tmAuto, tmFixed };
VCL_ENUM_INFO(TTransparentMode, "tmAuto", "tmFixed");

// An image that can draw itself on a canvas.
class TGraphic : public TPersistent {
  VCL_DECLARE_CLASS(TGraphic);
  friend class TPicture;

 public:
  using inherited = TPersistent;

  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual void SetWidth(int32_t Value) = 0;
  virtual void SetHeight(int32_t Value) = 0;
  virtual bool Empty() const { return Width() == 0 || Height() == 0; }
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  virtual void Draw(TCanvas* Canvas, const TRect& Rect) = 0;
  virtual void LoadFromFile(const String& FileName) = 0;
  virtual void SaveToFile(const String& FileName) const = 0;
  virtual void LoadFromStream(TStream* Stream) = 0;
  virtual void SaveToStream(TStream* Stream) const = 0;

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

  // Form files keep the picture as binary "Data" (see ReadData/WriteData).
  void DefineProperties(TFiler* Filer) override;

 protected:
  virtual void Changed();
  void SetTransparentQuiet(bool Value) { FTransparent = Value; }
  virtual void ReadData(TStream* Stream) = 0;
  virtual void WriteData(TStream* Stream) = 0;

 private:
  bool FTransparent = false;
  TNotifyEvent FOnChange;
};

// A 32-bit picture in memory: 0xAARRGGBB pixels, top row first. New pixels
// are white and opaque.
class TBitmap : public TGraphic {
  VCL_DECLARE_CLASS(TBitmap);

 public:
  using inherited = TGraphic;

  TBitmap();
  TBitmap(int32_t width, int32_t height);
  ~TBitmap() override;

  // Copies another TBitmap (pixels, format, transparency); nullptr empties.
  void Assign(TPersistent* Source) override;

  int32_t Width() const override { return FWidth; }
  int32_t Height() const override { return FHeight; }
  // Keeps the pixels that still fit, at the top-left.
  void SetWidth(int32_t Value) override { SetSize(Value, FHeight); }
  void SetHeight(int32_t Value) override { SetSize(FWidth, Value); }
  void SetSize(int32_t AWidth, int32_t AHeight);

  // The canvas drawing on this bitmap.
  TCanvas* Canvas();

  // Informational: the pixels are always 32-bit. Decides the depth a BMP is
  // saved with (pf32bit: 32 bits, anything else: 24) and is set from the
  // file a bitmap is loaded from.
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Value);

  // With tmAuto the transparent colour is the bottom-left pixel's (clNone
  // for an empty bitmap); setting a colour other than clDefault switches
  // to tmFixed.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);

  // Row y (0 at the top) of Width() pixels; EInvalidGraphic outside.
  uint32_t* ScanLine(int32_t y);
  const uint32_t* ScanLine(int32_t y) const;
  raster::Surface Surface() const;

  void Draw(TCanvas* Canvas, const TRect& Rect) override;

  // By the data's signature (BMP or PNG); EInvalidGraphic when it is not a
  // picture that can be read. The bitmap is unchanged on failure.
  void LoadFromMemory(const uint8_t* data, size_t size);
  void LoadFromFile(const String& FileName) override;
  // PNG when the name ends in .png, BMP otherwise.
  void SaveToFile(const String& FileName) const override;
  std::vector<uint8_t> SaveToPngMemory() const;
  std::vector<uint8_t> SaveToBmpMemory() const;
  // The rest of the stream, read as BMP or PNG; SaveToStream writes a BMP.
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) const override;

 protected:
  // Form-file data: a 32-bit little-endian byte count, then a BMP file (an
  // empty bitmap writes a count of 0).
  void ReadData(TStream* Stream) override;
  void WriteData(TStream* Stream) override;

 private:
  void CanvasChanged(TObject* Sender);
  void TakeImage(imagecodec::Image&& image);

  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::vector<uint32_t> FPixels;
  TPixelFormat FPixelFormat = pfDevice;
  TTransparentMode FTransparentMode = tmAuto;
  TColor FTransparentColor = clDefault;
  std::unique_ptr<TCanvas> FCanvas;
};

// An icon (.ico). The file is kept byte for byte, so that it is written back
// as it was read; its largest image is decoded for drawing, with the icon's
// mask as transparency. Its size cannot be changed (EInvalidGraphic).
class TIcon : public TGraphic {
  VCL_DECLARE_CLASS(TIcon);

 public:
  using inherited = TGraphic;

  TIcon();
  ~TIcon() override;
  void Assign(TPersistent* Source) override;

  int32_t Width() const override;
  int32_t Height() const override;
  void SetWidth(int32_t Value) override;
  void SetHeight(int32_t Value) override;
  void Draw(TCanvas* Canvas, const TRect& Rect) override;
  // The decoded image; null while the icon is empty.
  TBitmap* Image() const { return FImage.get(); }

  // EInvalidGraphic when the data is not an icon; the icon is then unchanged.
  void LoadFromMemory(const uint8_t* data, size_t size);
  void LoadFromFile(const String& FileName) override;
  void SaveToFile(const String& FileName) const override;
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) const override;

 protected:
  // Form-file data: the icon file itself.
  void ReadData(TStream* Stream) override;
  void WriteData(TStream* Stream) override;

 private:
  std::vector<uint8_t> FData;
  std::unique_ptr<TBitmap> FImage;
};

// Holds one graphic of any kind: a TBitmap, a TIcon, or (read from a form
// file) a picture of a class this layer cannot draw, such as TJPEGImage,
// which is kept unread and written back unchanged.
class TPicture : public TPersistent {
  VCL_DECLARE_CLASS(TPicture);

 public:
  using inherited = TPersistent;

  TPicture();
  ~TPicture() override;

  // Copies a TPicture or a TGraphic; nullptr clears.
  void Assign(TPersistent* Source) override;

  // Null when the picture is empty.
  TGraphic* Graphic() const { return FGraphic.get(); }
  // Takes a copy of Value (nullptr clears).
  void SetGraphic(TGraphic* Value);
  // The graphic as that kind; a graphic of another kind is replaced by an
  // empty one first.
  TBitmap* Bitmap();
  TIcon* Icon();

  int32_t Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int32_t Height() const { return FGraphic ? FGraphic->Height() : 0; }

  // By extension: .bmp and .png give a TBitmap, .ico a TIcon; other
  // extensions raise EInvalidGraphic.
  void LoadFromFile(const String& FileName);
  // The graphic's own format; EInvalidGraphic when empty.
  void SaveToFile(const String& FileName) const;

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

  // Form-file "Data": the graphic's class name as a length-prefixed string,
  // then the graphic's own data.
  void DefineProperties(TFiler* Filer) override;

 protected:
  virtual void Changed();
  void ReadData(TStream* Stream);
  void WriteData(TStream* Stream);

 private:
  void Adopt(std::unique_ptr<TGraphic> graphic);
  void GraphicChanged(TObject* Sender);

  std::unique_ptr<TGraphic> FGraphic;
  TNotifyEvent FOnChange;
};

}  // namespace vcl
