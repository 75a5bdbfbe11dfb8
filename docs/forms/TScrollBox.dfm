object ScrollBoxForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsSingle
  Caption = 'Scroll box'
  ClientHeight = 120
  ClientWidth = 240
  Color = clBtnFace
  PixelsPerInch = 96
  TextHeight = 13
  object Box: TScrollBox
    Left = 8
    Top = 8
    Width = 224
    Height = 104
    VertScrollBar.Position = 16
    TabOrder = 0
    object Label1: TLabel
      Left = 8
      Top = 0
      Width = 31
      Height = 13
      Caption = 'Name'
    end
    object Edit1: TEdit
      Left = 64
      Top = -4
      Width = 120
      Height = 21
      TabOrder = 0
      Text = 'Anna Kowalska'
    end
    object Label2: TLabel
      Left = 8
      Top = 32
      Width = 31
      Height = 13
      Caption = 'City'
    end
    object Edit2: TEdit
      Left = 64
      Top = 28
      Width = 120
      Height = 21
      TabOrder = 1
      Text = 'Gdansk'
    end
    object Memo1: TMemo
      Left = 8
      Top = 60
      Width = 260
      Height = 80
      Lines.Strings = (
        'Notes reach beyond the box:'
        'both bars show.')
      TabOrder = 2
    end
  end
end
