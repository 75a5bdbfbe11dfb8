object MainMenuForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsSingle
  Caption = 'Main menu'
  ClientHeight = 90
  ClientWidth = 260
  Color = clBtnFace
  Menu = MainMenu1
  PixelsPerInch = 96
  TextHeight = 13
  object Memo1: TMemo
    Left = 0
    Top = 0
    Width = 260
    Height = 90
    Align = alClient
    Lines.Strings = (
      'The menu bar takes the top of the form;'
      'Alt+F, F10 or a click drops a menu down.')
    TabOrder = 0
  end
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '&File'
      object Open1: TMenuItem
        Caption = '&Open...'
        ShortCut = 16463
      end
    end
    object Edit1: TMenuItem
      Caption = '&Edit'
      object Copy1: TMenuItem
        Caption = '&Copy'
        ShortCut = 16451
      end
    end
    object Help1: TMenuItem
      Caption = '&Help'
      object About1: TMenuItem
        Caption = '&About'
      end
    end
  end
end
