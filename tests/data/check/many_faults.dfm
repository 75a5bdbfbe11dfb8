object Form1: TForm1
  Caption = 5
  object Edit1: TEdit
    Left = 8
    Widht = 100
    Top = 'eight'
  end
  object Grid1: TStringGrdi
    Left = 8
    Widht = 100
  end
  object Panel1: TPanel
    Alignment = taMiddle
    object Cities: TNQolumnComboBox
      Style = psBold
      ReferenceColumn = 256
      ReferenceColumnColor = clNavyBlue
    end
  end
  object Nav: TQNavigator
    Flat = Maybe
    Hints.Strings = (
      'First'
      5)
    OnClick = 5
  end
end
