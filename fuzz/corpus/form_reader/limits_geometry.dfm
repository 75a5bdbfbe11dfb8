object Limits: TForm
  Width = 400
  Height = 300
  object Far: TPanel
    Left = 2147483647
    Top = $7FFFFFFF
    Width = 2147483647
    Height = 100
    Anchors = [akLeft, akTop, akRight, akBottom]
  end
  object Near: TPanel
    Left = -2147483648
    Top = -2147483648
    Width = 2147483647
    Height = 2147483647
  end
  object Cols: TNQolumnComboBox
    Columns.ColumnDefs = (
      '2147483647 L 0'
      '1 R -2147483648'
      '2147483647 C 2147483647')
    Items.Strings = (
      'a'#9'b'#9'c')
    ListWidth = 2147483647
    DropDownCount = 2147483647
  end
end
