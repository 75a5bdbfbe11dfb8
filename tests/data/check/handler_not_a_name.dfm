object Form1: TForm1
  Caption = 'Check'
  object Nav: TQNavigator
    VisibleButtons = [nbFirst, nbLast]
    OnClick = 5
  end
end
