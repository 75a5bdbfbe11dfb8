// The data-set navigator: a panel of twelve speed buttons bound directly to a data set.
#pragma once

#include <array>
#include <cstdint>

#include "vcl/System.h"
#include "vcl/Types.h"

namespace ombrix {

// The navigator's buttons; the ordinal also numbers the button's image in Glyphs and its
// line in Hints.
enum TQNavBtn : uint8_t {
  nbFirst,
  nbPrior,
  nbNext,
  nbLast,
  nbInsert,
  nbDelete,
  nbEdit,
  nbPost,
  nbCancel,
  nbRefresh,
  nbUser1,
  nbUser2
};
constexpr int QNavButtonCount = 12;

using TQNavBtnSet = vcl::Set<TQNavBtn, uint16_t>;

enum TQNavBtnStyleMember : uint8_t { nsAllowTimer, nsFocusRect };
using TQNavBtnStyle = vcl::Set<TQNavBtnStyleMember, uint8_t>;

constexpr TQNavBtnSet QNavAllButtons = TQNavBtnSet::FromBits(0x0FFF);
constexpr TQNavBtnSet QNavDataButtons = TQNavBtnSet::FromBits(0x03FF);  // nbFirst..nbRefresh

// ---- Layout ----------------------------------------------------------------------------

constexpr int QNavMinButtonWidth = 20;
constexpr int QNavMinButtonHeight = 18;

// The result of laying the buttons out for a proposed size.
struct TQNavLayout {
  int Width = 0;                                      // corrected width
  int Height = 0;                                     // corrected height
  int ButtonWidth = 0;                                // base width of a shown button
  std::array<vcl::TRect, QNavButtonCount> Buttons{};  // bounds of every button
};

// Lays out the buttons for the proposed size (width, height). Shown buttons fill the row from
// the left, the remainder of an aligned width spread one pixel at a time over the row; hidden
// buttons are parked just beyond currentWidth. Every button is currentHeight high: the
// buttons follow the navigator's present height, not the corrected one.
TQNavLayout QNavComputeLayout(int width, int height, int currentWidth, int currentHeight,
                              TQNavBtnSet shown, bool alignNone);

// ---- Enable rules ----------------------------------------------------------------------

// What the enable rules read of the linked data set.
struct TQNavDataState {
  bool Assigned = false;   // a data set is linked
  bool Active = false;     // it is open
  bool Bof = false;        // beginning of data
  bool Eof = false;        // end of data
  bool CanModify = false;  // accepts insert, delete, edit
  bool Editing = false;    // State is dsEdit or dsInsert
};

// The buttons DataChanged governs, and EditingChanged governs; together all twelve.
constexpr TQNavBtnSet QNavDataChangedButtons{nbFirst, nbPrior, nbNext, nbLast, nbDelete};
constexpr TQNavBtnSet QNavEditingChangedButtons{nbInsert,  nbEdit,  nbPost, nbCancel,
                                                nbRefresh, nbUser1, nbUser2};

// Which of nbFirst, nbPrior, nbNext, nbLast and nbDelete are enabled.
TQNavBtnSet QNavDataChangedRule(bool enabled, const TQNavDataState& ds);
// Which of nbInsert, nbEdit, nbPost, nbCancel, nbRefresh, nbUser1 and nbUser2 are enabled.
TQNavBtnSet QNavEditingChangedRule(bool enabled, const TQNavDataState& ds);
// All rules together, as ActiveChanged applies them.
TQNavBtnSet QNavActiveChangedRule(bool enabled, const TQNavDataState& ds);

}  // namespace ombrix
