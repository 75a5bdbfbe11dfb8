OBJECT Form1 : TForm1
	Left=$10
  Caption = 'It''s '#$41 + 'Café €'
  Hint = 'Ф='#1060
  Ratio =  2.50
  Anchors = [ akLeft ,akTop ]
  Lines.Strings = ( 'a' 'b'   12 )
  Data = { 0a0B 0c }
  Cols = < ITEM [2] Width = 5 END item end >
  Object TTimer
  END
  inherited Panel1: TPanel [0]
  end
End
