object ToolBarForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsSingle
  Caption = 'Tool bar'
  ClientHeight = 90
  ClientWidth = 260
  Color = clBtnFace
  PixelsPerInch = 96
  TextHeight = 13
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 260
    Height = 40
    ButtonHeight = 36
    ButtonWidth = 52
    Caption = 'ToolBar1'
    ShowCaptions = True
    TabOrder = 0
    object ToolButton1: TToolButton
      Left = 0
      Top = 2
      Caption = 'New'
    end
    object ToolButton2: TToolButton
      Left = 52
      Top = 2
      Caption = 'Open'
    end
    object ToolButton3: TToolButton
      Left = 104
      Top = 2
      Width = 8
      Caption = 'ToolButton3'
      Style = tbsSeparator
    end
    object ToolButton4: TToolButton
      Left = 112
      Top = 2
      Caption = 'Bold'
      Down = True
      Style = tbsCheck
    end
  end
  object Memo1: TMemo
    Left = 0
    Top = 40
    Width = 260
    Height = 50
    Align = alClient
    TabOrder = 1
  end
end
