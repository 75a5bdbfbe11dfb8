object Form1: TForm1
  Left = 0
  Top = 0
  Caption = 'Customers'
  ClientHeight = 200
  ClientWidth = 400
  OnCreate = FormCreate
  object Customers: TPgTable
    Active = True
    DatabaseName = 'dbname=never_opened_by_a_check'
    TableName = 'customers'
    Left = 300
    Top = 8
  end
  object Source: TDataSource
    DataSet = Customers
    Left = 340
    Top = 8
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
  object ActiveBox: TDBCheckBox
    Left = 8
    Top = 70
    Width = 150
    Height = 17
    Caption = 'Active'
    DataField = 'active'
    DataSource = Source
    ValueChecked = 'Yes'
  end
  object Grid: TDBGrid
    Left = 8
    Top = 100
    Width = 380
    Height = 90
    Columns = <
      item
        FieldName = 'name'
        Title.Caption = 'Name'
        Width = 150
      end
      item
        FieldName = 'active'
      end>
    DataSource = Source
    Options = [dgEditing, dgTitles, dgIndicator, dgColLines, dgRowLines, dgTabs]
  end
end
