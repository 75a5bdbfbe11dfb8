object Form1: TForm1
  object JvLabel1: TJvLabel
    Left = 8
  end
  object Edit1: TEdit
    Widht = 8
  end
end
