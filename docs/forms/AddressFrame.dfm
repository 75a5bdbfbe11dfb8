object AddressFrame: TAddressFrame
  Left = 0
  Top = 0
  Width = 264
  Height = 60
  TabOrder = 0
  object StreetLabel: TLabel
    Left = 8
    Top = 8
    Width = 28
    Height = 13
    Caption = 'Street'
  end
  object CityLabel: TLabel
    Left = 8
    Top = 36
    Width = 17
    Height = 13
    Caption = 'City'
  end
  object Street: TEdit
    Left = 64
    Top = 4
    Width = 192
    Height = 21
    TabOrder = 0
  end
  object City: TEdit
    Left = 64
    Top = 32
    Width = 192
    Height = 21
    TabOrder = 1
  end
end
