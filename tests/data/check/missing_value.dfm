object Form1: TForm1
  Caption = 'Check'
  object Edit1: TEdit
    Left =
    Top = 8
  end
end
