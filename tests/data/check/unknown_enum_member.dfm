object Form1: TForm1
  Caption = 'Check'
  object Cities: TNQolumnComboBox
    Style = psBold
  end
end
