object Form1: TForm1
  Caption = 'Check'
  object Nav: TQNavigator
    VisibleButtons = [nbFirst, nbLast]
    OnClick = NavClick
  end
  object Table1: TSQLiteTable
    DatabaseName = 'file:/tmp/ombrix-check-never-made.sqlite?mode=rwc'
    TableName = 'customers'
    Active = True
  end
end
