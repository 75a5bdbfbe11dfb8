object Form1: TForm1
  Caption = 'Check'
  object Edit1: TEdit
    Anchors = [akLeft, akMiddle]
  end
end
