object GridForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'TDBGrid'
  ClientHeight = 176
  ClientWidth = 420
  Color = clBtnFace
  object Customers: TSQLiteQuery
    DatabaseName = ':memory:'
    SQL.Strings = (
      'SELECT 1 AS id, '#39'Anna Becker'#39' AS name, '#39'Berlin'#39' AS city, '#39'Germany'#39' AS country, '#39'+49 30 5550 1234'#39' AS phone'
      'UNION ALL SELECT 2, '#39'Bruno Costa'#39', '#39'Lisbon'#39', '#39'Portugal'#39', '#39'+351 21 555 0198'#39
      'UNION ALL SELECT 3, '#39'Chlo'#233'e Martin'#39', '#39'Lyon'#39', '#39'France'#39', '#39'+33 4 55 50 12 34'#39
      'UNION ALL SELECT 4, '#39'Daniel Novak'#39', '#39'Prague'#39', '#39'Czechia'#39', '#39'+420 2 5550 4411'#39
      'UNION ALL SELECT 5, '#39'Elena Rossi'#39', '#39'Milan'#39', '#39'Italy'#39', '#39'+39 02 5550 7788'#39
      'UNION ALL SELECT 6, '#39'Felix Wagner'#39', '#39'Stuttgart'#39', '#39'Germany'#39', '#39'+49 711 5550 220'#39
      'UNION ALL SELECT 7, '#39'Hugo Janssens'#39', '#39'Antwerp'#39', '#39'Belgium'#39', '#39'+32 3 555 01 77'#39
      'UNION ALL SELECT 8, '#39'Ines Garc'#237'a'#39', '#39'Valencia'#39', '#39'Spain'#39', '#39'+34 96 555 0142'#39
      'ORDER BY 1')
    Active = True
  end
  object CustomerSource: TDataSource
    DataSet = Customers
  end
  object Grid: TDBGrid
    Tag = 1
    Left = 8
    Top = 8
    Width = 404
    Height = 160
    Hint = 'keys: Shift+Down Shift+Down'
    DataSource = CustomerSource
    Options = [dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgConfirmDelete, dgCancelOnExit, dgMultiSelect]
    Columns = <
      item
        FieldName = 'name'
        Title.Caption = 'Name'
        Width = 110
      end
      item
        FieldName = 'city'
        Title.Caption = 'City'
        Width = 80
      end
      item
        FieldName = 'country'
        Title.Caption = 'Country'
        Width = 80
      end
      item
        FieldName = 'phone'
        Title.Caption = 'Phone'
        Width = 120
      end>
    TabOrder = 0
  end
end
