object ProgressForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsSingle
  Caption = 'Progress bar'
  ClientHeight = 40
  ClientWidth = 240
  Color = clBtnFace
  PixelsPerInch = 96
  TextHeight = 13
  object ProgressBar1: TProgressBar
    Left = 12
    Top = 12
    Width = 216
    Height = 16
    Position = 60
    TabOrder = 0
  end
end
