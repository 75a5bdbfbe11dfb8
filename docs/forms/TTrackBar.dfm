object TrackForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsSingle
  Caption = 'Track bar'
  ClientHeight = 60
  ClientWidth = 240
  Color = clBtnFace
  PixelsPerInch = 96
  TextHeight = 13
  object TrackBar1: TTrackBar
    Left = 8
    Top = 8
    Width = 224
    Height = 45
    Position = 7
    SelEnd = 7
    SelStart = 3
    TabOrder = 0
  end
end
