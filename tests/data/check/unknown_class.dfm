object Form1: TForm1
  Caption = 'Check'
  object Grid1: TStringGrdi
    Left = 8
  end
end
