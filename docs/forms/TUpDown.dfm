object UpDownForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsSingle
  Caption = 'Up-down buttons'
  ClientHeight = 45
  ClientWidth = 200
  Color = clBtnFace
  PixelsPerInch = 96
  TextHeight = 13
  object Edit1: TEdit
    Left = 12
    Top = 12
    Width = 80
    Height = 21
    TabOrder = 0
    Text = '1,200'
  end
  object UpDown1: TUpDown
    Left = 92
    Top = 12
    Width = 17
    Height = 21
    Associate = Edit1
    Max = 5000
    Increment = 100
    Position = 1200
    TabOrder = 1
  end
end
