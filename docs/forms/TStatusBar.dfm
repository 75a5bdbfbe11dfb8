object StatusBarForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsSingle
  Caption = 'Status bar'
  ClientHeight = 60
  ClientWidth = 300
  Color = clBtnFace
  PixelsPerInch = 96
  TextHeight = 13
  object StatusBar1: TStatusBar
    Left = 0
    Top = 41
    Width = 300
    Height = 19
    Panels = <
      item
        Text = 'Ready'
        Width = 90
      end
      item
        Alignment = taCenter
        Text = 'Line 12'
        Width = 70
      end
      item
        Text = 'Modified'
      end>
  end
end
