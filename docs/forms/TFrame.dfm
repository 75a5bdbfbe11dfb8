object CustomerForm: TCustomerForm
  Left = 0
  Top = 0
  BorderStyle = bsSingle
  Caption = 'Two frames of one class'
  ClientHeight = 164
  ClientWidth = 280
  Color = clBtnFace
  PixelsPerInch = 96
  TextHeight = 13
  object BillingTitle: TLabel
    Left = 8
    Top = 6
    Width = 36
    Height = 13
    Caption = 'Billing'
    Font.Style = [fsBold]
    ParentFont = False
  end
  inline Billing: TAddressFrame
    Left = 8
    Top = 20
    TabOrder = 0
    inherited Street: TEdit
      Text = 'Quay 2'
    end
    inherited City: TEdit
      Text = 'Gdynia'
    end
  end
  object ShippingTitle: TLabel
    Left = 8
    Top = 86
    Width = 48
    Height = 13
    Caption = 'Shipping'
    Font.Style = [fsBold]
    ParentFont = False
  end
  inline Shipping: TAddressFrame
    Left = 8
    Top = 100
    TabOrder = 1
    inherited StreetLabel: TLabel
      Caption = 'Dock'
    end
    inherited Street: TEdit
      Text = 'Harbour 1'
    end
    inherited City: TEdit
      Text = 'Rotterdam'
    end
  end
end
