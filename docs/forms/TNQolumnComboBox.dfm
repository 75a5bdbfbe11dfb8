object ColumnsForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'TNQolumnComboBox'
  ClientHeight = 200
  ClientWidth = 360
  Color = clBtnFace
  object CityLabel: TLabel
    Left = 12
    Top = 16
    Width = 20
    Height = 13
    Caption = '&City:'
    FocusControl = Cities
  end
  object Cities: TNQolumnComboBox
    Tag = 1
    Left = 48
    Top = 12
    Width = 160
    Height = 21
    Hint = 'Be'
    TabOrder = 0
    Columns.ColumnDefs = (
      '14, L, 4'
      '14, C, 4'
      '10, R, 4')
    DropDownCount = 8
    Items.Strings = (
      'Bergen'#9'Norway'#9'285,000'
      'Berlin'#9'Germany'#9'3,645,000'
      'Bern'#9'Switzerland'#9'134,000'
      'Bilbao'#9'Spain'#9'346,000'
      'Bologna'#9'Italy'#9'390,000'
      'Bordeaux'#9'France'#9'257,000'
      'Bremen'#9'Germany'#9'567,000'
      'Brno'#9'Czechia'#9'381,000'
      'Brussels'#9'Belgium'#9'1,209,000')
    ListWidth = 300
    MinLengthComplete = 1
    ReferenceColumn = 0
    ReferenceColumnColor = clNavy
    Sorted = True
    Style = psColumnStyle
  end
end
