object BevelForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsSingle
  Caption = 'Bevels'
  ClientHeight = 80
  ClientWidth = 260
  Color = clBtnFace
  PixelsPerInch = 96
  TextHeight = 13
  object Bevel1: TBevel
    Left = 12
    Top = 12
    Width = 60
    Height = 50
  end
  object Bevel2: TBevel
    Left = 84
    Top = 12
    Width = 60
    Height = 50
    Shape = bsFrame
  end
  object Bevel3: TBevel
    Left = 156
    Top = 12
    Width = 92
    Height = 50
    Shape = bsTopLine
  end
  object Bevel4: TBevel
    Left = 156
    Top = 30
    Width = 92
    Height = 20
    Style = bsRaised
  end
end
