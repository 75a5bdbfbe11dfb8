object Root: TForm
  Int = -12
  Hex = $7F
  Big = 9223372036854775807
  Flt = 1.5E10
  Cur = 2.25c
  Str = 'it''s'#13#10'x' +
    ' y'#1060
  Id = DataModule1.Table1
  Bool = True
  Nil = nil
  St = [akLeft, akTop]
  Empty = []
  Lst = (
    1
    'two'
    three
    (
      4))
  Bin = {
    0A1B2C3D}
  Coll = <
    item
      Caption = 'a'
    end
    item [3]
      Width = 5
    end>
  object A: TPanel
    inline B: TFrame [2]
    end
    inherited C: TEdit
    end
  end
end
