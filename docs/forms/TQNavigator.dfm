object NavigatorForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'TQNavigator'
  ClientHeight = 48
  ClientWidth = 380
  Color = clBtnFace
  object Navigator: TQNavigator
    Left = 8
    Top = 10
    Width = 364
    Height = 28
    TabOrder = 0
  end
end
