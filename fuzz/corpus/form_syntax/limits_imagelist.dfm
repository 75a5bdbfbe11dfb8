object Limits: TForm
  object Wraps: TImageList
    Bitmap = {
      4F494C31000000400000004010000000}
  end
  object NoData: TImageList
    Bitmap = {
      4F494C31000400000004000010000000}
  end
end
