object StaticTextForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsSingle
  Caption = 'Static text'
  ClientHeight = 45
  ClientWidth = 220
  Color = clBtnFace
  PixelsPerInch = 96
  TextHeight = 13
  object StaticText1: TStaticText
    Left = 12
    Top = 14
    Width = 60
    Height = 17
    BorderStyle = sbsSunken
    Caption = '&Name:'
    FocusControl = Edit1
    TabOrder = 0
  end
  object Edit1: TEdit
    Left = 84
    Top = 12
    Width = 120
    Height = 21
    TabOrder = 1
  end
end
