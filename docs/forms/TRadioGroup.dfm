object RadioGroupForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsSingle
  Caption = 'Radio group'
  ClientHeight = 110
  ClientWidth = 240
  Color = clBtnFace
  PixelsPerInch = 96
  TextHeight = 13
  object RadioGroup1: TRadioGroup
    Left = 12
    Top = 8
    Width = 216
    Height = 90
    Caption = ' Colour '
    Columns = 2
    ItemIndex = 1
    Items.Strings = (
      '&Red'
      '&Green'
      '&Blue'
      '&Cyan')
    TabOrder = 0
  end
end
