object Form1: TForm1
  Left = 10
  Top = 20
  Caption = 'Orders
  Width = 100
end
