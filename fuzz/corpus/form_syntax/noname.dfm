object TFoo
  object TBar
  end
end