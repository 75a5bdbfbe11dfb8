object Form1: TForm1
  Left = 16
  Caption = 'It'#39's ACaf'#233' '#8364
  Hint = #1060'='#1060
  Ratio = 2.5
  Anchors = [akLeft, akTop]
  Lines.Strings = (
    'a'
    'b'
    12)
  Data = {
    0A0B0C}
  Cols = <
    item [2]
      Width = 5
    end
    item
    end>
  object TTimer
  end
  inherited Panel1: TPanel [0]
  end
end
