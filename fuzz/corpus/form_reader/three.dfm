object Form1: TForm
  Left = 10
  Top = 20
  Width = 420
  Height = 300
  Caption = 'Cities'#9'and fruit'
  object Cities: TNQolumnComboBox
    Left = 8
    Top = 8
    Width = 160
    Height = 21
    Columns.ColumnDefs = (
      '100, C, 0'
      '50 L 0'
      '25; R; 4')
    DropDownCount = 5
    Items.Strings = (
      'Berlin'#9'DE'#9'3.6'
      'Paris'#9'FR'
      'Rome')
    ListWidth = 200
    MinLengthComplete = 1
    ReferenceColumn = 1
    ReferenceColumnColor = clRed
    Sorted = False
    Style = psBoldStyle
    TabOrder = 0
  end
  object Fruits: TQomboBox
    Left = 8
    Top = 40
    Width = 160
    Height = 21
    Items.Strings = (
      'Apple'
      'Apricot'
      'Banana')
    MinLengthComplete = 2
    Complete = False
    TabOrder = 1
  end
  object Nav: TQNavigator
    Left = 8
    Top = 200
    Width = 240
    Height = 25
    Flat = True
    Glyphs = Images
    Hints.Strings = (
      'First'
      'Prior')
    VisibleButtons = [nbFirst, nbPrior, nbNext, nbLast, nbDelete]
    ConfirmDelete = False
    DataSetName = 'Table1'
    TabOrder = 2
  end
  object Images: TImageList
    Width = 16
    Height = 16
  end
end
