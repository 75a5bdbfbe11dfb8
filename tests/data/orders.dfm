object OrderForm: TOrderForm
  Left = 192
  Top = 107
  Caption = 'Orders'
  ClientHeight = 300
  ClientWidth = 420
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Cities: TNQolumnComboBox
    Left = 16
    Top = 16
    Width = 200
    Height = 21
    TabOrder = 0
    Text = 'Berlin'
    Columns.ColumnDefs = (
      '100, C, 0'
      '50 L 0')
    Items.Strings = (
      'Berlin'#9'DE'
      'Paris'#9'FR')
    OnChange = CitiesChange
  end
  object Towns: TNQolumnComboBox
    Left = 224
    Top = 16
    Width = 120
    Height = 21
    TabOrder = 1
    OnChange = CitiesChange
  end
  object QomboBox1: TQomboBox
    Left = 16
    Top = 48
    Width = 145
    Height = 21
    ItemHeight = 13
    TabOrder = 2
  end
  object Navigator1: TQNavigator
    Left = 16
    Top = 80
    Width = 240
    Height = 25
    DataSet = Table2
    TabOrder = 3
  end
  object Navigator2: TQNavigator
    Left = 16
    Top = 112
    Width = 240
    Height = 25
    DataSet = Table1
    TabOrder = 4
  end
  object Button1: TButton
    Left = 16
    Top = 150
    Width = 75
    Height = 25
    Caption = 'OK'
    TabOrder = 5
    OnClick = Button1Click
  end
  object Table2: TSQLiteTable
    Left = 300
    Top = 16
  end
  object Query1: TSQLiteQuery
    Left = 300
    Top = 56
  end
  object Table1: TSQLiteTable
    Left = 340
    Top = 16
  end
end
