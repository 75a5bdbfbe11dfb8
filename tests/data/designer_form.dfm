object Form1: TForm1
  Left = 0
  Top = 0
  Caption = 'Customers'
  ClientHeight = 120
  ClientWidth = 320
  object Customers: TSQLiteTable
    DatabaseName = ':memory:'
    TableName = 'customers'
    Left = 260
    Top = 8
  end
  object Source: TDataSource
    DataSet = Customers
    Left = 260
    Top = 48
  end
  object Navigator: TQNavigator
    Left = 8
    Top = 8
    Width = 240
    Height = 25
    DataSet = Customers
    FollowDataSet = True
  end
  object NameEdit: TDBEdit
    Left = 8
    Top = 40
    Width = 150
    Height = 21
    DataField = 'name'
    DataSource = Source
  end
end
