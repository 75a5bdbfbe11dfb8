object EditColumnInfoDlg: TEditColumnInfoDlg
  Left = 245
  Top = 108
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Column Definitions'
  ClientHeight = 245
  ClientWidth = 417
  Font.Color = clBlack
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = [fsBold]
  PixelsPerInch = 96
  Position = poScreenCenter
  TextHeight = 13
  object Panel1: TPanel
    Left = 4
    Top = 4
    Width = 409
    Height = 201
    BevelInner = bvLowered
    Caption = 'Panel1'
    TabOrder = 0
    object Label3: TLabel
      Left = 16
      Top = 176
      Width = 97
      Height = 13
      Alignment = taRightJustify
      Caption = 'Currency Trailer:'
      Visible = False
    end
    object GroupBox1: TGroupBox
      Left = 8
      Top = 4
      Width = 393
      Height = 161
      Caption = 'Columns'
      TabOrder = 0
      object Label2: TLabel
        Left = 8
        Top = 16
        Width = 193
        Height = 13
        Caption = 'Format: width, justification, gap'
      end
      object Label1: TLabel
        Left = 240
        Top = 16
        Width = 57
        Height = 13
        Caption = 'Examples:'
      end
      object ColumnText: TMemo
        Left = 8
        Top = 32
        Width = 225
        Height = 121
        Hint = 
          'Enter the definitions for the columns (one column per line) in t' +
          'he form: WIDTH JUST GAP'
        ParentShowHint = False
        ShowHint = True
        TabOrder = 0
      end
      object Memo1: TMemo
        Left = 240
        Top = 32
        Width = 145
        Height = 121
        TabStop = False
        Lines.Strings = (
          '100, C, 0'
          '200, r, 10'
          '50 L 0'
          '100 R 4'
          '25; L; 0')
        ParentColor = True
        ReadOnly = True
        TabOrder = 1
      end
    end
    object Edit1: TEdit
      Left = 116
      Top = 172
      Width = 41
      Height = 21
      Hint = 
        'Enter the character(s) which appear at the end of a currency col' +
        'umn (ie: '#39')'#39')'
      TabOrder = 1
      Visible = False
    end
  end
  object OKBtn: TBitBtn
    Left = 122
    Top = 212
    Width = 77
    Height = 27
    TabOrder = 1
    Kind = bkOK
    Margin = 2
    Spacing = -1
  end
  object CancelBtn: TBitBtn
    Left = 218
    Top = 212
    Width = 77
    Height = 27
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 2
    Glyph.Data = {
      DE010000424DDE01000000000000760000002800000024000000120000000100
      04000000000068010000C40E0000C40E00001000000000000000000000000000
      80000080000000808000800000008000800080800000C0C0C000808080000000
      FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00333333333333
      3333333333333333333333330000333333333333333333333333333333333333
      0000333333333333333333333333333333333333000033333333333333333333
      33333333333333330000333319333333319333333333FF3333333FF300003333
      919333339193333333338FF333338FF3000033333919333919333333333338FF
      3338FF330000333333919391933333333333338FF38FF3330000333333391919
      3333333333333338F8FF3333000033333333919333333333333333338FF33333
      00003333333919193333333333333338F8FF3333000033333391939193333333
      3333338FF38FF333000033333919333919333333333338FF3338FF3300003333
      919333339193333333338FF333338FF300003333993333333993333333338833
      3333388300003333333333333333333333333333333333330000333333333333
      3333333333333333333333330000333333333333333333333333333333333333
      0000}
    Margin = 2
    NumGlyphs = 2
    Spacing = -1
  end
end
