object SplitterForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsSingle
  Caption = 'Splitter'
  ClientHeight = 100
  ClientWidth = 260
  Color = clBtnFace
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 100
    Height = 100
    Align = alLeft
    Caption = 'Folders'
    TabOrder = 0
  end
  object Splitter1: TSplitter
    Left = 100
    Top = 0
    Width = 5
    Height = 100
    Beveled = True
  end
  object Panel2: TPanel
    Left = 105
    Top = 0
    Width = 155
    Height = 100
    Align = alClient
    Caption = 'Files'
    TabOrder = 1
  end
end
