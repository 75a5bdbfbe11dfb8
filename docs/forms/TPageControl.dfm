object PageControlForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsSingle
  Caption = 'Page control'
  ClientHeight = 150
  ClientWidth = 280
  Color = clBtnFace
  PixelsPerInch = 96
  TextHeight = 13
  object PageControl1: TPageControl
    Left = 8
    Top = 8
    Width = 264
    Height = 134
    ActivePage = TabSheet2
    TabOrder = 0
    object TabSheet1: TTabSheet
      Caption = '&General'
    end
    object TabSheet2: TTabSheet
      Caption = '&Details'
      object Label1: TLabel
        Left = 12
        Top = 14
        Width = 31
        Height = 13
        Caption = 'Name:'
      end
      object Edit1: TEdit
        Left = 60
        Top = 10
        Width = 150
        Height = 21
        TabOrder = 0
        Text = 'Berlin'
      end
    end
    object TabSheet3: TTabSheet
      Caption = '&Notes'
    end
  end
end
