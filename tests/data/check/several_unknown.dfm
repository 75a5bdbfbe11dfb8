object Form1: TForm1
  Caption = 'Several'
  object JvLabel1: TJvLabel
    Left = 8
    object Inner: TJvInner
    end
  end
  object Edit1: TEdit
    Left = 8
    Top = 40
    TabOrder = 0
  end
  object JvLabel2: TJvLabel
    Left = 8
  end
  object Grid: TStringGrdi
  end
end
