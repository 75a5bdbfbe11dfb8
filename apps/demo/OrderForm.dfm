object OrderForm: TOrderForm
  Left = 120
  Top = 80
  ActiveControl = NameEdit
  BorderStyle = bsSingle
  Caption = 'Ombrix Orders'
  ClientHeight = 552
  ClientWidth = 600
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  ShowHint = True
  OnCloseQuery = FormCloseQuery
  TextHeight = 13
  object DeliveryBox: TGroupBox
    Left = 8
    Top = 8
    Width = 584
    Height = 112
    Caption = ' Delivery '
    TabOrder = 0
    object CityLabel: TLabel
      Left = 16
      Top = 28
      Width = 20
      Height = 13
      Caption = '&City:'
      FocusControl = Cities
    end
    object CountryLabel: TLabel
      Left = 16
      Top = 60
      Width = 39
      Height = 13
      Caption = 'C&ountry:'
      FocusControl = Countries
    end
    object StyleLabel: TLabel
      Left = 328
      Top = 28
      Width = 46
      Height = 13
      Caption = 'List &style:'
      FocusControl = StyleBox
    end
    object CityInfo: TLabel
      Left = 328
      Top = 60
      Width = 248
      Height = 26
      Caption = 'Type a city name: the list completes it.'
      WordWrap = True
    end
    object HintLabel: TLabel
      Left = 16
      Top = 88
      Width = 552
      Height = 13
      AutoSize = False
      Caption = 'Cities are completed from the first column; pick a country or type its first letters.'
      Font.Color = clGrayText
      ParentFont = False
    end
    object Cities: TNQolumnComboBox
      Left = 80
      Top = 24
      Width = 225
      Height = 21
      Hint = 'Cities of the world: city, country and population'
      TabOrder = 0
      OnChange = CitiesChange
      Columns.ColumnDefs = (
        '17, L, 6'
        '24, C, 6'
        '12, R, 4')
      DropDownCount = 10
      ListWidth = 391
      MinLengthComplete = 1
      ReferenceColumn = 0
      ReferenceColumnColor = clNavy
      Sorted = True
      Style = psColumnStyle
    end
    object Countries: TQomboBox
      Left = 80
      Top = 56
      Width = 225
      Height = 21
      Hint = 'Countries: completes after two letters'
      ItemHeight = 13
      Sorted = True
      TabOrder = 1
      Complete = True
      MinLengthComplete = 2
    end
    object StyleBox: TComboBox
      Left = 384
      Top = 24
      Width = 184
      Height = 21
      Style = csDropDownList
      ItemHeight = 13
      Items.Strings = (
        'Bold reference column'
        'Columns'
        'Standard')
      TabOrder = 2
      OnChange = StyleBoxChange
    end
  end
  object CustomerBox: TGroupBox
    Left = 8
    Top = 128
    Width = 584
    Height = 376
    Caption = ' Customer '
    TabOrder = 1
    object NameLabel: TLabel
      Left = 16
      Top = 68
      Width = 31
      Height = 13
      Caption = '&Name:'
      FocusControl = NameEdit
    end
    object CompanyLabel: TLabel
      Left = 312
      Top = 68
      Width = 47
      Height = 13
      Caption = 'Com&pany:'
      FocusControl = CompanyEdit
    end
    object CustCityLabel: TLabel
      Left = 16
      Top = 100
      Width = 20
      Height = 13
      Caption = 'C&ity:'
      FocusControl = CustCityEdit
    end
    object PhoneLabel: TLabel
      Left = 312
      Top = 100
      Width = 34
      Height = 13
      Caption = 'P&hone:'
      FocusControl = PhoneEdit
    end
    object EmailLabel: TLabel
      Left = 16
      Top = 132
      Width = 28
      Height = 13
      Caption = '&E-mail:'
      FocusControl = EmailEdit
    end
    object RecordLabel: TLabel
      Left = 16
      Top = 160
      Width = 552
      Height = 13
      AutoSize = False
      Caption = 'No customer'
    end
    object Navigator: TQNavigator
      Left = 16
      Top = 24
      Width = 552
      Height = 28
      ConfirmDelete = True
      DataSet = Customers
      FollowDataSet = True
      Glyphs = NavGlyphs
      Hints.Strings = (
        'First customer'
        'Previous customer'
        'Next customer'
        'Last customer'
        'New customer'
        'Delete customer'
        'Edit customer'
        'Save changes'
        'Discard changes'
        'Read the table again'
        'Copy the city into the order'
        'Clear the order')
      OnClick = NavigatorClick
      ShowHint = True
      TabOrder = 0
    end
    object NameEdit: TDBEdit
      Left = 80
      Top = 64
      Width = 217
      Height = 21
      DataField = 'name'
      DataSource = CustomerSource
      TabOrder = 1
    end
    object CompanyEdit: TDBEdit
      Left = 376
      Top = 64
      Width = 192
      Height = 21
      DataField = 'company'
      DataSource = CustomerSource
      TabOrder = 2
    end
    object CustCityEdit: TDBEdit
      Left = 80
      Top = 96
      Width = 217
      Height = 21
      DataField = 'city'
      DataSource = CustomerSource
      TabOrder = 3
    end
    object PhoneEdit: TDBEdit
      Left = 376
      Top = 96
      Width = 192
      Height = 21
      DataField = 'phone'
      DataSource = CustomerSource
      TabOrder = 4
    end
    object EmailEdit: TDBEdit
      Left = 80
      Top = 128
      Width = 488
      Height = 21
      DataField = 'email'
      DataSource = CustomerSource
      TabOrder = 5
    end
    object CustomerGrid: TDBGrid
      Left = 16
      Top = 180
      Width = 552
      Height = 180
      Columns = <
        item
          FieldName = 'name'
          Title.Caption = 'Name'
          Width = 140
        end
        item
          FieldName = 'company'
          Title.Caption = 'Company'
          Width = 130
        end
        item
          FieldName = 'city'
          Title.Caption = 'City'
          Width = 100
        end
        item
          FieldName = 'phone'
          Title.Caption = 'Phone'
          Width = 150
        end
        item
          FieldName = 'email'
          Title.Caption = 'E-mail'
          Width = 180
        end>
      DataSource = CustomerSource
      TabOrder = 6
    end
  end
  object StatusLabel: TLabel
    Left = 8
    Top = 522
    Width = 480
    Height = 13
    AutoSize = False
    Caption = 'Ready'
  end
  object CloseButton: TButton
    Left = 512
    Top = 516
    Width = 80
    Height = 25
    Caption = 'Close'
    TabOrder = 2
    OnClick = CloseButtonClick
  end
  object NavGlyphs: TImageList
    Left = 520
    Top = 8
  end
  object Customers: TSQLiteTable
    TableName = 'customers'
    IndexFieldNames = 'name'
    AfterDelete = CustomersAfterDelete
    Left = 552
    Top = 8
  end
  object CustomerSource: TDataSource
    DataSet = Customers
    OnDataChange = CustomerSourceDataChange
    Left = 488
    Top = 8
  end
end
