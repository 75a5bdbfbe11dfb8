object QomboForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'TQomboBox'
  ClientHeight = 104
  ClientWidth = 300
  Color = clBtnFace
  object CountryLabel: TLabel
    Left = 12
    Top = 16
    Width = 39
    Height = 13
    Caption = 'C&ountry:'
    FocusControl = Countries
  end
  object Countries: TQomboBox
    Tag = 1
    Left = 64
    Top = 12
    Width = 200
    Height = 21
    Hint = 'Sw'
    ItemHeight = 13
    Items.Strings = (
      'Spain'
      'Sweden'
      'Switzerland'
      'Syria')
    Sorted = True
    TabOrder = 0
    Complete = True
    MinLengthComplete = 2
  end
end
