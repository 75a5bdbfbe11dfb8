object Form1: TForm
  Caption = 'Nested'
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 300
    Height = 100
    Align = alTop
    object Cities: TNQolumnComboBox
      Left = 4
      Top = 4
      Columns.ColumnDefs = (
        ',100,C,5'
        '-5 L -3')
      Items.Strings = (
        #9#9
        'a'#9'b'#9)
      HorizScrollBar = True
      ListOnTop = True
      Preview = True
      Style = psStandard
    end
    object Nav: TQNavigator
      Left = 4
      Top = 40
      Width = 100
      Height = 18
      VisibleButtons = []
    end
  end
  object Fruits: TQomboBox
    Text = 'Ap'
    Items.Strings = (
      'Apple')
  end
  object Button1: TButton
    Caption = '&OK'
    Default = True
  end
end
