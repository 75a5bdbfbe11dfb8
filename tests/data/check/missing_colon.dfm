object Form1: TForm1
  Caption = 'Check'
  object Edit1 TEdit
    Left = 8
  end
end
